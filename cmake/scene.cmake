# Scene files: glTF 2.0 through tinygltf (Debian ships it as a shared library with the
# implementation built in, so no TINYGLTF_IMPLEMENTATION here).
find_package(TinyGLTF CONFIG REQUIRED)
target_link_libraries(nyxgame PUBLIC TinyGLTF::TinyGLTF)
