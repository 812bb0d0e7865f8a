/*
 * Turns a glTF file, or its bytes, into live objects of a Scene and fills a SceneFileReport.
 * Loader::Parse reads the document; Loader::Build creates the node tree, hands clips to the asset
 * cache, then reads extras, components and meshes. References between nodes wait in a list until
 * all components exist; mesh colliders and the placement check follow. FieldReader sets one
 * component's fields from JSON and reports through the Loader. Errors are collected so that one
 * run shows many, and a single one makes the load fail. Reports of scenes loaded through
 * SceneManager's file loader are kept by scene until it unloads.
 */
#include "platform/scene/SceneFile.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <typeinfo>

#include "platform/animation/AnimationCurve.h"
#include "platform/animation/Gradient.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WorldLimits.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/GltfDocument.h"
#include "platform/scene/SceneAssets.h"
#include "platform/storage/Files.h"

namespace nyx {

// A linear search that gives the first match when several nodes share a path.
const SceneFileReport::Node* SceneFileReport::FindNode(const std::string& p) const {
    for (auto& n : nodes)
        if (n.path == p) return &n;
    return nullptr;
}

namespace {

using json = nlohmann::json;

constexpr size_t kMaxErrors = 25;                           // the rest are counted, not listed
constexpr size_t kMaxSceneBytes = Files::kDefaultMaxBytes;  // for the file and each of its buffers
constexpr int kMaxNodeDepth = 64;                           // nodes below each other

// A text over 60 characters is cut to 57 plus "...", which makes 60 again.
std::string Describe(const json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

/// "nyx::BrasswickLockpickable" -> "BrasswickLockpickable".
std::string PlainTypeName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which accepts null. If
    // demangling fails, the mangled name is used as it is.
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : mangled;
    std::free(d);
    if (auto p = s.rfind("::"); p != std::string::npos) s = s.substr(p + 2);
    return s;
}

// The z mirror between glTF (right-handed) and the engine (left-handed, +z forward).
Vector3 Mirror(Vector3 v) {
    return {v.x, v.y, -v.z};
}
// Mirroring z reverses turns about x and y and keeps those about z. A quarter turn about y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quaternion Mirror(Quaternion q) {
    return {-q.x, -q.y, q.z, q.w};
}

// Serves one load: nothing resets its tables or errors in between. Deferred functions keep a
// pointer to it, so it must stay in place until Build has run them.
class Loader {
public:
    Loader(Scene& scene, std::string file, SceneFileReport& report)
        : scene_(scene), file_(std::move(file)), report_(report) {}

    bool Run(const std::string& path, std::string& error);
    /// The same for a file's bytes already in memory; `baseDir` is where its buffers lie.
    bool Parse(std::string_view bytes, bool binary, const std::string& baseDir, std::string& error);
    bool Build(std::string& error);

    // Message helpers.
    void Fail(const std::string& where, const std::string& what) {
        // Recording an error does not stop anything; the caller decides whether to return or go
        // on. From the 26th error on they are just counted.
        if (errors_.size() < kMaxErrors)
            errors_.push_back(file_ + ": " + where + ": " + what);
        else
            ++extraErrors_;
    }
    static std::string NodeWhere(const std::string& path) { return "node \"" + path + "\""; }

    // References and assets, resolved after every node exists.
    GameObject* Resolve(const std::string& ref, std::string& why) const;
    // Build runs these in the order they were added, after all extras are read. They hold raw
    // pointers to component fields, so those fields must not move before then.
    void Defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

    const std::string& file() const { return file_; }
    void NoteUnknownField(const std::string& type, const std::string& field, const std::string& node) {
        // Keeps a count and the first node per field, so that many equal mistakes make one line.
        auto& u = unknownFields_[type + "." + field];
        if (u.count++ == 0) u.first = node;
    }
    void AssignAsset(AssetRefBase& ref, const std::string& name, const std::string& where);
    // Tells whether the file gave this object a component of a type the registry could not create.
    // DeferRef uses it to avoid a second complaint.
    bool Skipped(const GameObject* go, const std::string& type) const {
        auto it = skippedOn_.find(go);
        return it != skippedOn_.end() && it->second.count(type) != 0;
    }

private:
    bool ParseFile(const std::string& path, std::string& error);
    void CreateTree(const std::vector<int>& roots);
    Transform* CreateNode(int index, Transform* parent, const std::string& parentPath, std::set<int>& seen);
    bool ReadPose(const gltf::Node& n, Transform& t, const std::string& path);
    void CheckPlacement();
    void ReadExtras(int index);
    void ReadComponents(GameObject& go, const gltf::Node& node, const std::string& path, json& list,
                        std::vector<SceneFileReport::Entry>& entries);
    void ReadMesh(GameObject& go, int meshIndex, const std::string& path);
    std::shared_ptr<SceneMesh> MeshOf(int meshIndex, const std::string& path);
    void CountMeshUses();
    std::shared_ptr<const SceneMaterial> MaterialOf(int materialIndex);
    void ReadAnimations();

    /// The accessor's elements, added at the end of `out`.
    template <class T>
    bool ReadAccessor(int accessorIndex, int components, std::vector<T>& out, const std::string& where);
    /// Unsigned whole numbers, `components` per element (1 for indices, 4 for joints), added at the
    /// end of `out`.
    bool ReadIndices(int accessorIndex, std::vector<std::uint32_t>& out, const std::string& where,
                     int components = 1);
    /// The bones and bind poses of skin `skinIndex`, for the skinned mesh on `go`.
    void ReadSkin(GameObject& go, int meshIndex, int skinIndex, const std::string& path);

    Scene& scene_;
    std::string file_;
    SceneFileReport& report_;
    gltf::Document model_;
    std::vector<std::string> errors_;
    size_t extraErrors_ = 0;

    // Null for a node outside the chosen scene's tree, so an index taken from the file needs a
    // null check as well as a range check.
    std::vector<GameObject*> objects_;  // by node index
    std::vector<std::string> paths_;    // by node index
    // Lists, not single objects, so that Resolve can tell an ambiguous name from an unknown one.
    std::map<std::string, std::vector<GameObject*>> byName_;
    std::map<std::string, std::vector<GameObject*>> byPath_;
    std::map<const GameObject*, std::set<std::string>> skippedOn_;  // unknown types per object
    struct Count {
        int count = 0;
        std::string first;
    };
    std::map<std::string, Count> unknownTypes_, unknownFields_;
    std::vector<std::function<void()>> deferred_;
    // One shared mesh per mesh index. ReadMesh may empty an entry's arrays when it serves the last
    // counted user.
    std::map<int, std::shared_ptr<SceneMesh>> meshes_;
    // Per mesh, how many nodes and mesh colliders of the file will still ask for it: the last
    // one may take its arrays instead of copying them.
    std::vector<int> meshUses_;
    std::map<int, std::shared_ptr<const SceneMaterial>> materials_;
    std::vector<std::pair<Component*, int>> meshColliders_;  // collider, mesh index
    // Runs parallel to meshColliders_: the node path for messages about the collider at the same
    // index.
    std::vector<std::string> meshColliderPaths_;

    friend class FieldReader;
};

/// Sets the fields of one component from its entry in the file.
class FieldReader final : public FieldVisitor {
public:
    // Keeps a reference to the entry, so the JSON must stay untouched until the reader is done. A
    // key that is absent, or whose value has the wrong form, leaves the field as the component had
    // it.
    FieldReader(Loader& l, std::string path, std::string type, const json& entry)
        : l_(l), path_(std::move(path)), type_(std::move(type)), entry_(entry) {}

    using FieldVisitor::operator();

    /// Keys of the entry that no field took.
    void ReportUnused() {
        // Works from the names Take has recorded, so it must run after the component's
        // VisitFields.
        for (auto& [k, v] : entry_.items())
            if (k != "type" && k != "enabled" && k != "fields" && !used_.count(k))
                l_.NoteUnknownField(type_, k, path_);
        // Under "fields" the names "type" and "enabled" have no special meaning and are reported
        // like any other unused key.
        if (auto it = entry_.find("fields"); it != entry_.end() && it->is_object())
            for (auto& [k, v] : it->items())
                if (!used_.count(k)) l_.NoteUnknownField(type_, k, path_);
    }

    void operator()(const char* n, bool& v) override {
        if (auto* j = Take(n)) {
            // 0 and 1 do not pass for booleans.
            if (j->is_boolean())
                v = j->get<bool>();
            else
                Wrong(n, "true or false", *j);
        }
    }
    void operator()(const char* n, int& v) override {
        if (auto* j = Take(n)) ReadInt(n, *j, v);
    }
    void operator()(const char* n, float& v) override {
        if (auto* j = Take(n)) ReadFloat(n, *j, v);
    }
    void operator()(const char* n, double& v) override {
        if (auto* j = Take(n)) {
            if (j->is_number() && std::isfinite(j->get<double>()))
                v = j->get<double>();
            else
                Wrong(n, "a number", *j);
        }
    }
    void operator()(const char* n, std::string& v) override {
        if (auto* j = Take(n)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                Wrong(n, "a string", *j);
        }
    }
    void operator()(const char* n, Vector2& v) override {
        if (auto* j = Take(n)) {
            float a[2];
            if (Floats(*j, a, 2, 2))
                v = {a[0], a[1]};
            else
                Wrong(n, "[x, y]", *j);
        }
    }
    void operator()(const char* n, Vector3& v) override {
        if (auto* j = Take(n)) {
            float a[3];
            if (Floats(*j, a, 3, 3))
                v = {a[0], a[1], a[2]};
            else
                Wrong(n, "[x, y, z]", *j);
        }
    }
    void operator()(const char* n, Color& v) override {
        if (auto* j = Take(n)) {
            // Alpha stays 1 when the file gives three numbers, so [1, 0, 0] is opaque red.
            float a[4] = {0, 0, 0, 1};
            if (Floats(*j, a, 3, 4))
                v = {a[0], a[1], a[2], a[3]};
            else
                Wrong(n, "[r, g, b, a]", *j);
        }
    }
    void operator()(const char* n, std::vector<int>& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of whole numbers", *j);
            // Filled aside and moved in at the end, so a bad element leaves the field as it was.
            // ReadInt has already reported that element.
            std::vector<int> out(j->size());
            for (size_t i = 0; i < j->size(); ++i)
                if (!ReadInt(n, (*j)[i], out[i])) return;
            v = std::move(out);
        }
    }
    void operator()(const char* n, std::vector<float>& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of numbers", *j);
            std::vector<float> out(j->size());
            for (size_t i = 0; i < j->size(); ++i)
                if (!ReadFloat(n, (*j)[i], out[i])) return;
            v = std::move(out);
        }
    }
    void operator()(const char* n, std::vector<std::string>& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of strings", *j);
            std::vector<std::string> out;
            for (auto& e : *j) {
                if (!e.is_string()) return Wrong(n, "a list of strings", *j);
                out.push_back(e.get<std::string>());
            }
            v = std::move(out);
        }
    }
    void operator()(const char* n, std::vector<Vector3>& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of [x, y, z]", *j);
            std::vector<Vector3> out;
            for (auto& e : *j) {
                float a[3];
                if (!Floats(e, a, 3, 3)) return Wrong(n, "a list of [x, y, z]", *j);
                out.push_back({a[0], a[1], a[2]});
            }
            v = std::move(out);
        }
    }
    void operator()(const char* n, RefBase& v) override {
        if (auto* j = Take(n)) {
            // An explicit null clears a reference that the component sets by default; leaving the
            // key out keeps it.
            if (j->is_null()) return v.reset();
            if (!j->is_string()) return Wrong(n, "a node name or path", *j);
            // The target node exists by now, but its components may not have been read yet, so the
            // lookup has to wait.
            DeferRef(n, j->get<std::string>(), v);
        }
    }
    void operator()(const char* n, AssetRefBase& v) override {
        if (auto* j = Take(n)) {
            if (j->is_null()) return (void)v.Assign(nullptr);
            if (!j->is_string()) return Wrong(n, "an asset name", *j);
            // Assets need no deferring: the file's own clips went into the cache before any extras
            // were read.
            l_.AssignAsset(v, j->get<std::string>(), Where(n));
        }
    }
    void operator()(const char* n, SceneEvent& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of {\"target\": node, \"method\": name}", *j);
            // All entries are checked before the listeners are touched, so one bad entry leaves
            // the old list whole.
            for (auto& e : *j) {
                if (!e.is_object() || !e.contains("target") || !e["target"].is_string() ||
                    !e.contains("method") || !e["method"].is_string() ||
                    e["method"].get<std::string>().empty())
                    return Wrong(n, "a list of {\"target\": node, \"method\": name}", *j);
            }
            // Clearing first makes all listeners new; resize alone would keep what the component
            // had in the first ones.
            v.listeners.clear();
            v.listeners.resize(j->size());
            std::string where = Where(n);
            for (size_t i = 0; i < j->size(); ++i) {
                std::string target = (*j)[i]["target"].get<std::string>();
                v.listeners[i].method = (*j)[i]["method"].get<std::string>();
                SceneEvent* ev = &v;
                Loader* l = &l_;
                // Holds the event and an index, not the listener's address, so it still finds the
                // listener if the vector's storage moves. An empty target is an error here, while
                // an empty plain reference just clears the field.
                l_.Defer([l, ev, i, target, where] {
                    std::string why;
                    GameObject* go = l->Resolve(target, why);
                    if (!go) return l->Fail(where, "listener " + std::to_string(i) + ": " + why);
                    ev->listeners[i].target = go;
                });
            }
        }
    }
    void operator()(const char* n, AnimationCurve& v) override {
        static const char* kWant =
            "a list of keys [time, value] or [time, value, inSlope, outSlope] in rising time";
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, kWant, *j);
            std::vector<Keyframe> keys;
            for (auto& e : *j) {
                float a[4] = {0, 0, 0, 0};
                // Two numbers leave both slopes at 0; three are refused, since one slope would be
                // missing. Times must rise strictly, so [[0, 1], [0, 2]] is refused too.
                if (!Floats(e, a, 2, 4) || e.size() == 3 || !AllFinite(a, 4) ||
                    (!keys.empty() && a[0] <= keys.back().time))
                    return Wrong(n, kWant, *j);
                keys.push_back({a[0], a[1], a[2], a[3]});
            }
            v.keys = std::move(keys);
        }
    }
    void operator()(const char* n, Gradient& v) override {
        static const char* kWant =
            "{\"colorKeys\": [[time, r, g, b], ...], \"alphaKeys\": [[time, a], ...]} with times from 0 to "
            "1, rising";
        if (auto* j = Take(n)) {
            if (!j->is_object()) return Wrong(n, kWant, *j);
            // An unknown key refuses the whole gradient here, whereas an unknown key of a
            // component is only noted.
            for (auto& [k, e] : j->items())
                if (k != "colorKeys" && k != "alphaKeys") return Wrong(n, kWant, *j);
            Gradient g;
            // Reads one list of keys, each of exactly `width` numbers with the time first. A
            // missing list is fine and adds nothing; one that is present but empty is refused.
            auto keysOf = [&](const char* key, size_t width, auto add) {
                auto it = j->find(key);
                if (it == j->end()) return true;
                if (!it->is_array() || it->empty()) return false;
                // Below the lowest time allowed, so that a first key at 0 passes the rising test.
                float last = -1;
                for (auto& e : *it) {
                    float a[4] = {0, 0, 0, 0};
                    if (!Floats(e, a, width, width) || !AllFinite(a, width) || a[0] < 0 || a[0] > 1 ||
                        a[0] <= last)
                        return false;
                    last = a[0];
                    add(a);
                }
                return true;
            };
            std::vector<GradientColorKey> colors;
            std::vector<GradientAlphaKey> alphas;
            if (!keysOf("colorKeys", 4,
                        [&](float* a) {
                            colors.push_back({a[0], {a[1], a[2], a[3], 1}});
                        }) ||
                !keysOf("alphaKeys", 2, [&](float* a) {
                    alphas.push_back({a[0], a[1]});
                }))
                return Wrong(n, kWant, *j);
            // A list the file leaves out keeps the keys of a newly made Gradient, not those the
            // component had before.
            if (!colors.empty()) g.colorKeys = std::move(colors);
            if (!alphas.empty()) g.alphaKeys = std::move(alphas);
            v = std::move(g);
        }
    }
    void refList(const char* n, RefListView view) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of node names or paths", *j);
            // The whole list is checked before the resize, so a wrong element leaves the
            // component's list alone.
            for (auto& e : *j)
                if (!e.is_string() && !e.is_null()) return Wrong(n, "a list of node names or paths", *j);
            // The list gets its final size before the loop, because DeferRef keeps the address of
            // each element until the references are resolved.
            view.resize(j->size());
            for (size_t i = 0; i < j->size(); ++i) {
                if ((*j)[i].is_null()) continue;  // an empty entry stays empty
                // Names the element in messages, as in "doors[2]". DeferRef builds its own string
                // from the name at once, so the temporary lives long enough.
                DeferRef((std::string(n) + "[" + std::to_string(i) + "]").c_str(), (*j)[i].get<std::string>(),
                         view.at(i));
            }
        }
    }
    void assetList(const char* n, AssetListView view) override {
        if (auto* j = Take(n)) {
            if (!j->is_array()) return Wrong(n, "a list of asset names", *j);
            // Null is refused here, unlike in a list of nodes; an empty string is the way to leave
            // an element empty.
            for (auto& e : *j)
                if (!e.is_string()) return Wrong(n, "a list of asset names", *j);
            view.resize(j->size());
            for (size_t i = 0; i < j->size(); ++i)
                l_.AssignAsset(view.at(i), (*j)[i].get<std::string>(),
                               Where((std::string(n) + "[" + std::to_string(i) + "]").c_str()));
        }
    }

private:
    /// A field's value: under "fields" (for names such as "type" that the entry itself uses) or
    /// beside "type".
    const json* Take(const char* n) {
        // A value under "fields" wins over one of the same name beside "type". The pointer
        // returned leads into the entry itself.
        if (auto f = entry_.find("fields"); f != entry_.end() && f->is_object())
            if (auto it = f->find(n); it != f->end()) {
                used_.insert(n);
                return &*it;
            }
        // Beside "type" these names belong to the entry, so a component field with such a name can
        // be set only through "fields".
        if (std::string_view(n) == "type" || std::string_view(n) == "enabled" ||
            std::string_view(n) == "fields")
            return nullptr;
        auto it = entry_.find(n);
        if (it == entry_.end()) return nullptr;
        used_.insert(n);
        return &*it;
    }
    std::string Where(const char* field) const {
        return Loader::NodeWhere(path_) + ": " + type_ + "." + field;
    }
    void Wrong(const char* n, const char* expected, const json& got) {
        l_.Fail(Where(n), std::string("expected ") + expected + ", got " + Describe(got));
    }
    bool ReadInt(const char* n, const json& j, int& v) {
        // 3.0 passes as a whole number and 3.5 does not. The range is tested on the double before
        // the cast, because casting a double outside int's range is undefined: 2147483648 is
        // refused.
        if (j.is_number_integer() || (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
                                      std::isfinite(j.get<double>()))) {
            double d = j.get<double>();
            if (d >= -2147483648.0 && d <= 2147483647.0) {
                v = static_cast<int>(d);
                return true;
            }
        }
        Wrong(n, "a whole number", j);
        return false;
    }
    bool ReadFloat(const char* n, const json& j, float& v) {
        if (AsFloat(j, v)) return true;
        Wrong(n, "a number", j);
        return false;
    }
    /// A number that a float holds (1e39 is none: it would turn into infinity).
    static bool AsFloat(const json& j, float& v) {
        if (!j.is_number()) return false;
        double d = j.get<double>();
        // Written as a negated test so that NaN, which fails every comparison, is refused as well.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
        v = static_cast<float>(d);
        return true;
    }
    static bool AllFinite(const float* a, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!std::isfinite(a[i])) return false;
        return true;
    }
    // Accepts between minN and maxN numbers. Places the file does not fill keep what the caller
    // put there, which is how colours and curve keys get their defaults. On false, part of `out`
    // may already be overwritten.
    static bool Floats(const json& j, float* out, size_t minN, size_t maxN) {
        if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
        for (size_t i = 0; i < j.size(); ++i)
            if (!AsFloat(j[i], out[i])) return false;
        return true;
    }
    void DeferRef(const char* n, std::string target, RefBase& ref) {
        // An empty string clears the reference at once and is no error.
        if (target.empty()) return ref.reset();
        std::string where = Where(n);
        Loader* l = &l_;
        RefBase* r = &ref;
        l_.Defer([l, r, target, where] {
            std::string why;
            GameObject* go = l->Resolve(target, why);
            if (!go) return l->Fail(where, why);
            // False when the object cannot serve as this kind of reference, for example when it
            // lacks the component wanted.
            if (r->AssignFrom(go)) return;
            // Compared below with the type strings from the file, so the quiet case depends on a
            // component being listed under its plain class name.
            std::string want = PlainTypeName(r->targetTypeName());
            // A target component of a type the engine does not have yet leaves the reference
            // empty; the skipped type was reported already.
            if (!l->Skipped(go, want)) l->Fail(where, "\"" + target + "\" has no " + want);
        });
    }

    Loader& l_;
    std::string path_, type_;
    // A reference to the entry in the document; ReadComponents moves that entry away once the
    // reader has finished.
    const json& entry_;
    std::set<std::string> used_;
};

GameObject* Loader::Resolve(const std::string& ref, std::string& why) const {
    if (ref.empty()) {
        why = "empty reference";
        return nullptr;
    }
    // A leading slash selects the table of paths, anything else the table of names. The two cannot
    // be confused, as CreateNode reports a node name that contains a slash.
    const auto& table = ref.front() == '/' ? byPath_ : byName_;
    auto it = table.find(ref);
    if (it == table.end() || it->second.empty()) {
        why = "no node " + std::string(ref.front() == '/' ? "at path" : "named") + " \"" + ref + "\"";
        return nullptr;
    }
    // Several matches are refused instead of taking the first, so the result does not depend on
    // the order of nodes.
    if (it->second.size() > 1) {
        why = "\"" + ref + "\" names " + std::to_string(it->second.size()) + " nodes; use its path";
        return nullptr;
    }
    return it->second.front();
}

void Loader::AssignAsset(AssetRefBase& ref, const std::string& name, const std::string& where) {
    if (name.empty()) {
        ref.Assign(nullptr);
        return;
    }
    // Without a loader for the kind, an asset that is not in the cache is merely noted and the
    // load goes on. With a loader, the same absence is an error.
    if (!Assets::HasLoader(ref.kind())) {
        // Assets the file made itself (clips) are in the cache already; anything else waits for
        // the engine module that loads this kind.
        std::string err;
        if (auto a = Assets::Load(ref.kind(), name, err)) {
            if (!ref.Assign(a)) Fail(where, "asset \"" + name + "\" is not a " + ref.kind());
            return;
        }
        // Build recognises this prefix when it separates asset kinds from component types, so the
        // two must stay the same.
        auto& u = unknownTypes_[std::string("asset kind ") + ref.kind()];
        if (u.count++ == 0) u.first = where;
        return;
    }
    std::string err;
    auto a = Assets::Load(ref.kind(), name, err);
    if (!a) return Fail(where, "asset \"" + name + "\": " + err);
    if (!ref.Assign(a)) Fail(where, "asset \"" + name + "\" is not a " + ref.kind());
}

bool Loader::ParseFile(const std::string& path, std::string& error) {
    std::string why;
    std::optional<std::string> bytes = Files::ReadText(path, &why, kMaxSceneBytes);
    if (!bytes) {
        // Tells a file that is there but cannot be read from one that is not there.
        error = file_ + (Files::Present(path) ? ": cannot be read: " + why : ": no such scene file");
        return false;
    }
    // Empty for a bare file name such as "Level1.gltf"; the current folder then serves as the
    // place to look for buffers.
    std::string dir = std::filesystem::path(path).parent_path().string();
    return Parse(*bytes, std::filesystem::path(path).extension() == ".glb", dir.empty() ? "." : dir, error);
}

// Fills model_, which Build works on, so it must succeed before Build is called.
bool Loader::Parse(std::string_view bytes, bool binary, const std::string& baseDir, std::string& error) {
    std::string why;
    std::vector<std::string> notes;
    if (!gltf::ReadDocument(bytes, binary, baseDir, kMaxSceneBytes, model_, why, notes)) {
        error = file_ + ": not a readable glTF file: " + why;
        return false;
    }
    for (auto& n : notes)
        report_.warnings.push_back(file_ + ": " + n);
    return true;
}

bool Loader::Run(const std::string& path, std::string& error) {
    if (!ParseFile(path, error)) return false;
    return Build(error);
}

bool Loader::Build(std::string& error) {
    // A file that names no default scene gets its first one.
    int sceneIndex = model_.defaultScene >= 0 ? model_.defaultScene : 0;
    if (model_.scenes.empty() || sceneIndex >= static_cast<int>(model_.scenes.size())) {
        error = file_ + ": the file holds no scene";
        return false;
    }
    // Sized for all nodes before any is created, since CreateNode writes by node index and
    // references into paths_ must stay valid.
    objects_.assign(model_.nodes.size(), nullptr);
    report_.nodes.reserve(report_.nodes.size() + model_.nodes.size());
    paths_.assign(model_.nodes.size(), "");
    CreateTree(model_.scenes[static_cast<size_t>(sceneIndex)].nodes);
    CountMeshUses();
    // With a broken tree the later steps would stumble over missing objects and add misleading
    // errors. The summaries below are still written.
    if (errors_.empty()) {
        // Clips come before the extras: a component's clip field is looked up in the asset cache
        // while the extras are being read.
        ReadAnimations();
        for (size_t i = 0; i < model_.nodes.size(); ++i)
            if (objects_[i]) ReadExtras(static_cast<int>(i));
        // All components of all nodes exist now, so a reference may point forwards or backwards in
        // the file.
        for (auto& fn : deferred_)
            fn();
        // Colliders take the meshes the renderers used; CountMeshUses saw to it that their arrays
        // are still there.
        for (size_t i = 0; i < meshColliders_.size(); ++i) {
            auto [collider, mesh] = meshColliders_[i];
            auto m = MeshOf(mesh, meshColliderPaths_[i]);
            if (m && !HandOverMeshCollider(*collider, m))
                report_.warnings.push_back(file_ + ": " + NodeWhere(meshColliderPaths_[i]) +
                                           ": MeshCollider cannot take the node's mesh yet");
        }
        // Comes last because a collider's box depends on its fields, on its mesh and on the poses
        // of all its parents.
        CheckPlacement();
    }

    // One line per kind of note, so a file written ahead of the engine does not flood the log.
    std::string types, kinds, fields;
    for (auto& [type, c] : unknownTypes_) {
        // The prefix is 11 characters long. "asset kind Sound" becomes "Sound" in the list of
        // kinds, while a plain entry is a component type.
        bool kind = type.rfind("asset kind ", 0) == 0;
        std::string item = (kind ? type.substr(11) : type) + " (" + std::to_string(c.count) + "x, " +
                           (c.count == 1 ? "at " : "first at ") + c.first + ")";
        std::string& list = kind ? kinds : types;
        list += (list.empty() ? "" : ", ") + item;
        // Asset kinds stay out of the report's unknown types, so a missing loader does not keep a
        // scene from being played as an unknown component does.
        if (!kind) report_.unknownTypes.push_back(item);
    }
    for (auto& [field, c] : unknownFields_) {
        std::string item = field + " (" + std::to_string(c.count) + "x, " +
                           (c.count == 1 ? "at node \"" : "first at node \"") + c.first + "\")";
        fields += (fields.empty() ? "" : ", ") + item;
        report_.unknownFields.push_back(item);
    }
    // CheckSceneFile picks out these lines by their wording; a change to it must be made there
    // too.
    if (!types.empty()) report_.warnings.push_back(file_ + ": component types not known, skipped: " + types);
    if (!kinds.empty())
        report_.warnings.push_back(file_ + ": no loader for assets of kind " + kinds + "; left empty");
    if (!fields.empty())
        report_.warnings.push_back(file_ + ": not fields of their component, ignored: " + fields);

    // The warnings and the report are filled in by now even when the load fails.
    if (!errors_.empty()) {
        error.clear();
        for (auto& e : errors_)
            error += (error.empty() ? "" : "\n") + e;
        if (extraErrors_)
            error += "\n" + file_ + ": ... and " + std::to_string(extraErrors_) + " more errors";
        return false;
    }
    return true;
}

void Loader::CreateTree(const std::vector<int>& roots) {
    // Depth first, parents before children, with a stack of our own: a chain of nodes as deep as
    // a file may hold must not take the call stack with it.
    struct Pending {
        int index;
        Transform* parent;
        std::string parentPath;
        int depth;
    };
    std::vector<Pending> stack;
    // Pushed in reverse so that the first root is popped first and the objects are made in the
    // file's order. The children below are handled the same way.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.push_back({*it, nullptr, "", 1});
    std::set<int> seen;
    while (!stack.empty()) {
        // Moved out before anything is pushed, since a push may move the stack's storage.
        Pending p = std::move(stack.back());
        stack.pop_back();
        // Roots are at depth 1, so the 65th level is refused. That ends the whole tree, and the
        // message names the last node that still fitted.
        if (p.depth > kMaxNodeDepth) {
            Fail(NodeWhere(p.parentPath),
                 "the node tree is deeper than " + std::to_string(kMaxNodeDepth) + " levels");
            return;
        }
        Transform* t = CreateNode(p.index, p.parent, p.parentPath, seen);
        // A refused node drops its own subtree only; its siblings go on, so their errors are found
        // in the same run.
        if (!t) continue;
        const auto& children = model_.nodes[static_cast<size_t>(p.index)].children;
        const std::string& path = paths_[static_cast<size_t>(p.index)];
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, t, path, p.depth + 1});
    }
}

Transform* Loader::CreateNode(int index, Transform* parent, const std::string& parentPath,
                              std::set<int>& seen) {
    if (index < 0 || index >= static_cast<int>(model_.nodes.size())) {
        Fail("scene", "node index " + std::to_string(index) + " does not exist");
        return nullptr;
    }
    // Catches both a node with two parents and a cycle. As a node is expanded once at most, the
    // loop in CreateTree must end.
    if (!seen.insert(index).second) {
        Fail("node " + std::to_string(index), "listed more than once in the node tree");
        return nullptr;
    }
    const gltf::Node& n = model_.nodes[static_cast<size_t>(index)];
    // Unnamed nodes can still be addressed: the one at index 7 becomes "Node 7".
    std::string name = n.name.empty() ? "Node " + std::to_string(index) : n.name;
    std::string path = parentPath + "/" + name;
    // A slash inside a name would make "/A/B" mean two different nodes. The object is still made,
    // so that the nodes below it are checked too.
    if (name.find('/') != std::string::npos) Fail(NodeWhere(path), "a node name may not contain '/'");
    GameObject* go = scene_.CreateGameObject(name, parent);
    objects_[static_cast<size_t>(index)] = go;
    paths_[static_cast<size_t>(index)] = path;
    byName_[name].push_back(go);
    byPath_[path].push_back(go);
    // A refused pose has recorded its error already; the object stays, so the result is not needed
    // here.
    ReadPose(n, *go->transform(), path);
    return go->transform();
}

namespace {
/// Whether every number of `v` is finite and at most `limit` in size.
bool Within(const std::vector<double>& v, double limit) {
    // The negated comparison refuses NaN as well.
    for (double x : v)
        if (!(std::fabs(x) <= limit)) return false;
    return true;
}
std::string Numbers(const std::vector<double>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v[i]);
        s += (i ? ", " : "") + std::string(buf);
    }
    return s + "]";
}
}  // namespace

bool Loader::ReadPose(const gltf::Node& n, Transform& transform, const std::string& path) {
    // Positions and scales beyond what the physics can hold are refused here, with the field.
    const double kCoord = WorldLimits::kMaxCoordinate, kScale = WorldLimits::kMaxScale;
    std::string limits = "within " + std::to_string(static_cast<int>(kCoord)) + " of the origin";
    // A matrix takes precedence over separate translation, rotation and scale. The tests come
    // before any setter, so a refused pose leaves the transform as it was.
    if (n.matrix.size() == 16) {
        const auto& m = n.matrix;
        // The matrix is stored by columns: elements 12 to 14 are the translation and get the
        // coordinate limit, the rest get the scale limit.
        if (!Within({m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[15]},
                    kScale) ||
            !Within({m[12], m[13], m[14]}, kCoord)) {
            Fail(NodeWhere(path), "matrix: expected a translation " + limits + " and scales up to " +
                                      std::to_string(static_cast<int>(kScale)) + ", got " + Numbers(m));
            return false;
        }
    } else {
        // A list of another length counts as not given, and the transform keeps its own value for
        // it.
        if (n.translation.size() == 3 && !Within(n.translation, kCoord)) {
            Fail(NodeWhere(path),
                 "translation: expected a point " + limits + ", got " + Numbers(n.translation));
            return false;
        }
        // Below a squared length of 1e-12, a length of 1e-6, there is no direction left to
        // normalise. A longer quaternion need not be exact, as it is normalised further down.
        if (n.rotation.size() == 4 && (!Within(n.rotation, 1e6) ||
                                       n.rotation[0] * n.rotation[0] + n.rotation[1] * n.rotation[1] +
                                               n.rotation[2] * n.rotation[2] + n.rotation[3] * n.rotation[3] <
                                           1e-12)) {
            Fail(NodeWhere(path), "rotation: expected a unit quaternion, got " + Numbers(n.rotation));
            return false;
        }
        if (n.scale.size() == 3 && !Within(n.scale, kScale)) {
            Fail(NodeWhere(path), "scale: expected sizes from -" + std::to_string(static_cast<int>(kScale)) +
                                      " to " + std::to_string(static_cast<int>(kScale)) + ", got " +
                                      Numbers(n.scale));
            return false;
        }
    }
    Transform* t = &transform;
    if (n.matrix.size() == 16) {
        const auto& m = n.matrix;  // column-major
        Vector3 c0{float(m[0]), float(m[1]), float(m[2])}, c1{float(m[4]), float(m[5]), float(m[6])},
            c2{float(m[8]), float(m[9]), float(m[10])};
        // The length of a column is the scale along that axis. It is divided out below to get unit
        // columns, which is why a length near zero is refused.
        Vector3 s{c0.magnitude(), c1.magnitude(), c2.magnitude()};
        if (s.x < 1e-8f || s.y < 1e-8f || s.z < 1e-8f) {
            Fail(NodeWhere(path), "matrix has a zero scale");
        } else {
            c0 = c0 / s.x, c1 = c1 / s.y, c2 = c2 / s.z;
            // Rotation matrix (columns c0 c1 c2) to quaternion.
            float tr = c0.x + c1.y + c2.z;
            Quaternion q;
            // The branches exist to keep the divisor k well away from zero. The identity has trace
            // 3, so k is 4 and q is (0, 0, 0, 1). A half turn about x has trace -1 and takes the
            // next branch, where k is again 4 and q is (1, 0, 0, 0).
            if (tr > 0) {
                float k = std::sqrt(tr + 1.0f) * 2;
                q = {(c1.z - c2.y) / k, (c2.x - c0.z) / k, (c0.y - c1.x) / k, 0.25f * k};
            } else if (c0.x > c1.y && c0.x > c2.z) {
                float k = std::sqrt(1.0f + c0.x - c1.y - c2.z) * 2;
                q = {0.25f * k, (c1.x + c0.y) / k, (c2.x + c0.z) / k, (c1.z - c2.y) / k};
            } else if (c1.y > c2.z) {
                float k = std::sqrt(1.0f + c1.y - c0.x - c2.z) * 2;
                q = {(c1.x + c0.y) / k, 0.25f * k, (c2.y + c1.z) / k, (c2.x - c0.z) / k};
            } else {
                float k = std::sqrt(1.0f + c2.z - c0.x - c1.y) * 2;
                q = {(c2.x + c0.z) / k, (c2.y + c1.z) / k, 0.25f * k, (c0.y - c1.x) / k};
            }
            t->SetLocalPosition(Mirror(Vector3{float(m[12]), float(m[13]), float(m[14])}));
            t->SetLocalRotation(Mirror(q.Normalized()));
            // Position and rotation are mirrored but scale is not: a scale along the axes is the
            // same on both sides of the mirror.
            t->SetLocalScale(s);
        }
    } else {
        if (n.translation.size() == 3)
            t->SetLocalPosition(
                Mirror(Vector3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])}));
        if (n.rotation.size() == 4)
            t->SetLocalRotation(Mirror(Quaternion{float(n.rotation[0]), float(n.rotation[1]),
                                                  float(n.rotation[2]), float(n.rotation[3])}
                                           .Normalized()));
        if (n.scale.size() == 3) t->SetLocalScale({float(n.scale[0]), float(n.scale[1]), float(n.scale[2])});
    }
    return true;
}

void Loader::CheckPlacement() {
    // Each node inside the world, and each collider's box too (a size of 1e30 would reach Bullet).
    const std::string inWorld = std::string("(each coordinate within ") +
                                std::to_string(static_cast<int>(WorldLimits::kMaxCoordinate)) + ")";
    const std::string maxScale = std::to_string(static_cast<int>(WorldLimits::kMaxScale));
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i];
        if (!go) continue;
        // ReadPose limited the local numbers alone; offsets and scales of parents add up, so the
        // world values need a test of their own.
        Vector3 p = go->transform()->position();
        if (!WorldLimits::InWorld(p)) {
            Fail(NodeWhere(paths_[i]),
                 std::string("translation: the node lies outside the world ") + inWorld);
            continue;
        }
        // For example, a parent and a child each within the limit may multiply to a scale beyond
        // it.
        if (!WorldLimits::ValidScale(go->transform()->lossyScale())) {
            Fail(NodeWhere(paths_[i]),
                 std::string("scale: the node's scale with its parents' is beyond ") + maxScale);
            continue;
        }
        for (Collider* c : go->GetComponents<Collider>()) {
            Bounds b = c->bounds();
            // A box lies inside the world when both of its opposite corners do.
            if (WorldLimits::InWorld(b.min()) && WorldLimits::InWorld(b.max())) continue;
            std::string type = PlainTypeName(typeid(*c).name());
            // The shape serves to name the field most likely at fault, so the message leads to
            // something the file can change.
            ColliderShape shape = c->shape();
            const char* field = shape.kind == ColliderShape::Kind::Box       ? "size"
                                : shape.kind == ColliderShape::Kind::Mesh    ? "mesh"
                                : shape.kind == ColliderShape::Kind::Capsule ? "height"
                                                                             : "radius";
            // If the centre itself is outside, the centre is named instead of a size.
            if (!WorldLimits::InWorld(shape.center)) field = "center";
            Fail(NodeWhere(paths_[i]) + ": " + type + "." + field,
                 std::string("the collider reaches outside the world ") + inWorld);
        }
    }
}

void Loader::ReadExtras(int index) {
    gltf::Node& n = model_.nodes[static_cast<size_t>(index)];
    GameObject& go = *objects_[static_cast<size_t>(index)];
    const std::string& path = paths_[static_cast<size_t>(index)];
    SceneFileReport::Node rec;
    rec.object = &go;
    rec.path = path;

    // The extras are the document's own: component entries move on into the report.
    json none = json::object();
    // Extras of the wrong kind are reported and then replaced by an empty object, so the node
    // still gets its mesh and its place in the report.
    json* extras = &n.extras;
    if (!extras->is_null() && !extras->is_object()) {
        Fail(NodeWhere(path), "extras must be an object, got " + Describe(*extras));
        extras = &none;
    }
    if (extras->is_null()) extras = &none;
    // The JSON library keeps an object's keys in alphabetical order, not the file's. "active" is
    // therefore applied before "components", and "layer" and "tag" after them.
    for (auto& [key, value] : extras->items()) {
        if (key == "tag") {
            if (value.is_string() && !value.get<std::string>().empty())
                go.tag = value.get<std::string>();
            else
                Fail(NodeWhere(path), "tag: expected a name, got " + Describe(value));
        } else if (key == "layer") {
            // Stays -1, and so fails the range test, for a value that is neither a string nor a
            // whole number.
            int layer = -1;
            if (value.is_string()) layer = Layers::NameToLayer(value.get<std::string>());
            if (value.is_number_integer()) layer = value.get<int>();
            if (layer < 0 || layer > 31)
                Fail(NodeWhere(path), "layer: expected a layer name or 0..31, got " + Describe(value));
            else
                go.layer = layer;
        } else if (key == "active") {
            if (value.is_boolean())
                go.SetActive(value.get<bool>());
            else
                Fail(NodeWhere(path), "active: expected true or false, got " + Describe(value));
        } else if (key == "components") {
            if (!value.is_array())
                Fail(NodeWhere(path), "components: expected a list, got " + Describe(value));
            else
                ReadComponents(go, n, path, value, rec.entries);
        } else {
            NoteUnknownField("extras", key, path);
        }
    }
    // The renderer is added after the components from the file. A skin on a node without a mesh
    // has no effect.
    if (n.mesh >= 0 && n.skin >= 0)
        ReadSkin(go, n.mesh, n.skin, path);
    else if (n.mesh >= 0)
        ReadMesh(go, n.mesh, path);
    // Entries come in node index order, and a node outside the scene's tree gets none.
    report_.nodes.push_back(std::move(rec));
}

void Loader::ReadComponents(GameObject& go, const gltf::Node& node, const std::string& path, json& list,
                            std::vector<SceneFileReport::Entry>& entries) {
    for (size_t i = 0; i < list.size(); ++i) {
        json& e = list[i];
        // Names the entry by its position, since its type may be the very thing that is missing.
        std::string where = NodeWhere(path) + ": component " + std::to_string(i);
        if (!e.is_object() || !e.contains("type") || !e["type"].is_string() ||
            e["type"].get<std::string>().empty()) {
            Fail(where, "expected {\"type\": name, ...}, got " + Describe(e));
            continue;
        }
        std::string type = e["type"].get<std::string>();
        // Take and ReportUnused would pass over a "fields" that is no object, so its content would
        // vanish without a message.
        if (auto f = e.find("fields"); f != e.end() && !f->is_object()) {
            Fail(where + " (" + type + ")", "fields: expected an object, got " + Describe(*f));
            continue;
        }
        // The entry as written goes to the report once it has been read: its fields beside
        // "type", those under "fields" among them.
        auto record = [&](bool created) {
            SceneFileReport::Entry entry;
            entry.type = type;
            entry.created = created;
            // Empties the entry in the document, so recording has to be the last thing done with
            // it.
            entry.fields = std::move(e);
            entry.fields.erase("type");
            if (auto f = entry.fields.find("fields"); f != entry.fields.end()) {
                // Moved out first, because the erase below destroys the object it lies in.
                json inner = std::move(*f);
                entry.fields.erase("fields");
                // Overwrites a key of the same name beside "type", the same preference that Take
                // has. "enabled" stays among the recorded fields.
                for (auto& [k, v] : inner.items())
                    entry.fields[k] = std::move(v);
            }
            entries.push_back(std::move(entry));
        };
        if (type == "Transform") {
            Fail(where, "the transform comes from the node's translation, rotation and scale");
            continue;
        }
        // Checked before the component is created, so a refused entry leaves nothing on the
        // object.
        if (auto it = e.find("enabled"); it != e.end() && !it->is_boolean()) {
            Fail(NodeWhere(path) + ": " + type + ".enabled", "expected true or false, got " + Describe(*it));
            continue;
        }
        // An unknown type is no error at this point: it is counted, remembered for this object so
        // that references to it stay quiet, and recorded as not created.
        std::unique_ptr<Component> c = ComponentRegistry::Create(type);
        if (!c) {
            auto& u = unknownTypes_[type];
            if (u.count++ == 0) u.first = "node \"" + path + "\"";
            skippedOn_[&go].insert(type);
            record(false);
            continue;
        }
        // The object takes ownership; the plain pointer is what remains for setting fields and for
        // the collider list.
        Component* raw = go.AddComponent(std::move(c));
        FieldReader reader(*this, path, type, e);
        raw->VisitFields(reader);
        reader.ReportUnused();
        // Applied after the fields, so that a component that reacts to being switched sees its
        // final values.
        if (auto it = e.find("enabled"); it != e.end()) raw->SetEnabled(it->get<bool>());
        // A collider that names no mesh of its own gets the node's. It is only queued here; Build
        // hands the mesh over after the references are resolved.
        if (type == "MeshCollider" && !e.contains("mesh")) {
            if (node.mesh >= 0) {
                meshColliders_.push_back({raw, node.mesh});
                meshColliderPaths_.push_back(path);
            } else {
                Fail(NodeWhere(path) + ": MeshCollider", "the node has no mesh to collide with");
            }
        }
        record(true);
    }
}

// Copies elements as raw bytes, so T must consist of plain floats in the file's order, such as
// Vector3 for 3 components. On false an error is recorded and `out` is unchanged.
template <class T>
bool Loader::ReadAccessor(int accessorIndex, int components, std::vector<T>& out, const std::string& where) {
    // Limits T to sizes of 1, 2, 3, 4 or 16 floats. It does not compare T with `components`; the
    // caller has to pass a matching pair.
    static_assert(sizeof(T) == sizeof(float) * 2 || sizeof(T) == sizeof(float) * 3 ||
                  sizeof(T) == sizeof(float) * 4 || sizeof(T) == sizeof(float) ||
                  sizeof(T) == sizeof(float) * 16);
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size())) {
        Fail(where, "accessor " + std::to_string(accessorIndex) + " does not exist");
        return false;
    }
    const auto& a = model_.accessors[static_cast<size_t>(accessorIndex)];
    using gltf::AccessorType;
    // Any count other than 1 to 4 is taken as a 4 by 4 matrix; callers pass 16 for that.
    AccessorType want = components == 1   ? AccessorType::Scalar
                        : components == 2 ? AccessorType::Vec2
                        : components == 3 ? AccessorType::Vec3
                        : components == 4 ? AccessorType::Vec4
                                          : AccessorType::Mat4;
    if (a.componentType != gltf::kFloat || a.type != want) {
        Fail(where, "accessor " + std::to_string(accessorIndex) + " must hold " + std::to_string(components) +
                        " floats per element");
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model_.bufferViews.size())) {
        Fail(where, "accessor " + std::to_string(accessorIndex) + " has no buffer view");
        return false;
    }
    const auto& bv = model_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(model_.buffers.size())) {
        Fail(where, "buffer view " + std::to_string(a.bufferView) + " has no buffer");
        return false;
    }
    const auto& buf = model_.buffers[static_cast<size_t>(bv.buffer)].data;
    size_t elem = sizeof(float) * static_cast<size_t>(components);
    // A stride of 0 means packed elements, so the step is then the element's own size.
    size_t stride = bv.byteStride ? bv.byteStride : elem;
    size_t start = bv.byteOffset + a.byteOffset;
    // The last element needs its own size and not a full stride: 10 elements of 12 bytes at a
    // stride of 32 end 9 * 32 + 12 = 300 bytes after the start.
    size_t end = a.count ? start + stride * (a.count - 1) + elem : start;
    if (stride < elem || end > bv.byteOffset + bv.byteLength || bv.byteOffset + bv.byteLength > buf.size()) {
        Fail(where, "accessor " + std::to_string(accessorIndex) + " reaches past the end of its buffer");
        return false;
    }
    // Elements are appended, so the lists a mesh has read before stay in front.
    const size_t at = out.size();
    out.resize(at + a.count);
    // Packed data goes over in one copy; interleaved data is picked out element by element.
    if (stride == sizeof(T) && elem == sizeof(T)) {
        // With no elements &out[at] would point past the end, so the copy is skipped.
        if (a.count) std::memcpy(&out[at], buf.data() + start, a.count * elem);
    } else {
        for (size_t i = 0; i < a.count; ++i)
            std::memcpy(&out[at + i], buf.data() + start + i * stride, elem);
    }
    return true;
}

bool Loader::ReadIndices(int accessorIndex, std::vector<std::uint32_t>& out, const std::string& where,
                         int components) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size())) {
        Fail(where, "index accessor " + std::to_string(accessorIndex) + " does not exist");
        return false;
    }
    const auto& a = model_.accessors[static_cast<size_t>(accessorIndex)];
    // Zero marks a component type that is not an unsigned whole number; it is refused below.
    size_t elem = a.componentType == gltf::kUnsignedByte    ? 1
                  : a.componentType == gltf::kUnsignedShort ? 2
                  : a.componentType == gltf::kUnsignedInt   ? 4
                                                            : 0;
    // Called with 1 component for triangle indices and 4 for joints; these are the two layouts it
    // knows.
    const auto type = components == 4 ? gltf::AccessorType::Vec4 : gltf::AccessorType::Scalar;
    const size_t n = static_cast<size_t>(components);
    if (!elem || a.type != type || a.bufferView < 0 ||
        a.bufferView >= static_cast<int>(model_.bufferViews.size())) {
        Fail(where, "index accessor " + std::to_string(accessorIndex) + " must hold unsigned whole numbers");
        return false;
    }
    const auto& bv = model_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(model_.buffers.size())) {
        Fail(where, "buffer view " + std::to_string(a.bufferView) + " has no buffer");
        return false;
    }
    const auto& buf = model_.buffers[static_cast<size_t>(bv.buffer)].data;
    size_t stride = bv.byteStride ? bv.byteStride : elem * n;
    size_t start = bv.byteOffset + a.byteOffset;
    size_t end = a.count ? start + stride * (a.count - 1) + elem * n : start;
    if (stride < elem * n || end > bv.byteOffset + bv.byteLength ||
        bv.byteOffset + bv.byteLength > buf.size()) {
        Fail(where,
             "index accessor " + std::to_string(accessorIndex) + " reaches past the end of its buffer");
        return false;
    }
    const size_t at = out.size();
    // The result is flat: component c of element i lies at i * n + c after `at`. The joints of
    // vertex 2 are thus values 8 to 11.
    out.resize(at + a.count * n);
    for (size_t i = 0; i < a.count; ++i) {
        for (size_t c = 0; c < n; ++c) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(buf.data()) + start + i * stride + c * elem;
            std::uint32_t& o = out[at + i * n + c];
            if (elem == 1) o = p[0];
            if (elem == 2) {
                // Copied by memcpy because the data may lie at an address that is not aligned for
                // the type.
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                o = v;
            }
            if (elem == 4) std::memcpy(&o, p, 4);
        }
    }
    return true;
}

std::shared_ptr<const SceneMaterial> Loader::MaterialOf(int index) {
    // No material, or an index that does not exist, gives null and no error; the primitive is then
    // handed on without a material.
    if (index < 0 || index >= static_cast<int>(model_.materials.size())) return nullptr;
    // All users of an index get the same pointer. HandOver.cpp makes one engine material per
    // pointer, so this cache is what lets renderers share it.
    if (auto it = materials_.find(index); it != materials_.end()) return it->second;
    const auto& m = model_.materials[static_cast<size_t>(index)];
    auto out = std::make_shared<SceneMaterial>();
    out->name = m.name;
    out->baseColor = {float(m.baseColorFactor[0]), float(m.baseColorFactor[1]), float(m.baseColorFactor[2]),
                      float(m.baseColorFactor[3])};
    out->roughness = float(m.roughnessFactor);
    out->metallic = float(m.metallicFactor);
    out->emissive = {float(m.emissiveFactor[0]), float(m.emissiveFactor[1]), float(m.emissiveFactor[2]), 1};
    int tex = m.baseColorTexture;
    if (tex >= 0 && tex < static_cast<int>(model_.textures.size())) {
        int img = model_.textures[static_cast<size_t>(tex)].source;
        if (img >= 0 && img < static_cast<int>(model_.images.size())) {
            // "../textures/wood.png" -> asset "textures/wood"
            std::filesystem::path uri(model_.images[static_cast<size_t>(img)].uri);
            std::string dir = uri.parent_path().filename().string();
            // Keeps just the last folder: "a/b/wood.png" gives "b/wood". An image beside the scene
            // file or directly above it, such as "../wood.png", gives "wood".
            out->baseColorTexture = (dir.empty() || dir == ".." ? "" : dir + "/") + uri.stem().string();
        }
    }
    materials_[index] = out;
    return out;
}

std::shared_ptr<SceneMesh> Loader::MeshOf(int index, const std::string& path) {
    // The cached mesh may have lost its arrays to ReadMesh, but only after the last use that
    // CountMeshUses counted.
    if (auto it = meshes_.find(index); it != meshes_.end()) return it->second;
    std::string where = NodeWhere(path) + ": mesh " + std::to_string(index);
    if (index < 0 || index >= static_cast<int>(model_.meshes.size())) {
        Fail(where, "does not exist");
        return nullptr;
    }
    const auto& m = model_.meshes[static_cast<size_t>(index)];
    auto out = std::make_shared<SceneMesh>();
    out->name = m.name;
    // Every triangle list's vertices go one after the other into the mesh's arrays.
    bool allNormals = true, allUvs = true, anyJoints = false;
    // Gives vertices without joints to bone 0 at full weight. resize fills new places only, so
    // joints already read are kept.
    auto padJoints = [&](size_t upTo) {
        out->joints.resize(upTo, {0, 0, 0, 0});
        out->weights.resize(upTo, {1, 0, 0, 0});
    };
    for (const auto& p : m.primitives) {
        // Points, lines, strips and fans are left out without a message.
        if (p.mode != gltf::kTriangles) continue;
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) {
            Fail(where, "a primitive has no POSITION");
            return nullptr;
        }
        // The number of vertices from earlier lists: the offset of this list in all the arrays and
        // of its indices.
        const size_t first = out->positions.size();
        if (!ReadAccessor(pos->second, 3, out->positions, where)) return nullptr;
        const size_t count = out->positions.size() - first;
        // An attribute of the list: all its vertices', or none (then the mesh goes without).
        auto attribute = [&](const char* name, int components, auto& list, bool& all) {
            const size_t before = list.size();
            if (auto it = p.attributes.find(name); it != p.attributes.end())
                if (!ReadAccessor(it->second, components, list, where)) return false;
            const size_t got = list.size() - before;
            if (got && got != count) {
                Fail(where, "attributes of a primitive differ in length");
                return false;
            }
            // One list without the attribute takes it from the whole mesh, because the array must
            // stay parallel to the positions.
            if (!got && count) all = false;
            return true;
        };
        if (!attribute("NORMAL", 3, out->normals, allNormals) ||
            !attribute("TEXCOORD_0", 2, out->uvs, allUvs))
            return nullptr;
        if (auto j = p.attributes.find("JOINTS_0"); j != p.attributes.end()) {
            // On the first list with joints the vertices of the earlier lists are padded, so this
            // list's joints and weights begin at `first`.
            if (!anyJoints) padJoints(first);
            anyJoints = true;
            std::vector<std::uint32_t> flat;
            if (!ReadIndices(j->second, flat, where, 4)) return nullptr;
            // Joints are stored in 16 bits, while the file may give them in 32; a larger one would
            // be cut to a wrong bone.
            for (auto b : flat)
                if (b > 0xffff) {
                    Fail(where, "a joint index is larger than 65535");
                    return nullptr;
                }
            auto w = p.attributes.find("WEIGHTS_0");
            if (w == p.attributes.end()) {
                Fail(where, "a primitive has JOINTS_0 but no WEIGHTS_0");
                return nullptr;
            }
            if (!ReadAccessor(w->second, 4, out->weights, where)) return nullptr;
            // `flat` holds four numbers per vertex. The weights are compared with the running
            // total, as they were appended to the mesh's array directly.
            if (flat.size() / 4 != count || out->weights.size() != first + count) {
                Fail(where, "attributes of a primitive differ in length");
                return nullptr;
            }
            out->joints.resize(first + count);
            for (size_t i = 0; i < count; ++i)
                for (size_t c = 0; c < 4; ++c)
                    out->joints[first + i][c] = static_cast<std::uint16_t>(flat[i * 4 + c]);
        } else if (anyJoints) {
            padJoints(first + count);
        }
        SceneMesh::Primitive prim;
        prim.firstIndex = static_cast<std::uint32_t>(out->indices.size());
        if (p.indices >= 0) {
            if (!ReadIndices(p.indices, out->indices, where)) return nullptr;
        } else {
            // Without indices each run of three vertices is a triangle. They count from 0 here and
            // are shifted below like indices from the file.
            for (size_t i = 0; i < count; ++i)
                out->indices.push_back(static_cast<std::uint32_t>(i));
        }
        prim.indexCount = static_cast<std::uint32_t>(out->indices.size() - prim.firstIndex);
        if (prim.indexCount % 3) {
            Fail(where, "index count is not a multiple of 3");
            return nullptr;
        }
        // The list's indices count from its own first vertex; the mesh's from the mesh's first.
        auto* idx = out->indices.data() + prim.firstIndex;
        for (size_t i = 0; i < prim.indexCount; ++i) {
            // Tested before the shift, against this list's own vertices; afterwards a bad index
            // could land on a vertex of another list. In a list that starts at vertex 24, index 3
            // becomes 27.
            if (idx[i] >= count) {
                Fail(where, "an index points past the last vertex");
                return nullptr;
            }
            idx[i] += static_cast<std::uint32_t>(first);
        }
        // glTF triangles wind counter-clockwise and the engine's clockwise. Swapping the last two
        // corners turns 0 1 2 into 0 2 1.
        for (size_t i = 0; i + 2 < prim.indexCount; i += 3)
            std::swap(idx[i + 1], idx[i + 2]);
        prim.material = MaterialOf(p.material);
        out->primitives.push_back(std::move(prim));
    }
    // Part of the lists may have added normals. A half-filled array would not match the positions,
    // so it is emptied; FillRenderer then calculates normals anew.
    if (!allNormals) out->normals.clear();
    if (!allUvs) out->uvs.clear();
    for (size_t i = 0; i < out->positions.size(); ++i) {
        Vector3& v = out->positions[i];
        v = Mirror(v);
        // Taken after mirroring, so the bounds are in engine space. The first vertex starts them,
        // as a box begun at zero would always include the origin.
        out->boundsMin = i == 0 ? v : Vector3::Min(out->boundsMin, v);
        out->boundsMax = i == 0 ? v : Vector3::Max(out->boundsMax, v);
    }
    for (auto& v : out->normals)
        v = Mirror(v);
    // Stored once complete, so a mesh that failed is read again, and reported again, for each of
    // its users.
    meshes_[index] = out;
    return out;
}

void Loader::CountMeshUses() {
    // Counted generously (a collider entry that fails still counts): a mesh is only ever taken
    // by the last of its users.
    meshUses_.assign(model_.meshes.size(), 0);
    // Covers all nodes of the document, even those outside the scene. Such a node keeps the count
    // above zero, which costs a copy but loses nothing.
    for (const gltf::Node& n : model_.nodes) {
        if (n.mesh < 0 || n.mesh >= static_cast<int>(meshUses_.size())) continue;
        ++meshUses_[static_cast<size_t>(n.mesh)];
        if (!n.extras.is_object()) continue;
        auto list = n.extras.find("components");
        if (list == n.extras.end() || !list->is_array()) continue;
        for (const json& e : *list)
            if (e.is_object() && e.value("type", json()) == "MeshCollider")
                ++meshUses_[static_cast<size_t>(n.mesh)];
    }
}

void Loader::ReadMesh(GameObject& go, int meshIndex, const std::string& path) {
    auto mesh = MeshOf(meshIndex, path);
    if (!mesh) return;
    auto& uses = meshUses_[static_cast<size_t>(meshIndex)];
    // Only plain renderers count down here. Colliders and skinned meshes do not, so a mesh they
    // share never reaches zero and is copied: a count of 2 for a node and its collider goes to 1.
    if (--uses == 0)
        HandOverMesh(go, std::move(*mesh));
    else
        HandOverMesh(go, mesh);
}

void Loader::ReadSkin(GameObject& go, int meshIndex, int skinIndex, const std::string& path) {
    std::string where = NodeWhere(path) + ": skin " + std::to_string(skinIndex);
    // The caller has made sure that the index is not negative.
    if (skinIndex >= static_cast<int>(model_.skins.size())) {
        Fail(where, "does not exist");
        return;
    }
    const auto& skin = model_.skins[static_cast<size_t>(skinIndex)];
    auto mesh = MeshOf(meshIndex, path);
    if (!mesh) return;
    // An empty skin would leave the vertices nothing to follow, and the renderer has a fixed upper
    // limit of bones.
    if (skin.joints.empty() || skin.joints.size() > static_cast<size_t>(SkinnedMeshRenderer::kMaxBones)) {
        Fail(where, "needs 1 to " + std::to_string(SkinnedMeshRenderer::kMaxBones) + " joints, has " +
                        std::to_string(skin.joints.size()));
        return;
    }
    SceneSkin out;
    // Joints may be any nodes of the scene, before or after this one, since the whole tree was
    // created first.
    for (int j : skin.joints) {
        if (j < 0 || j >= static_cast<int>(objects_.size()) || !objects_[static_cast<size_t>(j)]) {
            Fail(where, "a joint names a node that is not in the scene");
            return;
        }
        out.bones.push_back(objects_[static_cast<size_t>(j)]);
    }
    std::vector<std::array<float, 16>> ibm;
    if (skin.inverseBindMatrices >= 0) {
        if (!ReadAccessor(skin.inverseBindMatrices, 16, ibm, where)) return;
        if (ibm.size() != skin.joints.size()) {
            Fail(where, "has " + std::to_string(ibm.size()) + " inverse bind matrices for " +
                            std::to_string(skin.joints.size()) + " joints");
            return;
        }
    } else {
        // Without matrices in the file each bone gets the identity, as glTF lays down.
        ibm.assign(skin.joints.size(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    }
    // The sign changes where either the row or the column is 2, but not both. m[14], the z
    // translation in column 3 and row 2, is flipped; m[10], in column 2 and row 2, is not.
    for (auto& m : ibm) {
        for (float f : m)
            if (!std::isfinite(f)) {
                Fail(where, "an inverse bind matrix is not a finite number");
                return;
            }
        // The file is mirrored along z: the same transform here is S m S with S = diag(1, 1, -1, 1).
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if ((c == 2) != (r == 2))
                    m[static_cast<size_t>(c * 4 + r)] = -m[static_cast<size_t>(c * 4 + r)];
    }
    out.bindposes = std::move(ibm);
    // Vertices index the skin's bones, and the same mesh may be used with another skin of fewer
    // bones, so this is checked per skin.
    for (const auto& j : mesh->joints)
        for (std::uint16_t b : j)
            if (b >= out.bones.size()) {
                Fail(where,
                     "a vertex names joint " + std::to_string(b) + " of " + std::to_string(out.bones.size()));
                return;
            }
    // The mesh is passed as shared and its use count is left alone, so its arrays are copied and
    // stay available to others.
    HandOverSkinnedMesh(go, mesh, out);
}

void Loader::ReadAnimations() {
    for (size_t ai = 0; ai < model_.animations.size(); ++ai) {
        const auto& a = model_.animations[ai];
        std::string where = "animation \"" + (a.name.empty() ? std::to_string(ai) : a.name) + "\"";
        auto clip = std::make_shared<SceneClip>();
        clip->name = a.name;
        // Components find a clip in the asset cache by its name, so one without a name could not
        // be reached.
        if (clip->name.empty()) {
            Fail(where, "an animation needs a name to be referenced by");
            continue;
        }
        bool ok = true;
        for (const auto& ch : a.channels) {
            // A target must be a node of the loaded scene; one that is merely in the document has
            // no object to move.
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size()) || ch.targetNode < 0 ||
                ch.targetNode >= static_cast<int>(objects_.size()) ||
                !objects_[static_cast<size_t>(ch.targetNode)]) {
                Fail(where, "a channel names a missing sampler or node");
                ok = false;
                break;
            }
            const auto& s = a.samplers[static_cast<size_t>(ch.sampler)];
            SceneClip::Channel c;
            c.target = objects_[static_cast<size_t>(ch.targetNode)];
            c.targetPath = paths_[static_cast<size_t>(ch.targetNode)];
            c.step = s.interpolation == "STEP";
            if (s.interpolation == "CUBICSPLINE") {
                Fail(where, "cubic spline keys are not supported; use LINEAR or STEP");
                ok = false;
                break;
            }
            if (!ReadAccessor(s.input, 1, c.times, where)) {
                ok = false;
                break;
            }
            if (ch.targetPath == "rotation") {
                c.path = SceneClip::Path::Rotation;
                std::vector<Quaternion> q;
                if (!ReadAccessor(s.output, 4, q, where)) {
                    ok = false;
                    break;
                }
                // Given the same treatment as a node's own rotation in ReadPose, so that keys and
                // resting pose agree.
                for (auto& r : q)
                    r = Mirror(r.Normalized());
                c.rotations = std::move(q);
            } else if (ch.targetPath == "translation" || ch.targetPath == "scale") {
                c.path = ch.targetPath == "scale" ? SceneClip::Path::Scale : SceneClip::Path::Translation;
                if (!ReadAccessor(s.output, 3, c.vectors, where)) {
                    ok = false;
                    break;
                }
                // Translations are mirrored and scales are not, as for the node's own pose.
                if (c.path == SceneClip::Path::Translation)
                    for (auto& v : c.vectors)
                        v = Mirror(v);
            } else {
                continue;  // morph weights: not used by the game
            }
            // One value per key time is required. Refusing an empty channel also makes the back()
            // below valid.
            size_t keys = c.path == SceneClip::Path::Rotation ? c.rotations.size() : c.vectors.size();
            if (keys != c.times.size() || c.times.empty()) {
                Fail(where, "a channel has " + std::to_string(c.times.size()) + " times but " +
                                std::to_string(keys) + " values");
                ok = false;
                break;
            }
            // Equal times are allowed. The negated test turns down NaN next to another key as
            // well.
            for (size_t i = 1; i < c.times.size(); ++i)
                if (!(c.times[i] >= c.times[i - 1])) {
                    Fail(where, "key times must not decrease");
                    ok = false;
                    break;
                }
            // The break above left just the loop over the times; this one leaves the channels.
            if (!ok) break;
            // Times do not decrease, so a channel's last key is its end, and the clip lasts as
            // long as its longest channel.
            clip->length = std::max(clip->length, c.times.back());
            clip->channels.push_back(std::move(c));
        }
        // One bad channel withholds the whole clip. A clip whose channels were all passed over is
        // still handed on, with length 0.
        if (ok) HandOverClip(clip);
    }
}

// ---- Registration -----------------------------------------------------------------------------

struct Reports {
    // Keyed by address, so an entry must go when its scene does: a new scene could be given the
    // same address.
    std::map<const Scene*, std::shared_ptr<SceneFileReport>> byScene;
};
Reports& reports() {
    // Never destroyed: an engine that outlives the statics (one kept in a static itself) still
    // unloads its scene through it at exit.
    static Reports* r = new Reports;
    return *r;
}

/// Forgets the report of a scene when it goes away.
class SceneFileModule final : public EngineModule {
public:
    // Clears what is left when the engine's module goes away, since the map itself outlives
    // engines.
    ~SceneFileModule() override { reports().byScene.clear(); }
    const char* name() const override { return "scene-files"; }
    void OnSceneUnloading(Scene& s) override { reports().byScene.erase(&s); }
};

std::string DisplayName(const std::string& path) {
    // Messages name the file as the content knows it: "scenes/Level1.gltf" under the asset root.
    std::string root = Assets::Root();
    // The slash is part of the comparison, so a root "assets" does not match a folder "assets2". A
    // path outside the root is shown unchanged.
    if (path.rfind(root + "/", 0) == 0) return path.substr(root.size() + 1);
    return path;
}

// Runs while static objects are initialised. The value matters only as a way to have the
// registration done.
const bool kRegistered = [] {
    SceneManager::SetFileLoader([](Scene& scene, const std::string& path, std::string& error) {
        auto report = std::make_shared<SceneFileReport>();
        bool ok = LoadSceneFile(scene, path, error, report.get());
        for (auto& w : report->warnings)
            Log::Warning(w);
        // A scene to be played holds nothing this build does not know: a game older than its
        // content, or a misspelt type, would otherwise start a level with parts of it missing.
        if (ok && (!report->unknownTypes.empty() || !report->unknownFields.empty())) {
            // Objects have been made by now, yet the load is reported as failed. CheckSceneFile
            // calls LoadSceneFile directly and so does not pass this test; it lists the same items
            // as problems.
            error = report->file +
                    ": not started, this build of the game does not know all of it (rebuild "
                    "the game or mend the file):";
            for (auto& t : report->unknownTypes)
                error += " component type " + t + ";";
            for (auto& f : report->unknownFields)
                error += " field " + f + ";";
            // Removes the last semicolon. At least one list had an item, so the text does end in
            // one.
            error.pop_back();
            ok = false;
        }
        // Kept only for a scene that was accepted; ActiveSceneReport reads it from here.
        if (ok) reports().byScene[&scene] = report;
        return ok;
    });
    // The module brings the unload hook that removes a scene's report again.
    EngineModules::Register("scene-files", 5, [](Engine&) { return std::make_unique<SceneFileModule>(); });
    return true;
}();

}  // namespace

bool LoadSceneFile(Scene& scene, const std::string& path, std::string& error, SceneFileReport* report) {
    SceneFileReport local;
    // Without a report from the caller a local one collects the messages and is dropped at the
    // end, along with any warnings.
    SceneFileReport& r = report ? *report : local;
    r.file = DisplayName(path);
    Loader loader(scene, r.file, r);
    // On false or an exception the objects made so far are not removed here; that is left to the
    // caller.
    try {
        return loader.Run(path, error);
    } catch (const std::exception& e) {
        // The JSON layer throws on values it cannot represent; such a file is damaged.
        error = r.file + ": damaged scene file: " + e.what();
        return false;
    }
}

bool LoadSceneData(Scene& scene, const std::string& name, std::string_view bytes, bool binary,
                   const std::string& baseDir, std::string& error, SceneFileReport* report) {
    SceneFileReport local;
    SceneFileReport& r = report ? *report : local;
    // The name is used in messages as given; it need not be a path.
    r.file = name;
    Loader loader(scene, r.file, r);
    try {
        // Build runs only on a document that was read whole; otherwise the error from Parse
        // stands.
        return loader.Parse(bytes, binary, baseDir, error) && loader.Build(error);
    } catch (const std::exception& e) {
        error = r.file + ": damaged scene file: " + e.what();
        return false;
    }
}

// Null without an engine, and also when the active scene did not come through the file loader
// registered above. The pointer is good until that scene unloads.
const SceneFileReport* ActiveSceneReport() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto it = reports().byScene.find(&e->scenes().active());
    return it == reports().byScene.end() ? nullptr : it->second.get();
}

}  // namespace nyx
