/*
 * Turns the BoxCollider entries of a scene report into oriented boxes that can be queried by ray
 * or by point. The constructor takes each box's pose, size and layer once, so objects moved
 * afterwards need a new SceneGeometry. Both queries bring their input into a box's own frame,
 * where its faces lie at plus and minus the half extents. Results point into the stored list and
 * must not outlive it.
 */
#include "platform/scene/SceneGeometry.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"

namespace nyx {

namespace {
// A missing, wrongly sized or partly non-numeric array yields the whole fallback, not a mix of the
// two.
Vector3 ReadVec(const nlohmann::json& j, const char* key, Vector3 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return fallback;
    for (auto& e : *it)
        if (!e.is_number()) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
}  // namespace

// The comparison is strict, so with margin 0 a point exactly on a face is outside; a negative
// margin shrinks the box.
bool SceneBox::Contains(Vector3 p, float margin) const {
    Vector3 l = rotation.Inverse() * (p - center);
    return std::fabs(l.x) < halfExtents.x + margin && std::fabs(l.y) < halfExtents.y + margin &&
           std::fabs(l.z) < halfExtents.z + margin;
}

SceneGeometry::SceneGeometry(const SceneFileReport& report) {
    for (auto& n : report.nodes) {
        const GameObject* go = n.object.get();
        if (!go || !go->activeInHierarchy()) continue;
        for (auto& e : n.entries) {
            if (e.type != "BoxCollider") continue;
            // Just an explicit false skips the entry; a missing or non-boolean value counts as
            // enabled.
            if (auto en = e.fields.find("enabled");
                en != e.fields.end() && en->is_boolean() && !en->get<bool>())
                continue;
            const Transform* t = go->transform();
            Vector3 scale = t->lossyScale();
            Vector3 size = Vector3::Scale(ReadVec(e.fields, "size", {1, 1, 1}), scale);
            Vector3 c = ReadVec(e.fields, "center", {0, 0, 0});
            SceneBox b;
            b.object = go;
            b.path = n.path;
            b.center = t->TransformPoint(c);
            b.rotation = t->rotation();
            // Mirroring scales make size negative: size [1, 2, 1] under scale (2, 1, -1) gives
            // half extents (1, 1, 0.5).
            b.halfExtents = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
            auto trig = e.fields.find("isTrigger");
            b.trigger = trig != e.fields.end() && trig->is_boolean() && trig->get<bool>();
            b.layer = go->layer;
            boxes_.push_back(b);
        }
    }
}

bool SceneGeometry::Raycast(Vector3 origin, Vector3 direction, float maxDistance, SceneRayHit& hit,
                            std::uint32_t mask, bool triggers) const {
    Vector3 dir = direction.normalized();
    float best = std::numeric_limits<float>::infinity();
    const SceneBox* bestBox = nullptr;
    for (auto& b : boxes_) {
        // The shift needs a layer from 0 to 31.
        if ((b.trigger && !triggers) || !(mask & (1u << b.layer))) continue;
        Quaternion inv = b.rotation.Inverse();
        Vector3 o = inv * (origin - b.center), d = inv * dir;
        float tmin = 0, tmax = maxDistance;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            float h = b.halfExtents[a];
            // A ray parallel to this pair of faces would divide by about zero; it misses unless it
            // starts between them.
            if (std::fabs(d[a]) < 1e-9f) {
                if (o[a] < -h || o[a] > h) miss = true;
                continue;
            }
            float t1 = (-h - o[a]) / d[a], t2 = (h - o[a]) / d[a];
            if (t1 > t2) std::swap(t1, t2);
            // Narrows the stretch inside all slabs so far: from -5 along +1 with half extent 1, it
            // is 4 to 6, a miss if maxDistance is 3. Starting inside gives distance 0.
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        if (!miss && tmin < best) {
            best = tmin;
            bestBox = &b;
        }
    }
    if (!bestBox) return false;
    hit.box = bestBox;
    hit.distance = best;
    hit.point = origin + dir * best;
    return true;
}

std::vector<const SceneBox*> SceneGeometry::SolidsAt(Vector3 p, float margin) const {
    std::vector<const SceneBox*> out;
    for (auto& b : boxes_)
        if (!b.trigger && b.Contains(p, margin)) out.push_back(&b);
    return out;
}

}  // namespace nyx
