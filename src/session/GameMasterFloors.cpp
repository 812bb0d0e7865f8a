// Which floor is drawn: the renderers of each floor are collected once at the start, and a floor
// switch turns one floor's renderers off and the other's on. Only drawing changes; objects,
// colliders, triggers and logic stay active on both floors.
#include "items/Item.h"
#include "platform/app/Console.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
/// Appends the enabled renderers of each root and its active descendants.
void CollectRenderers(const std::vector<Ref<GameObject>>& roots, std::vector<Ref<MeshRenderer>>& out) {
    for (const Ref<GameObject>& root : roots) {
        if (!root) continue;
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(/*includeInactive=*/false))
            if (r->enabled()) out.emplace_back(r);
    }
}

int CountEnabled(const std::vector<Ref<MeshRenderer>>& renderers) {
    int n = 0;
    for (const Ref<MeshRenderer>& r : renderers)
        n += r && r->enabled();
    return n;
}

void SetAll(const std::vector<Ref<MeshRenderer>>& renderers, bool on) {
    for (const Ref<MeshRenderer>& r : renderers)
        if (r) r->SetEnabled(on);
}
}  // namespace

void GameMaster::InitCulling() {
    // NOTE: the lists are not cleared; this runs once per session, from the start step.
    CollectRenderers(floor1Objects, floor1Renderers);
    CollectRenderers(floor2Objects, floor2Renderers);
}

void GameMaster::SwitchLevel(int level) {
    // The enabling pass runs second, so a renderer listed on both floors ends up drawn.
    if (level == 1) {
        SetAll(floor2Renderers, false);
        SetAll(floor1Renderers, true);
    } else {
        SetAll(floor1Renderers, false);
        SetAll(floor2Renderers, true);
    }
    currentLevel = level;
}

// ---- state ------------------------------------------------------------------------------------

NYX_STATE_PROVIDER(12, "floors", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    if (!gm) return;
    root["floors"] = {{"currentLevel", gm->currentLevel},
                      {"floor1Renderers", gm->floor1Renderers.size()},
                      {"floor1Enabled", CountEnabled(gm->floor1Renderers)},
                      {"floor2Renderers", gm->floor2Renderers.size()},
                      {"floor2Enabled", CountEnabled(gm->floor2Renderers)}};
});

}  // namespace nyx
