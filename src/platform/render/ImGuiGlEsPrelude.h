#pragma once
// Put in front of Dear ImGui's OpenGL 3 back end when it is built for OpenGL ES 3.0: libepoxy
// declares every OpenGL function and constant, and the back end takes GL_POLYGON_MODE being
// defined to mean glPolygonMode exists, which it does not on ES.
#include <epoxy/gl.h>
#undef GL_POLYGON_MODE
