/*
 * Loads small glTF scenes written by the tests and checks the objects, components, references,
 * meshes and clips that come out, or the message when a file is refused. Node and Doc build the
 * JSON, Write puts it in the data folder, and Load runs the scene file loader on a new Scene that
 * the fixture owns. Gadget and BlobUser are registered as components so that extras in a file can
 * name them and set their fields. Two tests go through the scene manager instead, to see that a
 * refused scene leaves the running one in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/TriangleFile.h"

namespace nyx {
namespace {

using json = nlohmann::json;

// The values are written out because a scene file gives the number: 2 has to come in as Sleepy.
enum class Mood : int { Calm = 0, Angry = 1, Sleepy = 2 };

/// A component with one field of every kind a scene file can set.
class Gadget : public Component {
    NYX_COMPONENT(Gadget)
public:
    int count = 0;
    float speed = 0;
    bool armed = false;
    std::string label;
    Vector2 offset;
    Vector3 target;
    Color tint;
    Mood mood = Mood::Calm;
    int type = 0;  // a field named like the entry's own key
    std::vector<float> weights;
    Ref<GameObject> buddy;
    Ref<Transform> anchor;
    Ref<Gadget> peer;
    std::vector<Ref<GameObject>> crowd;
    AssetRef<AudioClip> sound;
    SceneEvent onPoke;
    // Counts calls of Poke. It is not listed in fields(), so a scene file cannot set it.
    int pokes = 0;
    template <class V>
    void fields(V& v) {
        // The text is the key looked up in the component's entry, and the member beside it takes
        // the value. Renaming a key here breaks the files that use it, and a key that is not
        // listed is reported as unknown.
        v("count", count);
        v("speed", speed);
        v("armed", armed);
        v("label", label);
        v("offset", offset);
        v("target", target);
        v("tint", tint);
        v("mood", mood);
        v("type", type);
        v("weights", weights);
        v("buddy", buddy);
        v("anchor", anchor);
        v("peer", peer);
        v("crowd", crowd);
        v("sound", sound);
        v("onPoke", onPoke);
    }
    // Event listeners name their method by text, and this maps the text to code. The return value
    // tells the caller whether the name was known.
    bool CallMethod(std::string_view m) override {
        if (m != "Poke") return false;
        ++pokes;
        return true;
    }
};
NYX_REGISTER_COMPONENT(Gadget);

/// Test assets: loadable when their name starts with "good".
class Blob final : public Asset {
public:
    // The loader below is registered under this same text, which ties AssetRef<Blob> to it.
    static constexpr const char* kKind = "TestBlob";
};
// Holds one asset reference, to show what happens to a scene when an asset it names cannot be
// loaded.
class BlobUser : public Component {
    NYX_COMPONENT(BlobUser)
public:
    AssetRef<Blob> blob;
    template <class V>
    void fields(V& v) {
        v("blob", blob);
    }
};
NYX_REGISTER_COMPONENT(BlobUser);
// A constant with an initialiser that does the work: the loader is registered during static
// initialisation, before a test runs.
const bool kBlobLoader = [] {
    Assets::RegisterLoader(Blob::kKind,
                           [](const std::string& name, std::string& err) -> std::shared_ptr<Asset> {
                               // Searching backwards from position 0 can match only at the start,
                               // so this is a prefix test: "goodbye" passes, while "missing" gets
                               // the error "no blob file for missing", which a test below looks
                               // for.
                               if (name.rfind("good", 0) == 0) return std::make_shared<Blob>();
                               err = "no blob file for " + name;
                               return nullptr;
                           });
    return true;
}();

// Leaves out extras when null and children when empty, so the file has no such key at all. The
// children are indexes into the node list later given to Doc.
json Node(const std::string& name, json extras = nullptr, std::vector<int> children = {}) {
    json n{{"name", name}};
    if (!extras.is_null()) n["extras"] = extras;
    if (!children.empty()) n["children"] = children;
    return n;
}

// Wraps the nodes in the smallest document the tests need: a version and one scene. The roots are
// indexes into nodes, and the extra pair of braces around "nodes" makes "scenes" a list holding
// one object.
json Doc(std::vector<json> nodes, std::vector<int> roots) {
    return json{
        {"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", roots}}}}, {"nodes", nodes}};
}

class SceneFiles : public test::EngineTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dataDir() + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed back.
        std::ofstream(path) << text;
        return path;
    }
    /// Loads into a fresh scene the way the scene manager does.
    bool Load(const std::string& path, std::string& error, SceneFileReport* report = nullptr) {
        // The scene of an earlier Load is destroyed here, so pointers taken from it with Get must
        // not be used afterwards.
        scene_ = std::make_unique<Scene>("test");
        scene_->BeginLoad();
        bool ok = LoadSceneFile(*scene_, path, error, report);
        // EndLoad belongs to a successful load only; a refused scene is left without it.
        if (ok) scene_->EndLoad();
        return ok;
    }
    // Finds inactive objects as well, which the check of "/Root/Hidden" depends on.
    GameObject* Get(const std::string& path) { return scene_->FindIncludingInactive(path); }
    std::unique_ptr<Scene> scene_;
};

TEST_F(SceneFiles, NodesBecomeObjectsWithPoseTagLayerAndActiveFlag) {
    json root = Node("Root", {{"tag", "Player"}, {"layer", "Ignore Raycast"}});
    root["translation"] = {1, 2, 3};
    root["rotation"] = {0, 0.7071068, 0, 0.7071068};  // 90 degrees about y in the file's frame
    root["scale"] = {2, 2, 2};
    // Child and Hidden are the second and third nodes given to Doc, so only Root is listed as a
    // root and the other two hang below it.
    root["children"] = {1, 2};
    json hidden = Node("Hidden", {{"active", false}});
    std::string path = Write("pose.gltf", Doc({root, Node("Child"), hidden}, {0}).dump());

    std::string error;
    ASSERT_TRUE(Load(path, error)) << error;
    GameObject* r = Get("/Root");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tag, "Player");
    EXPECT_EQ(r->layer, Layers::kIgnoreRaycast);
    // glTF is right-handed: z is mirrored, and so is the turn (+90 there is -90 = 270 here).
    EXPECT_EQ(r->transform()->localPosition(), (Vector3{1, 2, -3}));
    // A tolerance is needed because 0.7071068 is a rounded value and the angle is worked out from
    // it.
    EXPECT_NEAR(r->transform()->localEulerAngles().y, 270, 1e-3);
    EXPECT_EQ(r->transform()->localScale(), (Vector3{2, 2, 2}));
    ASSERT_NE(Get("/Root/Child"), nullptr);
    EXPECT_EQ(Get("/Root/Child")->transform()->parent(), r->transform());
    EXPECT_FALSE(Get("/Root/Hidden")->activeSelf());
}

TEST_F(SceneFiles, ComponentFieldsAreSetByName) {
    // One entry that sets all the listed fields. The key "type" already picks the component class,
    // so the Gadget field of that name is set through the nested "fields" object, which gives it
    // 4.
    json fields{
        {"type", "Gadget"},
        {"count", 7},
        {"speed", 2.5},
        {"armed", true},
        {"label", "hello"},
        {"offset", {1, 2}},
        {"target", {1, 2, 3}},
        {"tint", {0.5, 0.25, 1}},
        {"mood", 2},
        {"fields", {{"type", 4}}},
        {"weights", {0.5, 1}},
        {"buddy", "Other"},
        {"anchor", "/Holder/Other"},
        {"peer", "Other"},
        {"crowd", {"Other", "/Holder", ""}},
        {"sound", nullptr},
        {"onPoke", {{{"target", "Other"}, {"method", "Poke"}}, {{"target", "/Holder"}, {"method", "Poke"}}}},
        {"enabled", false}};
    // Holder comes before Other in the file but refers to it and to its Gadget. The references can
    // therefore be resolved only once the later node and its components exist.
    json holder = Node("Holder", {{"components", {fields}}}, {1});
    json other = Node("Other", {{"components", {{{"type", "Gadget"}, {"label", "other"}}}}});
    std::string path = Write("fields.gltf", Doc({holder, other}, {0}).dump());

    std::string error;
    ASSERT_TRUE(Load(path, error)) << error;
    auto* g = Get("/Holder")->GetComponent<Gadget>();
    auto* o = Get("/Holder/Other")->GetComponent<Gadget>();
    ASSERT_TRUE(g && o);
    EXPECT_EQ(g->count, 7);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(g->label, "hello");
    EXPECT_EQ(g->offset, (Vector2{1, 2}));
    EXPECT_EQ(g->target, (Vector3{1, 2, 3}));
    // The file gives three numbers for the colour, and alpha comes in as 1.
    EXPECT_EQ(g->tint, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(g->mood, Mood::Sleepy);
    EXPECT_EQ(g->type, 4);
    EXPECT_EQ(g->weights, (std::vector<float>{0.5f, 1}));
    // "enabled" is not among Gadget's fields(); it sets the state of the component itself.
    EXPECT_FALSE(g->enabled());
    // buddy was given as a bare name and anchor as a full path, and both lead to the same node.
    // For anchor and peer the loader then takes the Transform or the Gadget found on that node.
    EXPECT_EQ(g->buddy.get(), o->gameObject());
    EXPECT_EQ(g->anchor.get(), o->transform());
    EXPECT_EQ(g->peer.get(), o);
    ASSERT_EQ(g->crowd.size(), 3u);
    EXPECT_EQ(g->crowd[0].get(), o->gameObject());
    EXPECT_EQ(g->crowd[1].get(), g->gameObject());
    // An empty name in the list is a null reference that keeps its place, so the list still has
    // three entries.
    EXPECT_EQ(g->crowd[2].get(), nullptr);
    // The event has two listeners, one on each node. The Gadget on Holder is disabled and is still
    // called, so each counts one poke.
    g->onPoke.Invoke();
    EXPECT_EQ(o->pokes, 1);
    EXPECT_EQ(g->pokes, 1);
}

TEST_F(SceneFiles, UnknownTypesAndFieldsAreSkippedWithAWarning) {
    // One entry has a type nobody registered, the other a known type with a key it does not list.
    // Neither stops the load, and each gives one warning, in the order of the entries.
    json n = Node(
        "Thing",
        {{"components", {{{"type", "NotBuiltYet"}, {"speed", 3}}, {{"type", "Gadget"}, {"colour", "red"}}}}});
    std::string path = Write("unknown.gltf", Doc({n}, {0}).dump());
    std::string error;
    // Passing a report is how a caller learns of skipped parts, since the load itself returns
    // true.
    SceneFileReport report;
    ASSERT_TRUE(Load(path, error, &report)) << error;
    ASSERT_EQ(report.warnings.size(), 2u);
    EXPECT_NE(report.warnings[0].find("unknown.gltf"), std::string::npos);
    EXPECT_NE(report.warnings[0].find("NotBuiltYet"), std::string::npos);
    EXPECT_NE(report.warnings[0].find("/Thing"), std::string::npos);
    EXPECT_NE(report.warnings[1].find("Gadget.colour"), std::string::npos);
    // The skipped entry is kept as written, for the checker.
    ASSERT_EQ(report.nodes.size(), 1u);
    ASSERT_EQ(report.nodes[0].entries.size(), 2u);
    EXPECT_FALSE(report.nodes[0].entries[0].created);
    EXPECT_EQ(report.nodes[0].entries[0].fields["speed"], 3);
    EXPECT_TRUE(report.nodes[0].entries[1].created);
}

// A broken file is refused with a message that names the file, the node and the field.
TEST_F(SceneFiles, BrokenFilesAreRefusedWithFileNodeAndField) {
    // Puts one Gadget with the given fields on node Box, with a plain child Inner. Inner has no
    // components, which the case of a reference to a missing Gadget uses.
    auto gadget = [](json fields) {
        fields["type"] = "Gadget";
        return Doc({Node("Box", {{"components", {fields}}}, {1}), Node("Inner")}, {0}).dump();
    };
    // Each text in expect must appear somewhere in the message, in any order. In "ambiguous" two
    // nodes share the name Twin, so a bare name cannot choose between them. In "cycle" node 0 is
    // the root and its own child, so it is reached twice.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expect;
    } cases[] = {
        {"wrong_type",
         gadget({{"count", "seven"}}),
         {"wrong_type.gltf", "\"/Box\"", "Gadget.count", "whole number"}},
        {"fraction", gadget({{"count", 1.5}}), {"Gadget.count", "whole number"}},
        {"short_vector", gadget({{"target", {1, 2}}}), {"\"/Box\"", "Gadget.target", "[x, y, z]"}},
        {"missing_node",
         gadget({{"buddy", "Nobody"}}),
         {"\"/Box\"", "Gadget.buddy", "no node named \"Nobody\""}},
        {"missing_path",
         gadget({{"anchor", "/Box/Nope"}}),
         {"Gadget.anchor", "no node at path \"/Box/Nope\""}},
        {"no_such_component", gadget({{"peer", "Inner"}}), {"Gadget.peer", "\"Inner\" has no Gadget"}},
        {"bad_event",
         gadget({{"onPoke", {{{"target", "Ghost"}, {"method", "Poke"}}}}}),
         {"Gadget.onPoke", "listener 0", "Ghost"}},
        {"bad_list", gadget({{"crowd", {"Inner", 5}}}), {"Gadget.crowd", "node names"}},
        {"bad_asset",
         Doc({Node("User", {{"components", {{{"type", "BlobUser"}, {"blob", "missing"}}}}})}, {0}).dump(),
         {"bad_asset.gltf", "\"/User\"", "BlobUser.blob", "no blob file for missing"}},
        {"ambiguous",
         Doc({Node("A", {{"components", {{{"type", "Gadget"}, {"buddy", "Twin"}}}}}, {1, 2}), Node("Twin"),
              Node("Twin")},
             {0})
             .dump(),
         {"Gadget.buddy", "names 2 nodes"}},
        {"bad_layer", Doc({Node("L", {{"layer", 40}})}, {0}).dump(), {"\"/L\"", "layer"}},
        {"no_type",
         Doc({Node("T", {{"components", {{{"speed", 1}}}}})}, {0}).dump(),
         {"\"/T\"", "component 0"}},
        {"corrupt",
         "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [",
         {"corrupt.gltf", "not a readable glTF"}},
        {"cycle", Doc({Node("Loop", nullptr, {0})}, {0}).dump(), {"more than once"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The file is named after its case, which lets some cases look for that name in the
        // message.
        EXPECT_FALSE(Load(Write(std::string(c.name) + ".gltf", c.text), error));
        for (const auto& e : c.expect)
            EXPECT_NE(error.find(e), std::string::npos) << error;
    }
    std::string error;
    // Nothing is written under this name, so the message is about a missing file and not about
    // unreadable content.
    EXPECT_FALSE(Load(dataDir() + "/absent.gltf", error));
    EXPECT_NE(error.find("absent.gltf: no such scene file"), std::string::npos) << error;
}

TEST_F(SceneFiles, BrokenSceneIsNotStartedAndThePreviousOneStays) {
    SceneManager::RegisterBuilder("SceneFilesBefore", [](Scene& s, std::string&) {
        s.CreateGameObject("Before");
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("SceneFilesBefore", error));
    // The number 1 is not taken as true for a bool field, so this file is refused.
    std::string path = Write(
        "broken.gltf", Doc({Node("X", {{"components", {{{"type", "Gadget"}, {"armed", 1}}}}})}, {0}).dump());
    // The path is copied into the lambda because the scene manager calls the builder later.
    SceneManager::RegisterBuilder("SceneFilesBroken",
                                  [path](Scene& s, std::string& err) { return LoadSceneFile(s, path, err); });
    EXPECT_FALSE(engine().scenes().LoadNow("SceneFilesBroken", error));
    EXPECT_NE(error.find("Gadget.armed"), std::string::npos);
    EXPECT_NE(SceneManager::Active().Find("Before"), nullptr);
    // Runs two more frames, so the scene that was kept has to go on working after the refusal.
    Frames(2);
}

// LoadSceneFile only warns about unknown types and fields, as tested above. The scene manager's
// own loader refuses the scene because of them and lists each one with a count and the first node.
TEST_F(SceneFiles, ASceneFileToPlayWithPartsTheGameDoesNotKnowIsNotStarted) {
    // The scene manager's own file loader: what a build older than its content meets.
    std::filesystem::create_directories(dataDir() + "/scenes");
    // Scene names are looked up as scenes/<name>.gltf below this root, so it must be set before
    // the cases are loaded.
    Assets::SetRoot(dataDir());
    SceneManager::RegisterBuilder("SceneFilesBefore", [](Scene& s, std::string&) {
        s.CreateGameObject("Before");
        return true;
    });
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("SceneFilesBefore", error));
    // A null expect marks the case that should start; the others give the text the refusal must
    // contain.
    struct Case {
        const char* name;
        json component;
        const char* expect;
    } cases[] = {
        {"Known", {{"type", "Gadget"}}, nullptr},
        {"NewType",
         {{"type", "NotBuiltYet"}, {"speed", 3}},
         "component type NotBuiltYet (1x, at node \"/Thing\")"},
        {"NewField", {{"type", "Gadget"}, {"shine", 1}}, "field Gadget.shine (1x, at node \"/Thing\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dataDir() + "/scenes/SceneFiles" + c.name + ".gltf")
            << Doc({Node("Thing", {{"components", {c.component}}})}, {0}).dump();
        // Clears the previous message, so a leftover text cannot satisfy the checks below.
        error.clear();
        bool started = engine().scenes().LoadNow(std::string("SceneFiles") + c.name, error);
        if (!c.expect) {
            EXPECT_TRUE(started) << error;
            EXPECT_NE(SceneManager::Active().Find("Thing"), nullptr);
            // The known scene has replaced the plain one. It is loaded again because the refused
            // cases that follow look for "Before".
            ASSERT_TRUE(engine().scenes().LoadNow("SceneFilesBefore", error)) << error;
            continue;
        }
        EXPECT_FALSE(started);
        EXPECT_NE(error.find("scenes/SceneFiles" + std::string(c.name) + ".gltf: not started"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_NE(SceneManager::Active().Find("Before"), nullptr);
    }
    // The root is static and would outlast this test, still pointing at its data folder.
    Assets::SetRoot("");
}

TEST_F(SceneFiles, MeshesMaterialsAndClipsComeInMirroredAndWoundTheEnginesWay) {
    std::string error;
    ASSERT_TRUE(Load(test::WriteTriangle(dataDir()), error)) << error;
    auto* renderer = Get("/Tri")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->mesh);
    ASSERT_EQ(renderer->mesh->subMeshCount(), 1);
    const Mesh& p = *renderer->mesh.get();
    EXPECT_EQ(p.positions[2], (Vector3{0, 1, -1}));
    EXPECT_EQ(p.normals[0], (Vector3{0, 0, -1}));
    // Mirroring one axis turns a triangle inside out, so the last two corners are swapped: 0, 1, 2
    // becomes 0, 2, 1.
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    // Front faces: cross(b - a, c - a) points along the normal in engine coordinates.
    Vector3 a = p.positions[p.indices[0]], b = p.positions[p.indices[1]], c = p.positions[p.indices[2]];
    EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), p.normals[0]), 0);
    ASSERT_EQ(renderer->materials.size(), 1u);
    ASSERT_TRUE(renderer->materials[0]);
    EXPECT_EQ(renderer->materials[0]->color, (Color{0.5f, 0.4f, 0.3f, 1}));
    // The file's "../textures/wood.png" is the shipped texture asset "textures/wood".
    ASSERT_TRUE(renderer->materials[0]->mainTexture);
    EXPECT_EQ(renderer->materials[0]->mainTexture->name, "textures/wood");

    // Loading the scene has made its clip available as an asset under this name, so it is asked
    // for only after Load.
    auto clip = Assets::Load<SceneClipAsset>("clips/test_nod");
    ASSERT_TRUE(clip && clip->clip);
    ASSERT_EQ(clip->clip->channels.size(), 1u);
    // The channel points at the object in the scene just loaded, not at a name.
    EXPECT_EQ(clip->clip->channels[0].target.get(), Get("/Tri"));
    EXPECT_EQ(clip->clip->channels[0].vectors[1], (Vector3{1, 0, 0}));
    EXPECT_FLOAT_EQ(clip->clip->length, 1);
}

TEST_F(SceneFiles, AMeshsTriangleListsShareOneVertexListAndEveryNodeOfTheMeshGetsItAll) {
    // The triangle twice (the second time without uvs), on two nodes.
    std::ifstream in(test::WriteTriangle(dataDir()));
    json d = json::parse(in);
    // The second list reuses accessors 0 and 1 and the same indices, and leaves out only the uvs.
    d["meshes"][0]["primitives"].push_back(
        {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 3}, {"material", 0}});
    d["nodes"][0].erase("extras");
    // Index 1 is the node pushed on the next line, which becomes a child of Tri and uses the same
    // mesh 0.
    d["nodes"][0]["children"] = {1};
    d["nodes"].push_back({{"name", "Twin"}, {"mesh", 0}});
    std::string error;
    ASSERT_TRUE(Load(Write("twice.gltf", d.dump()), error)) << error;
    for (const char* node : {"/Tri", "/Tri/Twin"}) {
        SCOPED_TRACE(node);
        auto* renderer = Get(node)->GetComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh);
        const Mesh& m = *renderer->mesh.get();
        ASSERT_EQ(m.positions.size(), 6u);
        EXPECT_EQ(m.positions[5], (Vector3{0, 1, -1}));
        EXPECT_EQ(m.normals.size(), 6u);
        EXPECT_TRUE(m.uvs.empty()) << "one list has no uvs, so the mesh goes without";
        // The second list's vertices follow the first three, so its corners 0, 2, 1 are shifted by
        // 3 and become 3, 5, 4.
        EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 2, 1, 3, 5, 4}));
        ASSERT_EQ(m.subMeshCount(), 2);
        // The second part starts at position 3 of the shared index list, right after the three
        // indices of the first.
        EXPECT_EQ(m.subMesh(1).indexStart, 3u);
        EXPECT_EQ(m.subMesh(1).indexCount, 3u);
        // There is one material entry per triangle list, even though both lists use material 0.
        EXPECT_EQ(renderer->materials.size(), 2u);
    }
}

TEST_F(SceneFiles, TruncatedBufferIsRefused) {
    std::string error;
    EXPECT_FALSE(Load(test::WriteTriangle(dataDir(), 8), error));
    // The message names the scene file that describes the buffer, since that is the file the
    // caller asked for.
    EXPECT_NE(error.find("tri.gltf"), std::string::npos) << error;
}

}  // namespace
}  // namespace nyx
