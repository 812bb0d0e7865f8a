# Presentation: sound (OpenAL Soft, stb_vorbis), drawing (OpenGL through libepoxy, Dear ImGui).
find_package(OpenAL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
# ALSA, which OpenAL Soft loads for its ALSA back end: only to keep its error lines quiet.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

target_link_libraries(nyxgame PUBLIC OpenAL::OpenAL PkgConfig::STB PkgConfig::EPOXY PkgConfig::IMGUI
                      PkgConfig::ALSA)

# Dear ImGui's OpenGL 3 back end ships as source with libimgui-dev. It is built twice, through
# libepoxy: once for OpenGL 3.3 core and once for OpenGL ES 3.0 (IMGUI_IMPL_OPENGL_ES3), each with
# its functions renamed, and the renderer picks the one that fits the context it gets.
set(NYX_IMGUI_GL3_SOURCE /usr/share/doc/libimgui-dev/examples/backends/imgui_impl_opengl3.cpp)
if(NOT EXISTS ${NYX_IMGUI_GL3_SOURCE})
    message(FATAL_ERROR "${NYX_IMGUI_GL3_SOURCE} is missing: install libimgui-dev (with its documentation files)")
endif()
foreach(variant Core ES)
    set(lib nyx_imgui_gl_${variant})
    add_library(${lib} OBJECT ${NYX_IMGUI_GL3_SOURCE})
    target_link_libraries(${lib} PRIVATE PkgConfig::IMGUI PkgConfig::EPOXY)
    target_include_directories(${lib} PRIVATE /usr/include/imgui/backends)
    if(variant STREQUAL "ES")
        target_compile_options(${lib} PRIVATE -w -include ${CMAKE_SOURCE_DIR}/src/platform/render/ImGuiGlEsPrelude.h)
    else()
        target_compile_options(${lib} PRIVATE -w -include epoxy/gl.h)
    endif()
    set(p NyxImGuiGL${variant}_)
    target_compile_definitions(${lib} PRIVATE
        ImGui_ImplOpenGL3_Init=${p}Init ImGui_ImplOpenGL3_Shutdown=${p}Shutdown
        ImGui_ImplOpenGL3_NewFrame=${p}NewFrame ImGui_ImplOpenGL3_RenderDrawData=${p}RenderDrawData
        ImGui_ImplOpenGL3_CreateFontsTexture=${p}CreateFontsTexture
        ImGui_ImplOpenGL3_DestroyFontsTexture=${p}DestroyFontsTexture
        ImGui_ImplOpenGL3_CreateDeviceObjects=${p}CreateDeviceObjects
        ImGui_ImplOpenGL3_DestroyDeviceObjects=${p}DestroyDeviceObjects
        ImGui_ImplOpenGL3_Data=${p}Data)
    set_target_properties(${lib} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_sources(nyxgame PRIVATE $<TARGET_OBJECTS:${lib}>)
endforeach()
target_compile_definitions(nyx_imgui_gl_Core PRIVATE IMGUI_IMPL_OPENGL_LOADER_CUSTOM)
# The ES build includes <GLES3/gl3.h>; epoxy already declares everything, so that header is skipped.
target_compile_definitions(nyx_imgui_gl_ES PRIVATE IMGUI_IMPL_OPENGL_ES3 __gles2_gl3_h_)
