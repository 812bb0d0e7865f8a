# Scene files: glTF 2.0 read by src/platform/scene/GltfDocument.cpp on simdjson's DOM parser.
find_package(simdjson CONFIG REQUIRED)
target_link_libraries(nyxgame PUBLIC simdjson::simdjson)
