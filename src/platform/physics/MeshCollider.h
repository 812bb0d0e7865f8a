#pragma once
// A static triangle-mesh collider. The triangles come from code (SetTriangles) or from a mesh
// asset of kind "collisionmesh" (a scene loader fills one from a glTF mesh). A mesh is treated
// as unchanging once assigned: assign a new one to change the shape.
#include <memory>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/physics/Collider.h"

namespace nyx {

/// Triangles in the local space of the object that uses them; three indices per triangle.
class CollisionMesh final : public Asset {
public:
    static constexpr const char* kKind = "collisionmesh";
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    /// True when the mesh has at least one triangle and every index names a vertex.
    bool Valid() const;
    Bounds LocalBounds() const;
};

class MeshCollider final : public Collider {
    NYX_COMPONENT(MeshCollider)
public:
    AssetRef<CollisionMesh> sharedMesh;

    template <class V>
    void fields(V& v) {
        colliderFields(v);
        v("sharedMesh", sharedMesh);
    }
    /// Replaces the mesh with these triangles (three indices per triangle).
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Mesh;
        s.mesh = sharedMesh.get();
        return s;
    }
};

}  // namespace nyx
