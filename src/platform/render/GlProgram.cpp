/*
 * Builds GL programs from source or from a driver's binary, caches their uniform locations, and
 * does the matrix arithmetic for the renderer. A program with a kept binary can be put away and
 * comes back by itself at the next Use or uniform lookup, falling back to its source when the
 * binary is refused. The matrices are column-major, so element (row, col) is m[col * 4 + row], and
 * they multiply column vectors. All the program calls need a current GL context, the destructor's
 * included.
 */
#include "platform/render/GlProgram.h"

#include <cmath>
#include <vector>

#include "platform/core/Log.h"

namespace nyx {

const char* GlslPrefix(bool gles, bool fragment) {
    // The version line has to come first in a shader, so callers pass source without one. The ES
    // fragment stage has no default precision for floats or shadow samplers, hence the longer
    // prefix.
    if (!gles) return "#version 330 core\n";
    return fragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                      "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                    : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

namespace {
GLuint Compile(GLenum kind, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char is kept, so the log reads as an empty string when the driver
        // has no message.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

namespace {
/// A linked program from source; 0 with the compiler's message in `error`.
GLuint Link(bool gles, const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, GlslPrefix(gles, false) + vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, GlslPrefix(gles, true) + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations take effect only at link time, so they are bound before glLinkProgram.
    // Fixed numbers let one vertex layout serve every program linked here.
    glBindAttribLocation(p, 0, "aPos");
    glBindAttribLocation(p, 1, "aNormal");
    glBindAttribLocation(p, 2, "aUV");
    glBindAttribLocation(p, 3, "aExtra");
    glLinkProgram(p);
    // Detached, the compiled stages go with their deletion; the linked program does not need them.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

/// A program made from the driver's copy; 0 when the driver refuses it.
GLuint FromLinked(GLenum format, const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) return 0;
    GLuint p = glCreateProgram();
    // Loading a binary sets the link status just as linking does, so a refusal shows up in the
    // query below.
    glProgramBinary(p, format, bytes.data(), static_cast<GLsizei>(bytes.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}
}  // namespace

bool GlProgram::Build(bool gles, const std::string& vertex, const std::string& fragment, std::string& error) {
    // The old program and its kept copy go first, so a failed build leaves the object empty
    // instead of holding the earlier program.
    Release();
    id_ = Link(gles, vertex, fragment, error);
    return id_ != 0;
}

bool GlProgram::CanStoreLinked() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

bool GlProgram::Save(std::vector<unsigned char>& bytes, GLenum& format) const {
    bytes.clear();
    if (!id_) return false;
    GLint len = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &len);
    if (len <= 0) return false;
    bytes.resize(static_cast<size_t>(len));
    GLsizei got = 0;
    glGetProgramBinary(id_, len, &got, &format, bytes.data());
    if (got <= 0) {
        bytes.clear();
        return false;
    }
    // The driver may write fewer bytes than it announced; the vector is cut to what was really
    // written, as Load passes its size on.
    bytes.resize(static_cast<size_t>(got));
    bytes.shrink_to_fit();
    return true;
}

bool GlProgram::Load(GLenum format, const std::vector<unsigned char>& bytes) {
    Release();
    id_ = FromLinked(format, bytes);
    return id_ != 0;
}

bool GlProgram::KeepLinkedCopy(bool gles, const std::string& vertex, const std::string& fragment) {
    if (!id_ || !CanStoreLinked() || !Save(linked_, format_)) {
        // An empty copy is what tells PutAway to leave this program alone.
        linked_.clear();
        return false;
    }
    gles_ = gles;
    vertex_ = vertex;
    fragment_ = fragment;
    return true;
}

void GlProgram::PutAway() {
    if (!id_ || linked_.empty()) return;
    glDeleteProgram(id_);
    id_ = 0;
    // Locations belong to the deleted program, and the one made later may number its uniforms
    // differently.
    locs_.clear();
}

// Reached from Use and Loc when there is no program but a copy exists. The new program's uniforms
// are back at their initial values, so callers must set them again.
void GlProgram::Remake() {
    locs_.clear();
    id_ = FromLinked(format_, linked_);
    if (id_) return;
    // A driver that no longer takes its own copy: compiled again, and that copy kept instead.
    Log::Warning(
        "renderer: a program put away could not be made again from the driver's copy; compiled anew");
    std::string error;
    id_ = Link(gles_, vertex_, fragment_, error);
    // If compiling fails too, dropping the copy makes valid() false and stops later uses from
    // trying again each time. If only saving fails, the program stays but can no longer be put
    // away.
    if (!id_ || !Save(linked_, format_)) linked_.clear();
    if (!id_) Log::Error("renderer: a program put away does not compile again: " + error);
}

void GlProgram::Release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    locs_.clear();
    linked_.clear();
    linked_.shrink_to_fit();
    vertex_.clear();
    fragment_.clear();
}

GLint GlProgram::Loc(const char* name) {
    // This may make the program again but does not make it current. The Set methods write to the
    // current program, so Use has to come before them.
    if (!id_ && !linked_.empty()) Remake();
    auto it = locs_.find(name);
    if (it != locs_.end()) return it->second;
    GLint l = glGetUniformLocation(id_, name);
    // A missing uniform's -1 is cached as well; glUniform calls ignore that location, so setting a
    // name the shader lacks does nothing.
    locs_.emplace(name, l);
    return l;
}

// Scales first, then rotates, then moves, and expects a unit quaternion. For 90 degrees about y, y
// = w = 0.7071, so column 0 is (0, 0, -1); with s.x = 2 it becomes (0, 0, -2).
Mat4 Mat4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Mat4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y,
          wz = w * z;
    float c[9] = {1 - 2 * (yy + zz), 2 * (xy + wz),     2 * (xz - wy),  // column 0
                  2 * (xy - wz),     1 - 2 * (xx + zz), 2 * (yz + wx),  // column 1
                  2 * (xz + wy),     2 * (yz - wx),     1 - 2 * (xx + yy)};
    for (int col = 0; col < 3; ++col) {
        float sc = col == 0 ? s.x : (col == 1 ? s.y : s.z);
        for (int row = 0; row < 3; ++row)
            r.m[col * 4 + row] = c[col * 3 + row] * sc;
        r.m[col * 4 + 3] = 0;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovY * 0.5f * kDeg2Rad);
    for (float& v : r.m)
        v = 0;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // Maps eye z from -n..-f to -1..1 after the division by w, which m[11] sets to -z. With n = 1
    // and f = 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 =
    // 1.
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
    Mat4 r;
    for (float& v : r.m)
        v = 0;
    // With halfHeight 5 and aspect 2 this is 0.1, so x = 10 lands on the right edge at 1. There is
    // no perspective division, as w stays 1.
    r.m[0] = 1.0f / (halfHeight * aspect);
    r.m[5] = 1.0f / halfHeight;
    r.m[10] = 2.0f / (n - f);
    r.m[14] = (f + n) / (n - f);
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::View(Vector3 pos, Quaternion rot) {
    // Inverse of the camera's rigid transform, then z mirrored.
    Quaternion inv = rot.Inverse();
    Mat4 r = TRS({0, 0, 0}, inv, {1, 1, 1});
    Vector3 t = inv * (pos * -1.0f);
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    // Negating the z row puts what lies ahead at negative z: for an unrotated camera at the
    // origin, (0, 0, 5) becomes (0, 0, -5).
    for (int col = 0; col < 4; ++col)
        r.m[col * 4 + 2] = -r.m[col * 4 + 2];
    return r;
}

// The right-hand matrix is applied first, so projection * view takes world points to clip space.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

// Leaves w out, so it suits matrices whose bottom row is 0, 0, 0, 1; for a projected point use
// Transform4 and divide.
Vector3 Mat4::TransformPoint(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void Mat4::Transform4(Vector3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * p.x + m[4 + row] * p.y + m[8 + row] * p.z + m[12 + row];
}

// Keeps normals perpendicular to surfaces under uneven scale: a scale of (2, 1, 1) gives the
// diagonal (0.5, 1, 1). Lengths are not kept.
void Mat4::NormalMatrix(float out[9]) const {
    // a = upper 3x3 (row-major view of the column-major data)
    float a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m[c * 4 + r];
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A flattened or tiny transform yields an all-zero matrix instead of a division by almost
    // nothing; a uniform scale of 0.00005 has a determinant of 1.25e-13 and falls under this
    // limit.
    float id = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    float inv[3][3];
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    // Transpose of the inverse, stored column-major: out[c*3 + r] = inv^T[r][c] = inv[c][r].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[c * 3 + r] = inv[c][r];
}

}  // namespace nyx
