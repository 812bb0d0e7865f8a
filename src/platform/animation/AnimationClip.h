#pragma once
// A keyframed transform clip: curves of position, rotation and scale for the object that plays it
// and for named objects below it. Clips are assets of kind "AnimationClip", loaded from
// "<data>/<name>.json" (for example "animations/monster_walk"), parsed from text, or built in code.
//
// File format:
//   {"length": 1.2, "wrapMode": "Loop",
//    "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1.2, 0, 0.1, 0]]},
//               {"path": "Arm/Hand", "property": "rotation", "keys": [[0, 0, 0, 0], [0.6, 30, 0, 0]]}]}
// Each key is [time, x, y, z]; rotation keys are Euler angles in degrees. "length" defaults to the
// last key time; without "wrapMode" the component playing the clip decides. Clips read from scene
// files bind their curves to the scene's objects directly instead of by path.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nyx {

class Transform;

/// What happens when playback passes the end of a clip.
enum class WrapMode {
    Default,       // the playing component's wrap mode (a clip's own setting only)
    Once,          // playback stops at the end; the last pose stays
    Loop,          // starts again from the beginning
    PingPong,      // runs backwards to the beginning, then forwards again
    ClampForever,  // holds the last pose and keeps counting as playing
};

const char* WrapModeName(WrapMode m);
/// The wrap mode named `name` ("Once", "Loop", ...); false when there is none of that name.
bool ParseWrapMode(const std::string& name, WrapMode& mode);

/// One animated property of one object of the animated tree.
struct TransformCurve {
    enum class Property { Position, Rotation, Scale };
    std::string path;    // object below the animated one, "A/B" by names; empty: the object itself
    bool bound = false;  // animates `target` (a scene's object), whatever plays the clip
    Ref<GameObject> target;
    Property property = Property::Position;
    bool step = false;            // hold each key until the next; otherwise linear (spherical for rotations)
    std::vector<float> times;     // ascending, seconds
    std::vector<Vector3> values;  // position and scale keys
    std::vector<Quaternion> rotations;  // rotation keys

    /// The interpolated value at `t` (clamped to the first and last key).
    Vector3 SampleVector(float t) const;
    Quaternion SampleRotation(float t) const;
    /// Where SampleRotation(t) blends between two keys: the blend's start, arc and fraction, so
    /// that SampleRotation(t) == Quaternion::SlerpAlong(from, arc, f). False where it gives a key.
    bool RotationBlend(float t, Quaternion& from, Quaternion::Arc& arc, float& f) const;

private:
    /// The arc between rotation keys i and i + 1, worked out when first blended along and kept
    /// while those two keys hold the same values.
    struct Span {
        Quaternion from, key;
        Quaternion::Arc arc;
        bool known = false;
    };
    mutable std::vector<Span> spans_;
};

class AnimationClip final : public Asset {
public:
    static constexpr const char* kKind = "AnimationClip";

    float length = 0;  // seconds
    WrapMode wrapMode = WrapMode::Default;
    std::vector<TransformCurve> curves;

    /// A clip with no curves (content placeholders, tests).
    static std::shared_ptr<AnimationClip> Make(const std::string& name, float seconds,
                                               WrapMode wrap = WrapMode::Default);
    /// Parses the file format above; null with `error` set when the text is not a valid clip.
    static std::shared_ptr<AnimationClip> Parse(const std::string& name, const std::string& text,
                                                std::string& error);
    static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const nlohmann::json& j,
                                                   std::string& error);

    /// Appends a key to the curve of `path` and `property` (created when missing); keys must come
    /// in ascending time. Extends `length` to the key's time.
    void AddKey(const std::string& path, TransformCurve::Property property, float time, Vector3 value);
    void AddRotationKey(const std::string& path, float time, Quaternion rotation);

    /// The clip's wrap mode, or `fallback` when the clip leaves it to the player.
    WrapMode EffectiveWrap(WrapMode fallback) const {
        return wrapMode == WrapMode::Default ? fallback : wrapMode;
    }
    /// Local time inside the clip for a playback time, by a wrap mode.
    float WrapTime(float playbackTime, WrapMode mode) const;
    float WrapTime(float playbackTime) const { return WrapTime(playbackTime, EffectiveWrap(WrapMode::Once)); }
    /// Writes the pose at clip time `t` to `root` and the objects below it (or to the curves' bound
    /// objects: `targets[i]` for curve i when given, see ClipBindings). Curves whose object is
    /// missing are skipped.
    void Apply(Transform& root, float t, const std::vector<Ref<GameObject>>* targets = nullptr) const;
};

/// The objects one clip player's bound curves animate, per clip. They start as the clip's own
/// objects; a copy of the player made with Instantiate has its list pointed at the matching
/// objects of the copy (the lists are visited with the player's copied references), so a copied
/// creature moves its own bones, not the original's. Curves found by path need no entry.
class ClipBindings {
public:
    /// The objects of `clip`'s curves, one per curve (empty for curves found by path); binds the
    /// clip when it is not bound yet. `clip` must not be empty.
    const std::vector<Ref<GameObject>>& For(const AssetRef<AnimationClip>& clip);
    /// Binds `clip` unless it is bound already or empty.
    void Bind(const AssetRef<AnimationClip>& clip) {
        if (clip) For(clip);
    }
    /// Visits every bound object (the copy step points them at the copy).
    void Visit(FieldVisitor& v);

private:
    struct Entry {
        std::shared_ptr<AnimationClip> clip;  // kept alive: the entry is found by its address
        std::vector<Ref<GameObject>> targets;
    };
    std::vector<Entry> entries_;
};

}  // namespace nyx
