// The level's fixed content in the `state` line: where the containers and the patrol points are.
#include <algorithm>
#include <charconv>

#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/scene/SceneFile.h"

namespace nyx {

namespace {

/// "PatrolPoint 12" -> 12; -1 for any other name.
int PatrolIndex(const std::string& name) {
    // The name must be longer than the prefix, so a bare "PatrolPoint " gives -1.
    static const std::string kPrefix = "PatrolPoint ";
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
    int v = -1;
    // The number must reach the end of the name: "PatrolPoint 12" gives 12, while "PatrolPoint
    // 12b" stops at the b and gives -1, as does a number too large for int.
    auto [end, ec] = std::from_chars(name.data() + kPrefix.size(), name.data() + name.size(), v);
    return (ec == std::errc() && end == name.data() + name.size()) ? v : -1;
}

Json Pos(const GameObject& go) {
    Vector3 p = go.transform()->position();
    return ToJson(p.x, p.y, p.z);
}

}  // namespace

NYX_STATE_PROVIDER(60, "containers", [](Json& root) {
    const SceneFileReport* report = ActiveSceneReport();
    if (!report) return;
    std::vector<std::pair<int, const GameObject*>> found;
    for (auto& n : report->nodes) {
        const GameObject* go = n.object.get();
        if (!go) continue;
        // Adds one pair per matching entry, so an object with two such entries is listed twice.
        // Entries whose id is missing or not an integer are passed over before get<int>() is
        // reached.
        for (auto& e : n.entries)
            if (e.type == "Container" && e.fields.contains("containerId") &&
                e.fields["containerId"].is_number_integer())
                found.push_back({e.fields["containerId"].get<int>(), go});
    }
    if (found.empty()) return;
    // Compares the ids alone; entries with equal ids may come out in either order.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Json list = Json::array();
    for (auto& [id, go] : found)
        list.push_back(Json{{"containerId", id}, {"pos", Pos(*go)}});
    root["containers"] = std::move(list);
});

NYX_STATE_PROVIDER(61, "patrolPoints", [](Json& root) {
    std::vector<std::pair<int, const GameObject*>> found;
    // Reads the active scene's objects, not the report, and leaves out those already queued for
    // destruction. A name such as "PatrolPoint -3" parses to -3 and is dropped by the test for i
    // >= 0.
    for (auto& go : SceneManager::Active().objects())
        if (!go->destroyQueued())
            if (int i = PatrolIndex(go->name); i >= 0) found.push_back({i, go.get()});
    if (found.empty()) return;
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Json list = Json::array();
    for (auto& [i, go] : found)
        list.push_back(Json{{"index", i}, {"pos", Pos(*go)}});
    root["patrolPoints"] = std::move(list);
});

}  // namespace nyx
