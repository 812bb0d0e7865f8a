/*
 * Writes tri.bin and tri.gltf into a directory and returns the path of the second, which a test
 * can load as it is or parse, change and write back. The vertex data is packed into one byte
 * string first; the JSON built after it points into those bytes by fixed offsets and lengths, so a
 * change to the data must be carried into these numbers. Entries refer to each other by array
 * index, so their order matters too.
 */
#pragma once
// A small glTF file with one textured triangle, its material and a one-channel clip, for the
// scene loader's tests.
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nyx::test {

using json = nlohmann::json;

/// A buffer with one triangle (positions, normals, uvs, indices) in the file's right-handed frame.
inline std::string WriteTriangle(const std::string& dir, size_t cutBytes = 0) {
    // The third position has a z of 1 so that the change of handedness shows: the collider test
    // expects (0, 1, -1) and the indices 0, 2, 1.
    std::vector<float> pos{0, 0, 0, 1, 0, 0, 0, 1, 1}, nrm{0, 0, 1, 0, 0, 1, 0, 0, 1}, uv{0, 0, 1, 0, 0, 1};
    std::vector<std::uint16_t> idx{0, 1, 2};
    std::string bin;
    auto put = [&](const void* p, size_t n) { bin.append(static_cast<const char*>(p), n); };
    put(pos.data(), 36);
    put(nrm.data(), 36);
    put(uv.data(), 24);
    put(idx.data(), 6);
    // Shortens only the data: with cutBytes 10 the file has 92 bytes while the JSON still declares
    // 102. cutBytes must not exceed 102, or the unsigned subtraction wraps.
    bin.resize(bin.size() - cutBytes);
    std::ofstream(dir + "/tri.bin", std::ios::binary) << bin;
    json tri{{"name", "Tri"}, {"mesh", 0}, {"extras", {{"components", {{{"type", "MeshCollider"}}}}}}};
    json d{{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", {0}}}}}, {"nodes", {tri}}};
    d["buffers"] = {{{"uri", "tri.bin"}, {"byteLength", 102}}};
    // View 0 spans the floats, 36 + 36 + 24 = 96 bytes; view 1 is the three 16-bit indices behind
    // them.
    d["bufferViews"] = {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 96}},
                        {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 6}}};
    d["accessors"] = {
        {{"bufferView", 0}, {"byteOffset", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 0}, {"byteOffset", 36}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
        {{"bufferView", 0}, {"byteOffset", 72}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}},
        {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}};
    d["materials"] = {{{"name", "Oak"},
                       {"pbrMetallicRoughness",
                        {{"baseColorFactor", {0.5, 0.4, 0.3, 1}}, {"baseColorTexture", {{"index", 0}}}}}}};
    d["textures"] = {{{"source", 0}}};
    d["images"] = {{{"uri", "../textures/wood.png"}}};
    json prim{
        {"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}}, {"indices", 3}, {"material", 0}};
    d["meshes"] = json::array({json{{"name", "Tri"}, {"primitives", json::array({prim})}}});
    // Accessors 4 and 5 are the two appended below, in that order.
    json sampler{{"input", 4}, {"output", 5}, {"interpolation", "LINEAR"}};
    json channel{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}};
    d["animations"] = json::array({json{{"name", "clips/test_nod"},
                                        {"samplers", json::array({sampler})},
                                        {"channels", json::array({channel})}}});
    // Keys reuse the data: two times (0 and 1 from the uvs) and the first two positions.
    d["accessors"].push_back(
        {{"bufferView", 0}, {"byteOffset", 76}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}});
    d["accessors"].push_back(
        {{"bufferView", 0}, {"byteOffset", 0}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}});
    std::string path = dir + "/tri.gltf";
    std::ofstream(path) << d.dump();
    return path;
}

}  // namespace nyx::test
