/*
 * Turns JSON or code-built keys into clips, and clips into transform changes. Parsing feeds each
 * key through the same add methods that code uses, which create curves on demand and stretch the
 * length. For playback, a player maps its running clock into the clip with WrapTime, then Apply
 * samples each curve and sets the local transforms, sending the move notices last. ClipBindings
 * supplies the objects for bound curves, matched to the curves by index, so the order of a clip's
 * curves must not change once a player has bound it.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {

// Registers the loader as a side effect of static initialization; the returned true only gives the
// constant a value.
const bool kLoaderRegistered = [] {
    Assets::RegisterJsonFileLoader(AnimationClip::kKind, "an animation clip", "animations/monster_walk",
                                   [](const std::string& name, const std::string& text, std::string& error) {
                                       return std::shared_ptr<Asset>(AnimationClip::Parse(name, text, error));
                                   });
    return true;
}();

/// Index of the segment [i, i+1] holding `t`, and the blend factor inside it.
void Locate(const std::vector<float>& times, float t, size_t& i, float& f) {
    // With fewer than two keys the result is index 0 although no key 1 exists, so callers must
    // handle that case before reading i + 1.
    if (times.size() < 2 || t <= times.front()) {
        i = 0;
        f = 0;
        return;
    }
    // Names the last segment with a fraction of 1 rather than the last key, which keeps i + 1 a
    // valid index.
    if (t >= times.back()) {
        i = times.size() - 2;
        f = 1;
        return;
    }
    // Finds the first key later than `t`; the segment starts one before it. With times 0, 0.6, 1.2
    // and t = 0.9 that is key 2, so i = 1 and f = 0.3 / 0.6 = 0.5. Where two inner keys share a
    // time, the later one wins, which gives a clean jump.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    i = static_cast<size_t>(it - times.begin()) - 1;
    float span = times[i + 1] - times[i];
    f = span > 0 ? (t - times[i]) / span : 1.0f;
}

bool ParseProperty(const std::string& s, TransformCurve::Property& p) {
    if (s == "position")
        p = TransformCurve::Property::Position;
    else if (s == "rotation")
        p = TransformCurve::Property::Rotation;
    else if (s == "scale")
        p = TransformCurve::Property::Scale;
    else
        return false;
    return true;
}

TransformCurve& CurveFor(std::vector<TransformCurve>& curves, const std::string& path,
                         TransformCurve::Property property) {
    // A linear search keeps one curve per path and property. The reference returned is good only
    // until another curve is added.
    for (auto& c : curves)
        if (c.path == path && c.property == property) return c;
    TransformCurve c;
    c.path = path;
    c.property = property;
    curves.push_back(std::move(c));
    return curves.back();
}

}  // namespace

bool ParseWrapMode(const std::string& s, WrapMode& m) {
    // Compares against WrapModeName so that the spellings live in one place; a new mode has to be
    // added to this list as well as to that switch. The match is case-sensitive, and `m` is
    // untouched on failure.
    for (WrapMode w :
         {WrapMode::Default, WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever})
        if (s == WrapModeName(w)) {
            m = w;
            return true;
        }
    return false;
}

const char* WrapModeName(WrapMode m) {
    switch (m) {
        case WrapMode::Default:
            return "Default";
        case WrapMode::Once:
            return "Once";
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::PingPong:
            return "PingPong";
        case WrapMode::ClampForever:
            return "ClampForever";
    }
    return "Once";
}

Vector3 TransformCurve::SampleVector(float t) const {
    if (values.empty()) return {};
    size_t i;
    float f;
    Locate(times, t, i, f);
    // Has to come before the reads of i + 1 below, since a single key has no segment.
    if (values.size() < 2) return values.front();
    // The fraction reaches 1 only at or past the last key, so a step curve holds key i until then
    // and still ends on its final value.
    if (step) return f >= 1 ? values[i + 1] : values[i];
    return values[i] + (values[i + 1] - values[i]) * f;
}

Quaternion TransformCurve::SampleRotation(float t) const {
    if (rotations.empty()) return Quaternion::identity();
    Quaternion from;
    Quaternion::Arc arc;
    float f;
    // A false result means one key or a step curve, and then `from` and `arc` are unset and must
    // not be used.
    if (RotationBlend(t, from, arc, f)) return Quaternion::SlerpAlong(from, arc, f);
    if (rotations.size() < 2) return rotations.front();
    size_t i;
    Locate(times, t, i, f);
    return f >= 1 ? rotations[i + 1] : rotations[i];  // a step curve
}

bool TransformCurve::RotationBlend(float t, Quaternion& from, Quaternion::Arc& arc, float& f) const {
    if (rotations.size() < 2 || step) return false;
    size_t i;
    Locate(times, t, i, f);
    const Quaternion& a = rotations[i];
    const Quaternion& b = rotations[i + 1];
    // One cached span per pair of neighbouring keys, so n keys need n - 1. This const method
    // writes the cache, so threads sampling the same curve need to take turns.
    if (spans_.size() < rotations.size() - 1) spans_.resize(rotations.size() - 1);
    Span& s = spans_[i];
    auto same = [](const Quaternion& p, const Quaternion& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w;
    };
    // The cached arc is checked against the current key values, so editing `rotations` directly
    // needs no separate reset. The comparison is exact, component by component.
    if (!s.known || !same(s.from, a) || !same(s.key, b)) s = {a, b, Quaternion::ArcBetween(a, b), true};
    from = a;
    arc = s.arc;
    return true;
}

std::shared_ptr<AnimationClip> AnimationClip::Make(const std::string& name, float seconds, WrapMode wrap) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    // Written this way round so that NaN becomes 0 too, as a negative length does.
    c->length = seconds > 0 ? seconds : 0;
    c->wrapMode = wrap;
    return c;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& name, const std::string& text,
                                                    std::string& error) {
    // The false argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "clip " + name + " is not valid JSON";
        return nullptr;
    }
    return FromJson(name, j, error);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const nlohmann::json& j,
                                                       std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
        error = "clip " + name + ": " + why;
        return nullptr;
    };
    if (!j.is_object()) return fail("expected an object with \"curves\"");
    // Starts at length 0 and grows with each key added below. On the first error the half-built
    // clip is dropped and null is returned.
    auto clip = Make(name, 0);
    if (j.contains("wrapMode")) {
        const auto& w = j["wrapMode"];
        if (!w.is_string() || !ParseWrapMode(w.get<std::string>(), clip->wrapMode))
            return fail("\"wrapMode\" must be one of Default, Once, Loop, PingPong, ClampForever");
    }
    if (j.contains("curves")) {
        const auto& curves = j["curves"];
        if (!curves.is_array()) return fail("\"curves\" must be a list");
        for (size_t ci = 0; ci < curves.size(); ++ci) {
            const auto& c = curves[ci];
            std::string where = "curve " + std::to_string(ci);
            if (!c.is_object()) return fail(where + " must be an object");
            std::string path = c.value("path", "");
            TransformCurve::Property prop;
            if (!c.contains("property") || !c["property"].is_string() ||
                !ParseProperty(c["property"].get<std::string>(), prop))
                return fail(where + ": \"property\" must be \"position\", \"rotation\" or \"scale\"");
            if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
                return fail(where + ": \"keys\" must be a non-empty list of [time, x, y, z]");
            // Starts below every permitted time, so a first key at 0 passes. Equal times are
            // accepted and make a jump.
            float last = -1;
            for (const auto& k : c["keys"]) {
                if (!k.is_array() || k.size() != 4 ||
                    !std::all_of(k.begin(), k.end(), [](const nlohmann::json& n) { return n.is_number(); }))
                    return fail(where + ": every key must be [time, x, y, z]");
                float t = k[0].get<float>();
                if (!std::isfinite(t) || t < 0 || t < last)
                    return fail(where + ": key times must be finite, not negative and ascending");
                last = t;
                Vector3 v{k[1].get<float>(), k[2].get<float>(), k[3].get<float>()};
                if (prop == TransformCurve::Property::Rotation)
                    clip->AddRotationKey(path, t, Quaternion::Euler(v));
                else
                    clip->AddKey(path, prop, t, v);
            }
        }
    }
    // Read after the curves because adding keys extends the length, and a stated length has to win
    // even when shorter: keys up to 1.2 with "length" 1.0 give a clip of 1.0 seconds.
    if (j.contains("length")) {
        if (!j["length"].is_number() || !std::isfinite(j["length"].get<float>()) ||
            j["length"].get<float>() < 0)
            return fail("\"length\" must be a number of seconds, 0 or more");
        clip->length = j["length"].get<float>();
    }
    return clip;
}

void AnimationClip::AddKey(const std::string& path, TransformCurve::Property property, float time,
                           Vector3 value) {
    // Rotation keys live in their own list as quaternions, so Euler degrees are converted here and
    // blending works on orientations, not on the three angles.
    if (property == TransformCurve::Property::Rotation) {
        AddRotationKey(path, time, Quaternion::Euler(value));
        return;
    }
    TransformCurve& c = CurveFor(curves, path, property);
    // Times and values are appended together; sampling relies on both lists having the same size.
    c.times.push_back(time);
    c.values.push_back(value);
    length = std::max(length, time);
}

void AnimationClip::AddRotationKey(const std::string& path, float time, Quaternion rotation) {
    TransformCurve& c = CurveFor(curves, path, TransformCurve::Property::Rotation);
    c.times.push_back(time);
    c.rotations.push_back(rotation);
    length = std::max(length, time);
}

float AnimationClip::WrapTime(float t, WrapMode mode) const {
    // Keeps fmod from dividing by 0, which would give NaN. A clip whose keys all sit at time 0 is
    // posed there.
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop: {
            // fmod keeps the sign of `t`, so backward playback needs the shift: with length 1.2, t
            // = 3.0 gives 0.6 and t = -0.3 gives 0.9. At exactly the length the result is 0, the
            // first pose.
            float r = std::fmod(t, length);
            return r < 0 ? r + length : r;
        }
        case WrapMode::PingPong: {
            // One cycle is there and back, twice the length. With length 1.2, t = 1.5 lies on the
            // way back and gives 2.4 - 1.5 = 0.9.
            float r = std::fmod(t, 2 * length);
            if (r < 0) r += 2 * length;
            return r <= length ? r : 2 * length - r;
        }
        case WrapMode::Default:
        case WrapMode::Once:
        case WrapMode::ClampForever:
            return std::clamp(t, 0.0f, length);
    }
    return 0;
}

void AnimationClip::Apply(Transform& root, float t, const std::vector<Ref<GameObject>>* targets) const {
    // The keys are set first and what follows the transforms told after: once for each moved
    // transform that has no moved one above it (a move is told to everything below).
    static std::vector<Transform*> moved;
    // The list and counter are shared by all calls, so nothing that Moved() sets off may run Apply
    // again: it would clear the list while it is being walked.
    static std::uint64_t pass = 0;
    moved.clear();
    const std::uint64_t mark = ++pass;  // marks the moved transforms of this pass
    auto note = [mark](Transform* target, bool changed) {
        // The mark also keeps a transform listed once when several of its curves change it.
        if (!changed || target->applyMark_ == mark) return;
        target->applyMark_ = mark;
        moved.push_back(target);
    };
    for (size_t i = 0; i < curves.size(); ++i) {
        const TransformCurve& c = curves[i];
        Transform* target;
        if (c.bound) {
            // The player's own target wins over the clip's, even when it is empty; the clip's is
            // used only for curves beyond the list.
            GameObject* go = targets && i < targets->size() ? (*targets)[i].get() : c.target.get();
            target = go ? go->transform() : nullptr;
        } else {
            target = c.path.empty() ? &root : root.Find(c.path);
        }
        if (!target) continue;
        switch (c.property) {
            case TransformCurve::Property::Position:
                note(target, target->SetLocalPositionQuietly(c.SampleVector(t)));
                break;
            case TransformCurve::Property::Rotation: {
                // Blends are worked out when read: most bones of a body nothing draws are not.
                Quaternion from;
                Quaternion::Arc arc;
                float f;
                if (c.RotationBlend(t, from, arc, f))
                    note(target, target->SetLocalRotationAlongQuietly(from, arc, f));
                else
                    note(target, target->SetLocalRotationQuietly(c.SampleRotation(t)));
                break;
            }
            case TransformCurve::Property::Scale:
                note(target, target->SetLocalScaleQuietly(c.SampleVector(t)));
                break;
        }
    }
    for (Transform* m : moved) {
        bool below = false;
        // Climbs past unmoved parents as well: if a shoulder and a hand moved but the elbow
        // between them did not, the shoulder's notice still covers the hand.
        for (Transform* p = m->parent(); p && !below; p = p->parent())
            below = p->applyMark_ == mark;
        if (!below) m->Moved();
    }
}

// The returned reference points into an entry, so binding another new clip may invalidate it.
const std::vector<Ref<GameObject>>& ClipBindings::For(const AssetRef<AnimationClip>& clip) {
    Entry* e = nullptr;
    for (Entry& x : entries_)
        if (x.clip == clip.ptr) e = &x;
    if (!e) {
        e = &entries_.emplace_back();
        e->clip = clip.ptr;
    }
    // Curves added since the clip was bound take the clip's objects; the bound ones stay.
    for (size_t i = e->targets.size(); i < clip->curves.size(); ++i) {
        const TransformCurve& c = clip->curves[i];
        // Curves found by path get an empty place, which keeps targets[i] in step with curves[i].
        e->targets.push_back(c.bound ? c.target : Ref<GameObject>());
    }
    return e->targets;
}

void ClipBindings::Visit(FieldVisitor& v) {
    for (Entry& e : entries_)
        v("bindings", e.targets);
}

}  // namespace nyx
