#pragma once
// The parts of a glTF 2.0 file (text or binary) that scene files use, read in one pass over the
// JSON with every buffer loaded. Indices into the lists are kept as the file wrote them (-1 where
// the file has none); whether they point at anything is the scene loader's to check.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace nyx::gltf {

// Component types of accessors, as glTF numbers them.
constexpr int kUnsignedByte = 5121;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;
// Primitive modes.
constexpr int kTriangles = 4;

enum class AccessorType : std::uint8_t { Scalar, Vec2, Vec3, Vec4, Mat2, Mat3, Mat4 };

struct Buffer {
    std::string data;
};
struct BufferView {
    int buffer = -1;
    std::size_t byteOffset = 0, byteLength = 0;
    std::size_t byteStride = 0;  // 0: elements packed tightly
};
struct Accessor {
    int bufferView = -1;
    std::size_t byteOffset = 0;
    int componentType = 0;
    AccessorType type = AccessorType::Scalar;
    std::size_t count = 0;
};
struct Primitive {
    std::map<std::string, int, std::less<>> attributes;  // "POSITION" -> accessor
    int indices = -1;
    int material = -1;
    int mode = kTriangles;
};
struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;
};
struct Material {
    std::string name;
    double baseColorFactor[4] = {1, 1, 1, 1};
    double metallicFactor = 1, roughnessFactor = 1;
    double emissiveFactor[3] = {0, 0, 0};
    int baseColorTexture = -1;
};
struct Texture {
    int source = -1;
};
struct Image {
    std::string uri;
};
struct Node {
    std::string name;
    std::vector<int> children;
    int mesh = -1, skin = -1;
    // Each empty, or of 16, 3, 4 and 3 numbers.
    std::vector<double> matrix, translation, rotation, scale;
    nlohmann::json extras;  // null when the node has none
};
struct Skin {
    std::vector<int> joints;
    int inverseBindMatrices = -1;
};
struct AnimationSampler {
    int input = -1, output = -1;
    std::string interpolation = "LINEAR";
};
struct AnimationChannel {
    int sampler = -1;
    int targetNode = -1;
    std::string targetPath;
};
struct Animation {
    std::string name;
    std::vector<AnimationChannel> channels;
    std::vector<AnimationSampler> samplers;
};
struct SceneList {
    std::vector<int> nodes;
};

struct Document {
    int defaultScene = -1;
    std::vector<SceneList> scenes;
    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Texture> textures;
    std::vector<Image> images;
    std::vector<Accessor> accessors;
    std::vector<BufferView> bufferViews;
    std::vector<Buffer> buffers;
    std::vector<Skin> skins;
    std::vector<Animation> animations;
};

/// Arrays and objects inside each other, at most: extras become JSON values by recursion, and a
/// deep enough file would take the call stack with it.
constexpr std::size_t kMaxDepth = 64;

/// Reads a glTF file's `bytes` (binary glTF when `binary`) into `out`. Buffers in files of their
/// own are read from `baseDir`: regular files of at most `maxBufferBytes`, each of exactly the
/// length the file gives. Returns false with `error` saying what is damaged and where
/// ("accessors[3].count: expected a whole number from 0"); values nested deeper than kMaxDepth
/// are refused before any is read. Images are not read; one whose file is
/// not in `baseDir` adds a line "image file not found: ../textures/x.png" to `warnings`.
bool ReadDocument(std::string_view bytes, bool binary, const std::string& baseDir, std::size_t maxBufferBytes,
                  Document& out, std::string& error, std::vector<std::string>& warnings);

}  // namespace nyx::gltf
