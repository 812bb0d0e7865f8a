# Presentation: sound (OpenAL Soft, stb_vorbis), drawing (OpenGL through libepoxy, Dear ImGui).
find_package(OpenAL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

target_link_libraries(nyxgame PUBLIC OpenAL::OpenAL PkgConfig::STB PkgConfig::EPOXY PkgConfig::IMGUI)
