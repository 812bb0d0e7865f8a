/*
 * Loads scene files in a headless engine and gathers what is wrong with them. CheckSceneFile loads
 * a file through a builder it registers for the purpose, sorts the loader's report into problems
 * and notes, and stops there if the load failed. Otherwise it makes a SceneCheckContext, which
 * indexes the report, and runs the reference walk and then the checks registered under the file's
 * stem. The context borrows both the report and the result, so they must outlive it. The
 * command-line tool does this with a new engine per file and turns the problem count into its exit
 * code.
 */
#include "platform/scene/SceneCheck.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unistd.h>

#include "platform/app/AppTools.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/scene/SceneAssets.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {

using json = nlohmann::json;

// A static inside the function exists as soon as the first registrar calls it, whatever order the
// source files' static objects are initialised in.
std::map<std::string, std::vector<SceneCheck>>& Registered() {
    static std::map<std::string, std::vector<SceneCheck>> checks;  // by scene name
    return checks;
}

// Returns a copy, or an empty value when the key is absent. Unlike operator[] this works on a
// const map and adds no key.
template <class M>
auto Lookup(const M& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? typename M::mapped_type{} : it->second;
}

// Judges names by their prefix: "textures/wood" must exist as textures/wood.png under the asset
// root. Strings without a listed prefix pass, since an ordinary text field may hold anything.
bool AssetExists(const std::string& s) {
    static const std::map<std::string, std::string> kExt{{"sounds/", ".ogg"}, {"textures/", ".png"}};
    for (auto& [prefix, ext] : kExt)
        if (s.rfind(prefix, 0) == 0) return Files::Exists(Assets::Root() + "/" + s + ext);
    // Clips have no file of their own here. Loading the scene puts its clips into the asset cache,
    // so this lookup must come after the load.
    if (s.rfind("clips/", 0) == 0) {
        std::string err;
        return Assets::Load(SceneClipAsset::kKind, s, err) != nullptr;
    }
    return true;
}

/// Every "/path" string must name a node; every asset name must name a file or a clip.
void Walk(SceneCheckContext& ctx, const SceneFileReport::Node& n, const SceneFileReport::Entry& e,
          const json& j, const std::string& field) {
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            // At the top level `field` is still the bare type, and the key is added to it. Deeper
            // levels keep the name they were given, so a problem names the component's field and
            // not a key inside it.
            std::string f = field == e.type ? e.type + "." + k : field;
            // A "target" may also be a bare node name, provided it is unique. A failed one is
            // reported here and not walked, which saves it a second message as a plain string. An
            // empty target counts as failed.
            if (k == "target" && v.is_string() && !ctx.Resolve(v.get<std::string>()))
                ctx.Problem("\"" + n.path + "\": " + f + " names no single node: \"" + v.get<std::string>() +
                            "\"");
            else
                Walk(ctx, n, e, v, f);
        }
    } else if (j.is_array()) {
        for (auto& v : j)
            Walk(ctx, n, e, v, field);
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // A leading slash marks a node path in whatever field it stands.
        if (!s.empty() && s.front() == '/' && !ctx.report().FindNode(s))
            ctx.Problem("\"" + n.path + "\": " + field + " names no node: \"" + s + "\"");
        if (!AssetExists(s))
            ctx.Problem("\"" + n.path + "\": " + field + " names a missing asset: \"" + s + "\"");
    }
}

// Passing the type as the field name is how Walk recognises the top level of an entry.
void References(SceneCheckContext& ctx) {
    for (auto& n : ctx.report().nodes)
        for (auto& e : n.entries)
            Walk(ctx, n, e, e.fields, e.type);
}

constexpr const char* kCheckSceneName = "scene check";

}  // namespace

// ---- The context ------------------------------------------------------------------------------

SceneCheckContext::SceneCheckContext(const SceneFileReport& report, std::string sceneDir,
                                     SceneCheckResult& out)
    : r_(report), dir_(std::move(sceneDir)), out_(out), geo_(report) {
    // The indexes hold pointers into the report's vectors, so the report must not grow while the
    // context lives. A node whose object is null is missing from the name and tag lookups but
    // keeps its entries in byType_.
    for (auto& n : r_.nodes) {
        if (const GameObject* go = n.object.get()) {
            byName_[go->name].push_back(&n);
            byTag_[go->tag].push_back(&n);
        }
        for (auto& e : n.entries)
            byType_[e.type].push_back({&n, &e});
    }
}

void SceneCheckContext::Problem(const std::string& what) {
    out_.problems.push_back(r_.file + ": " + what);
}
void SceneCheckContext::Note(const std::string& what) {
    out_.notes.push_back(r_.file + ": " + what);
}

std::vector<const SceneCheckContext::Node*> SceneCheckContext::Named(const std::string& name) const {
    return Lookup(byName_, name);
}
std::vector<const SceneCheckContext::Node*> SceneCheckContext::Tagged(const std::string& tag) const {
    return Lookup(byTag_, tag);
}
std::vector<std::pair<const SceneCheckContext::Node*, const SceneCheckContext::Entry*>>
SceneCheckContext::OfType(const std::string& type) const {
    return Lookup(byType_, type);
}

// Gives the first entry of the type; a second one on the same node is not seen.
const SceneCheckContext::Entry* SceneCheckContext::EntryOf(const Node& n, const std::string& type) {
    for (auto& e : n.entries)
        if (e.type == type) return &e;
    return nullptr;
}

const SceneCheckContext::Node* SceneCheckContext::Resolve(const std::string& ref) const {
    if (ref.empty()) return nullptr;
    if (ref.front() == '/') return r_.FindNode(ref);
    auto v = Named(ref);
    // A name shared by several nodes gives null, just as an unknown one does.
    return v.size() == 1 ? v.front() : nullptr;
}

const SceneCheckContext::Node* SceneCheckContext::RequireNamed(const Need& need) {
    auto v = Named(need.name);
    if (v.empty()) {
        Problem(std::string("no object named \"") + need.name + "\"");
        return nullptr;
    }
    if (v.size() > 1) {
        Problem(std::string("\"") + need.name + "\" names " + std::to_string(v.size()) +
                " objects; the game finds it by name");
        return nullptr;
    }
    // Missing entries or a wrong tag are reported, yet the node is still returned so that the
    // caller can check more of it. Null means missing or ambiguous.
    RequireEntries(*v.front(), need.types);
    if (need.tag && v.front()->object && v.front()->object->tag != need.tag)
        Problem("\"" + v.front()->path + "\" must be tagged \"" + need.tag + "\"");
    return v.front();
}

void SceneCheckContext::RequireTagged(const char* tag, const std::vector<const char*>& types, bool single) {
    auto v = Tagged(tag);
    if (v.empty()) return Problem(std::string("no object tagged \"") + tag + "\"");
    if (single && v.size() > 1)
        Problem(std::string("\"") + tag + "\" tags " + std::to_string(v.size()) +
                " objects; the game expects one");
    // Runs even after the complaint about too many objects, so all of them are checked for their
    // entries.
    for (auto* n : v)
        RequireEntries(*n, types);
}

void SceneCheckContext::RequireEntries(const Node& n, const std::vector<const char*>& types) {
    for (const char* t : types)
        if (!EntryOf(n, t)) Problem("\"" + n.path + "\" needs a " + t);
}

void SceneCheckContext::RequireType(const char* type, size_t atLeast) {
    // Counts entries, not nodes: two on one node count as two.
    size_t n = OfType(type).size();
    if (n < atLeast)
        Problem("needs at least " + std::to_string(atLeast) + " " + type + (atLeast > 1 ? "s" : "") +
                ", has " + std::to_string(n));
}

void SceneCheckContext::RequireSet(const Node& n, const Entry& e, const std::vector<const char*>& fields) {
    for (const char* f : fields) {
        auto it = e.fields.find(f);
        // Zero and false count as set; a missing key, null, "" and [] do not.
        bool set = it != e.fields.end() && !it->is_null() &&
                   !(it->is_string() && it->get<std::string>().empty()) && !(it->is_array() && it->empty());
        if (!set) Problem("\"" + n.path + "\": " + e.type + "." + f + " must be set");
    }
}

bool SceneCheckContext::FloorAt(float x, float fromY, float z, float& floorY, float depth) const {
    // A hit at distance 0 or less is not taken as a floor. On false `floorY` keeps its old value.
    SceneRayHit hit;
    if (!geo_.Raycast({x, fromY, z}, Vector3::down(), depth, hit, ~0u, false) || hit.distance <= 0)
        return false;
    floorY = hit.point.y;
    return true;
}

void RegisterSceneCheck(const std::string& scene, SceneCheck check) {
    Registered()[scene].push_back(std::move(check));
}

// ---- Checking a file --------------------------------------------------------------------------

SceneCheckResult CheckSceneFile(const std::string& path) {
    SceneCheckResult out;
    namespace fs = std::filesystem;
    fs::path p(path);
    std::string stem = p.stem().string();
    std::string dir = p.parent_path().empty() ? "." : p.parent_path().string();
    // Assets are named from the asset root: the folder that holds scenes/.
    if (p.parent_path().filename() == "scenes")
        Assets::SetRoot(fs::absolute(p).parent_path().parent_path().string());

    // Shared with the builder below, which may be kept after this function returns.
    auto report = std::make_shared<SceneFileReport>();
    SceneManager::RegisterBuilder(kCheckSceneName, [path, report](Scene& s, std::string& err) {
        return LoadSceneFile(s, path, err, report.get());
    });
    std::string error;
    Engine& engine = Engine::Get();
    bool loaded = engine.scenes().LoadNow(kCheckSceneName, error);
    // Takes the place of the builder above, so that a later load under this name gives an error
    // instead of reading this file again.
    SceneManager::RegisterBuilder(kCheckSceneName, [](Scene&, std::string& err) {
        err = "no scene file is being checked";
        return false;
    });
    // Sorted by wording, so these phrases must match the ones the loader writes. The two summaries
    // of unknown types and fields are dropped because their items are reported one by one below.
    for (auto& w : report->warnings) {
        // A material whose image is missing still loads; the picture would be wrong.
        if (w.find("image file not found") != std::string::npos)
            out.problems.push_back(w);
        else if (w.find("component types not known") == std::string::npos &&
                 w.find("not fields of their component") == std::string::npos)
            out.notes.push_back(w);
    }
    // Content the engine would skip is content the game would silently lack.
    for (auto& t : report->unknownTypes)
        out.problems.push_back(report->file + ": component type not known, skipped: " + t);
    for (auto& f : report->unknownFields)
        out.problems.push_back(report->file + ": not a field of its component, ignored: " + f);
    if (!loaded) {
        // The loader joins its errors with line breaks; each line becomes a problem of its own.
        // The added "\n" flushes the last one.
        std::string line;
        for (char ch : error + "\n") {
            if (ch == '\n') {
                if (!line.empty()) out.problems.push_back(line);
                line.clear();
            } else {
                line += ch;
            }
        }
        return out;
    }
    SceneCheckContext ctx(*report, dir, out);
    References(ctx);
    for (auto& check : Lookup(Registered(), stem))
        check(ctx);
    return out;
}

namespace {

// Exits with 2 for wrong usage, 1 when some file has a problem and 0 otherwise.
int CheckSceneTool(const std::vector<std::string>& files) {
    if (files.empty()) {
        std::fprintf(stderr, "usage: nyxmoor --check-scene FILE...\n");
        return 2;
    }
    Log::SetEcho(false);  // the loader's messages come back in the result
    int problems = 0;
    for (auto& f : files) {
        namespace fs = std::filesystem;
        // The process id keeps runs at the same time out of each other's data folder.
        std::string dir = (fs::temp_directory_path() / ("nyx-check-" + std::to_string(::getpid()))).string();
        SceneCheckResult r;
        {
            EngineOptions o;
            o.headless = true;
            o.dataDir = dir;
            Engine engine(o, std::make_unique<VirtualClock>(0));
            r = CheckSceneFile(f);
        }
        // With an error code, a folder that cannot be removed does not throw and end the run.
        std::error_code ec;
        fs::remove_all(dir, ec);
        // Notes go to stderr, so stdout carries just the problems or the final "ok".
        for (auto& n : r.notes)
            std::fprintf(stderr, "note: %s\n", n.c_str());
        for (auto& p : r.problems)
            std::printf("%s\n", p.c_str());
        problems += static_cast<int>(r.problems.size());
    }
    if (problems) return 1;
    std::printf("ok\n");
    return 0;
}

}  // namespace

NYX_APP_TOOL("--check-scene", "FILE...   check scene files against what the game needs", CheckSceneTool);

}  // namespace nyx
