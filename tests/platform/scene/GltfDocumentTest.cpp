// The glTF reader under the scene loader: the same scene from a text file with its buffer beside
// it, from a binary file and from a buffer inside the text; damaged and cut-off files refused with
// the place in the file that is wrong, and the previous scene kept.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TriangleFile.h"

namespace nyx {
namespace {

using json = nlohmann::json;

// Reads the file unchanged: binary mode keeps line ends from being translated, which matters
// because the same function reads both the JSON text and the raw bytes of tri.bin.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A binary glTF file of `doc` with `bin` as its BIN chunk (none when empty).
std::string Glb(const json& doc, const std::string& bin) {
    // Both chunks must end on a four-byte boundary. JSON is filled up with spaces, which a parser
    // skips: 66 bytes leave a remainder of 2 and gain 2 spaces. The outer % 4 turns a fill of 4
    // into 0 when the text already fits.
    std::string text = doc.dump();
    text.append((4 - text.size() % 4) % 4, ' ');
    std::string data = bin;
    // The binary part is filled with zero bytes instead. The 102 bytes of tri.bin become 104, so
    // the chunk may be a little longer than the buffer's own byteLength.
    data.append((4 - data.size() % 4) % 4, '\0');
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "glTF";
    u32(2);
    // The total counts the 12-byte file header, an 8-byte header for the JSON chunk and its padded
    // text, and the second chunk only when there is one. It has to use the padded sizes, so both
    // fills come first.
    u32(static_cast<std::uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + data.size())));
    // A chunk is written as its length, its type and then its payload, so the order of these
    // writes is fixed.
    u32(static_cast<std::uint32_t>(text.size()));
    u32(0x4E4F534A);
    out += text;
    if (!bin.empty()) {
        u32(static_cast<std::uint32_t>(data.size()));
        u32(0x004E4942);
        out += data;
    }
    return out;
}

// Turns three bytes at a time into 24 bits and writes them as four digits of six bits. A last
// group that is short gets '=' for the digits it cannot fill: the single byte 77 gives 19 and 16,
// written "TQ==".
std::string Base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to an unsigned byte comes before the widening. Where char is signed, a byte
        // from 128 up would otherwise turn negative and set the higher bits of the group.
        std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Feeds file contents to the loader from memory through a scene builder, so a test can damage the
// JSON or the bytes without writing a new file for each case.
class GltfFiles : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The triangle is written here, and only then can tri.bin be read from the same folder.
        doc_ = json::parse(Slurp(test::WriteTriangle(dataDir())));
        bin_ = Slurp(dataDir() + "/tri.bin");
        // The builder reads name_, bytes_ and binary_ when a load runs, not when it is registered,
        // so Load has to fill them first. The report starts empty each time, which keeps warnings
        // of an earlier load out of the checks.
        SceneManager::RegisterBuilder("GltfBytes", [this](Scene& s, std::string& error) {
            report_ = SceneFileReport{};
            return LoadSceneData(s, name_, bytes_, binary_, dataDir(), error, &report_);
        });
        SceneManager::RegisterBuilder("GltfBefore", [](Scene& s, std::string&) {
            s.CreateGameObject("Before");
            return true;
        });
    }
    /// Loads `bytes` as the active scene after a plain one; returns the error ("" when loaded).
    std::string Load(std::string bytes, bool binary = false, std::string name = "tri.gltf") {
        bytes_ = std::move(bytes);
        binary_ = binary;
        name_ = std::move(name);
        std::string error;
        // Going back to the plain scene first means that "Before" can only be found afterwards if
        // the second load did not replace the scene.
        EXPECT_TRUE(engine().scenes().LoadNow("GltfBefore", error)) << error;
        if (engine().scenes().LoadNow("GltfBytes", error)) return "";
        EXPECT_FALSE(error.empty());
        EXPECT_NE(scene().Find("Before"), nullptr) << "a refused file leaves the scene that was running";
        return error;
    }
    /// The triangle as the engine holds it, after a load.
    std::vector<Vector3> Positions() {
        // A missing node, renderer or mesh gives an empty list, so a test fails on its comparison
        // and does not follow a null pointer.
        GameObject* tri = scene().Find("Tri");
        if (!tri || !tri->GetComponent<MeshRenderer>() || !tri->GetComponent<MeshRenderer>()->mesh) return {};
        return tri->GetComponent<MeshRenderer>()->mesh->positions;
    }

    // The undamaged document. Tests edit copies of it, so the changes of one case do not reach the
    // next.
    json doc_;
    std::string bin_;
    std::string bytes_, name_;
    bool binary_ = false;
    SceneFileReport report_;
};

TEST_F(GltfFiles, TheSceneIsTheSameFromATextFileABinaryFileAndAnEmbeddedBuffer) {
    ASSERT_EQ(Load(doc_.dump()), "");
    const std::vector<Vector3> expected = Positions();
    ASSERT_EQ(expected.size(), 3u);
    // The third vertex has z -1 because the loader mirrors z on the way from the file's
    // right-handed frame.
    EXPECT_EQ(expected[2], (Vector3{0, 1, -1}));
    // The image beside the file is missing here: the scene loads and says so.
    ASSERT_EQ(report_.warnings.size(), 1u);
    EXPECT_NE(report_.warnings[0].find("tri.gltf: image file not found: ../textures/wood.png"),
              std::string::npos)
        << report_.warnings[0];

    json glb = doc_;
    // In a binary file, a first buffer without a uri stands for the BIN chunk, so the uri has to
    // go for bin_ to be used.
    glb["buffers"][0].erase("uri");
    ASSERT_EQ(Load(Glb(glb, bin_), true, "tri.glb"), "");
    EXPECT_EQ(Positions(), expected);

    json embedded = doc_;
    embedded["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin_);
    ASSERT_EQ(Load(embedded.dump()), "");
    EXPECT_EQ(Positions(), expected);

    // A binary file may still keep its buffer in a file of its own.
    ASSERT_EQ(Load(Glb(doc_, ""), true, "tri.glb"), "");
    EXPECT_EQ(Positions(), expected);
}

TEST_F(GltfFiles, DamagedFilesAreRefusedWithThePlaceInTheFile) {
    // spoil makes one change to a copy of the good document, and reason is the text that must
    // follow directly after the file name and the common prefix.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no asset", [](json& d) { d.erase("asset"); }, "asset: expected an object with the glTF version"},
        {"accessor without component type", [](json& d) { d["accessors"][1].erase("componentType"); },
         "accessors[1]: has no componentType"},
        {"accessor of an unknown type", [](json& d) { d["accessors"][0]["type"] = "VEC5"; },
         "accessors[0].type: expected SCALAR"},
        {"count below zero", [](json& d) { d["accessors"][0]["count"] = -3; },
         "accessors[0].count: expected a whole number from 0"},
        {"odd stride", [](json& d) { d["bufferViews"][0]["byteStride"] = 6; },
         "bufferViews[0].byteStride: expected a multiple of 4"},
        {"mesh named by text", [](json& d) { d["nodes"][0]["mesh"] = "0"; },
         "nodes[0].mesh: expected an index"},
        {"short translation",
         [](json& d) {
             // Two numbers where a translation needs three.
             d["nodes"][0]["translation"] = {1, 2};
         },
         "nodes[0].translation: expected a list of 3 numbers"},
        {"material below zero", [](json& d) { d["meshes"][0]["primitives"][0]["material"] = -1; },
         "meshes[0].primitives[0].material: expected an index"},
        {"texture without index",
         [](json& d) { d["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = json::object(); },
         "materials[0].pbrMetallicRoughness.baseColorTexture: expected an object with an index"},
        {"image with uri and view", [](json& d) { d["images"][0]["bufferView"] = 0; },
         "images[0]: expected either a uri or a bufferView"},
        {"channel without path", [](json& d) { d["animations"][0]["channels"][0]["target"].erase("path"); },
         "animations[0].channels[0]: has no target.path"},
        {"buffer without length", [](json& d) { d["buffers"][0].erase("byteLength"); },
         "buffers[0]: has no byteLength"},
        {"buffer longer than its file", [](json& d) { d["buffers"][0]["byteLength"] = 110; },
         "buffers[0]: tri.bin holds 102 bytes, byteLength says 110"},
        {"buffer file missing", [](json& d) { d["buffers"][0]["uri"] = "gone.bin"; },
         "buffers[0]: cannot read gone.bin"},
        {"buffer without uri", [](json& d) { d["buffers"][0].erase("uri"); }, "buffers[0]: has no uri"},
        {"damaged embedded data",
         [](json& d) { d["buffers"][0]["uri"] = "data:application/octet-stream;base64,AAA*"; },
         "buffers[0]: the uri is not base64 data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the message can only come from this one change.
        json d = doc_;
        c.spoil(d);
        std::string error = Load(d.dump());
        EXPECT_NE(error.find(std::string("tri.gltf: not a readable glTF file: ") + c.reason),
                  std::string::npos)
            << error;
    }
    // The first text is valid JSON of the wrong kind, a list; the second breaks off inside a list
    // and cannot be parsed at all. The two have messages of their own.
    EXPECT_NE(Load("[1, 2]").find("expected a JSON object"), std::string::npos);
    EXPECT_NE(Load("{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [").find("damaged JSON"),
              std::string::npos);
}

TEST_F(GltfFiles, AFileCutOffAnywhereIsRefused) {
    // Every cut of the text file and of the binary one, a few bytes apart: each is refused (or,
    // where the cut leaves a whole file, loads), never read past its end.
    const std::string text = doc_.dump();
    // The cuts run from the empty text to just short of the full one. The document is one JSON
    // object ending in its closing brace, so a shorter piece of it is never complete.
    for (size_t cut = 0; cut < text.size(); cut += 7) {
        SCOPED_TRACE("text cut at " + std::to_string(cut));
        std::string error = Load(text.substr(0, cut));
        EXPECT_NE(error.find("tri.gltf: "), std::string::npos) << error;
    }
    json glbDoc = doc_;
    glbDoc["buffers"][0].erase("uri");
    const std::string glb = Glb(glbDoc, bin_);
    // Cuts fall inside the header, the JSON chunk and the BIN chunk. Each piece is shorter than
    // the total length that the full file states in its header.
    for (size_t cut = 0; cut < glb.size(); cut += 5) {
        SCOPED_TRACE("binary cut at " + std::to_string(cut));
        std::string error = Load(glb.substr(0, cut), true, "tri.glb");
        EXPECT_NE(error.find("tri.glb: not a readable glTF file"), std::string::npos) << error;
    }
    // Headers that lie about the file.
    auto patched = [&](size_t at, std::uint32_t v) {
        // Overwrites four bytes in a copy. In the layout Glb writes, offset 4 holds the version, 8
        // the total length and 12 the length of the JSON chunk.
        std::string g = glb;
        std::memcpy(g.data() + at, &v, 4);
        return g;
    };
    EXPECT_NE(Load(patched(4, 1), true, "tri.glb").find("binary glTF version 1, expected 2"),
              std::string::npos);
    // 1u << 30 is 1073741824, far more than the file holds, so the reader has to compare a stated
    // length with the real size before using it.
    EXPECT_NE(Load(patched(8, 1u << 30), true, "tri.glb").find("the binary file says"), std::string::npos);
    EXPECT_NE(Load(patched(12, 1u << 30), true, "tri.glb").find("not a whole JSON chunk"), std::string::npos);
}

}  // namespace
}  // namespace nyx
