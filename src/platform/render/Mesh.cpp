/*
 * Computes and checks mesh data, and builds simple shapes. The box and the plane are put together
 * from Quad, while the sphere and the cone lay out a grid of vertices and index it. All of them
 * keep front faces clockwise, which RecalculateNormals relies on for the direction of its normals.
 * Validate changes nothing in the mesh and stops at the first problem it finds.
 */
#include "platform/render/Mesh.h"

#include <cmath>

namespace nyx {

// Without a list the whole index array is the one sub-mesh, whatever `i` is. With a list, an index
// outside it gives an empty range, which draws nothing.
Mesh::SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {};
    return subMeshes[static_cast<size_t>(i)];
}

Bounds Mesh::bounds() const {
    Bounds b;
    if (positions.empty()) return b;
    // Starts at a real vertex, since a default box could pull in a point the mesh does not reach.
    b = Bounds(positions.front(), Vector3{});
    for (const Vector3& p : positions)
        b.Encapsulate(p);
    return b;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3{});
    // The i + 2 bound leaves out an incomplete triangle at the end.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Triangles pointing past the positions are skipped, so this can run on a mesh that
        // Validate would reject.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise front faces in a left-handed world: (b - a) x (c - a) points to the front.
        Vector3 n = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = n.normalized();
    ++version;
}

// Normals, texture coordinates and bones may each be absent, but when present they must match the
// positions one for one. `error` is written only on failure.
bool Mesh::Validate(std::string& error) const {
    if (!normals.empty() && normals.size() != positions.size()) {
        error = "mesh " + name + ": " + std::to_string(normals.size()) + " normals for " +
                std::to_string(positions.size()) + " positions";
        return false;
    }
    if (!uvs.empty() && uvs.size() != positions.size()) {
        error = "mesh " + name + ": " + std::to_string(uvs.size()) + " texture coordinates for " +
                std::to_string(positions.size()) + " positions";
        return false;
    }
    if (indices.size() % 3 != 0) {
        error = "mesh " + name + ": the index count " + std::to_string(indices.size()) +
                " is not a multiple of 3";
        return false;
    }
    for (std::uint32_t i : indices)
        if (i >= positions.size()) {
            error = "mesh " + name + ": index " + std::to_string(i) + " is past the " +
                    std::to_string(positions.size()) + " positions";
            return false;
        }
    if (boneIndices.size() != boneWeights.size() ||
        (!boneIndices.empty() && boneIndices.size() != positions.size())) {
        error = "mesh " + name + ": bone indices and weights must come one per position";
        return false;
    }
    // All four bone slots are checked whatever their weights, so unused slots must hold a valid
    // bone number too, such as 0.
    for (const auto& b : boneIndices)
        for (std::uint16_t i : b)
            if (i >= bindposes.size()) {
                error = "mesh " + name + ": bone " + std::to_string(i) + " is past the " +
                        std::to_string(bindposes.size()) + " bind poses";
                return false;
            }
    // The sum is taken in size_t because 32 bits could wrap: start 4294967295 plus count 3 would
    // come out as 2 and seem to fit where size_t is 64 bits wide.
    for (const SubMesh& s : subMeshes)
        if (s.indexStart % 3 != 0 || s.indexCount % 3 != 0 ||
            static_cast<size_t>(s.indexStart) + s.indexCount > indices.size()) {
            error = "mesh " + name + ": a sub-mesh covers indices outside the mesh";
            return false;
        }
    return true;
}

namespace {
/// Adds a quad with corners a, b, c, d clockwise seen from the front.
void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    // Taken before the corners are added, so it is the index of the first one. For a second quad
    // it is 4, giving the triangles 4 5 6 and 4 6 7.
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vector3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

// Faces share no vertices, because each corner needs a different normal on each of its three
// faces: 24 vertices and 36 indices in all.
std::shared_ptr<Mesh> Mesh::Box(Vector3 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    float x = s.x * 0.5f, y = s.y * 0.5f, z = s.z * 0.5f;
    // Each face: lower left, upper left, upper right, lower right as seen from outside.
    Quad(*m, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}, {0, 0, -1});  // back (-z)
    Quad(*m, {x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}, {0, 0, 1});       // front (+z)
    Quad(*m, {-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}, {-1, 0, 0});  // left
    Quad(*m, {x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, {1, 0, 0});       // right
    Quad(*m, {-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}, {0, 1, 0});       // top
    Quad(*m, {-x, -y, z}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {0, -1, 0});  // bottom
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float w, float d) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    float x = w * 0.5f, z = d * 0.5f;
    Quad(*m, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, 1, 0});
    return m;
}

// Rows run from the bottom pole (v = 0) to the top (v = 1). Both counts must be at least 1, as
// they are divided by.
std::shared_ptr<Mesh> Mesh::Sphere(float r, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    for (int i = 0; i <= stacks; ++i) {
        float v = static_cast<float>(i) / static_cast<float>(stacks);
        float phi = v * kPi;
        // One column more than `slices`: the last lies on the first but has u = 1, so the texture
        // does not run backwards across the seam.
        for (int j = 0; j <= slices; ++j) {
            float u = static_cast<float>(j) / static_cast<float>(slices);
            float th = u * 2 * kPi;
            Vector3 n{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
            m->positions.push_back(n * r);
            m->normals.push_back(n);
            m->uvs.push_back({u, v});
        }
    }
    auto row = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(stacks); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
            // `a` is the cell's lower left and `b` the vertex above it. With 24 slices a row is 25
            // long, so the first cell is 0, 25, 26 and 0, 26, 1. At the poles one triangle of each
            // cell shrinks to practically nothing.
            std::uint32_t a = i * row + j, b = a + row;
            m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return m;
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float length, int slices) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    // Leans the normal back towards the apex so it is square to the side. For radius 1 and length
    // 2 the slope is 0.5, and 1 * 1 - 0.5 * 2 = 0. A length of 0 or less divides by 1 instead.
    float slope = radius / (length > 0 ? length : 1);
    for (int j = 0; j <= slices; ++j) {
        float u = static_cast<float>(j) / static_cast<float>(slices);
        float th = u * 2 * kPi;
        Vector3 rim{std::cos(th) * radius, std::sin(th) * radius, length};
        Vector3 n = Vector3{std::cos(th), std::sin(th), -slope}.normalized();
        // The apex is repeated for each column, since each copy has its own normal and u. Even
        // indices are apex copies, odd ones rim points.
        m->positions.push_back({0, 0, 0});
        m->normals.push_back(n);
        m->uvs.push_back({u, 0});
        m->positions.push_back(rim);
        m->normals.push_back(n);
        m->uvs.push_back({u, 1});
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        std::uint32_t a = j * 2;
        // Apex, next rim point, this rim point: clockwise from outside. The first triangle is 0,
        // 3, 1.
        m->indices.insert(m->indices.end(), {a, a + 3, a + 1});
    }
    return m;
}

}  // namespace nyx
