#pragma once
// Dear ImGui's OpenGL 3 back end, built twice (see cmake/present.cmake): for OpenGL 3.3 core and
// for OpenGL ES 3.0. Both work on the ImGui context current when they are called.
struct ImDrawData;

#define NYX_IMGUI_GL_BACKEND(P)               \
    bool P##Init(const char* glsl_version);   \
    void P##Shutdown();                       \
    void P##NewFrame();                       \
    void P##RenderDrawData(ImDrawData* data); \
    bool P##CreateFontsTexture();             \
    void P##DestroyFontsTexture();

NYX_IMGUI_GL_BACKEND(NyxImGuiGLCore_)
NYX_IMGUI_GL_BACKEND(NyxImGuiGLES_)
#undef NYX_IMGUI_GL_BACKEND
