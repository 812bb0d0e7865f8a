#pragma once
// Small helpers over OpenGL (through libepoxy): shader programs with cached uniform locations.
// Every program is written in the subset shared by GLSL 3.30 and GLSL ES 3.00; the right first
// lines are put in front when it is compiled.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

/// "#version 330 core" or "#version 300 es" with default precisions.
const char* GlslPrefix(bool gles, bool fragment);

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram() { Release(); }
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's message in `error`.
    bool Build(bool gles, const std::string& vertex, const std::string& fragment, std::string& error);
    /// The linked program as the driver stores it (for `Load` on the same context); false when the
    /// driver gives none.
    bool Save(std::vector<unsigned char>& bytes, GLenum& format) const;
    /// Makes the program again from what `Save` gave, without compiling; false when the driver
    /// refuses it (then it is built from its source).
    bool Load(GLenum format, const std::vector<unsigned char>& bytes);
    /// Whether the context can give and take linked programs (`Save`, `Load`).
    static bool CanStoreLinked();
    void Release();
    /// Keeps the driver's copy of the program just built from this source (and the source, should
    /// the driver refuse its own copy later), so that `PutAway` can let the linked program go; false when the
    /// driver gives no copy (then it is never put away).
    bool KeepLinkedCopy(bool gles, const std::string& vertex, const std::string& fragment);
    /// Lets the linked program go (much of the driver's memory) when a copy is kept; the next
    /// `Use` or uniform makes it again from the copy, without compiling.
    void PutAway();
    /// Made now; false while put away or never built.
    bool made() const { return id_ != 0; }
    /// Whether it was used since the last call.
    bool TakeUsed() { return std::exchange(used_, false); }
    bool valid() const { return id_ != 0 || !linked_.empty(); }
    void Use() {
        if (!id_ && !linked_.empty()) Remake();
        used_ = true;
        glUseProgram(id_);
    }
    GLuint id() const { return id_; }

    GLint Loc(const char* name);
    void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
    void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
    void Set(const char* name, Vector2 v) { glUniform2f(Loc(name), v.x, v.y); }
    void Set(const char* name, Vector3 v) { glUniform3f(Loc(name), v.x, v.y, v.z); }
    void Set(const char* name, Color c) { glUniform4f(Loc(name), c.r, c.g, c.b, c.a); }
    void SetMat4(const char* name, const float* m) { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, m); }
    void SetMat3(const char* name, const float* m) { glUniformMatrix3fv(Loc(name), 1, GL_FALSE, m); }

private:
    void Remake();

    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locs_;
    bool used_ = false;
    // With KeepLinkedCopy: the driver's copy, and what it was built from.
    std::vector<unsigned char> linked_;
    GLenum format_ = 0;
    bool gles_ = false;
    std::string vertex_, fragment_;
};

/// Column-major 4x4 matrices for the GPU.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    /// A parallel projection showing `halfHeight` world units above and below the view's centre.
    static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);
    /// The view matrix of a camera at `pos` with rotation `rot` in the left-handed world
    /// (looking along +z), mapped to OpenGL's eye space (looking along -z).
    static Mat4 View(Vector3 pos, Quaternion rot);
    Mat4 operator*(const Mat4& o) const;
    Vector3 TransformPoint(Vector3 p) const;
    /// x, y, z, w of the product with (p, 1).
    void Transform4(Vector3 p, float out[4]) const;
    /// The upper 3x3 block's inverse transpose (for normals), column-major.
    void NormalMatrix(float out[9]) const;
};

}  // namespace nyx
