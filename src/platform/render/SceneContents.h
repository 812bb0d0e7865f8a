#pragma once
// The components the passes of a frame draw, found in one walk over the scene's active objects
// (each pass walking the scene for its own type costs a walk over every object and component
// per pass). Each list keeps the scene's order.
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace nyx {

class Camera;
class Component;
class MeshRenderer;
class Outline;
class ParticleSystem;
class Scene;

class SceneContents {
public:
    /// Walks the scene: its active objects' components of the kinds below (enabled or not).
    void Take(const Scene& scene);

    std::vector<MeshRenderer*> meshRenderers;  // skinned ones too
    std::vector<Outline*> outlines;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<Camera*> cameras;

private:
    static constexpr std::uint8_t kMeshRenderer = 1, kOutline = 2, kParticles = 4, kCamera = 8;
    /// Which of the lists a component of this class goes in (bits), worked out once per class.
    std::uint8_t KindsOf(Component& c);
    // By the class's type record (one per class in the program; hashing its name would cost more
    // than the walk).
    std::unordered_map<const std::type_info*, std::uint8_t> kinds_;
};

}  // namespace nyx
