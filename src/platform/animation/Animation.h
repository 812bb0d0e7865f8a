#pragma once
// The clip-playing animation component: an ordered list of clip entries, each with its own
// playback speed, of which one plays at a time on the component's object and the objects below it.
// `clip` is the current clip, the one Play() starts. The pose is written after the per-frame steps.
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

namespace nyx {

/// One clip entry: the clip, its playback speed and where its playback stands.
struct AnimationState {
    AssetRef<AnimationClip> clip;
    float speed = 1;  // playback speed factor; 2 plays at double speed
    float time = 0;   // seconds of clip time played since it started
    bool playing = false;

    /// The clip's name, or "" for an empty entry.
    std::string name() const { return clip ? clip->name : std::string(); }
};

class Animation : public Component {
    NYX_COMPONENT(Animation)
public:
    AssetRef<AnimationClip> clip;   // the current clip
    bool playAutomatically = true;  // play `clip` when the component is first switched on
    std::string wrapMode =
        "Once";                 // for clips that leave it to the player: Once, Loop, PingPong, ClampForever
    std::vector<float> speeds;  // scene-set playback speeds of the entries, in entry order (1 if missing)

    template <class V>
    void fields(V& v) {
        v("clip", clip);
        v.assetList("clips",
                    AssetListView{[this] { return states_.size(); }, [this](size_t n) { states_.resize(n); },
                                  [this](size_t i) -> AssetRefBase& { return states_[i].clip; }});
        v("speeds", speeds);
        v("playAutomatically", playAutomatically);
        v("wrapMode", wrapMode);
    }

    /// The clip entries in their configured order.
    std::vector<AnimationState>& states() { return states_; }
    const std::vector<AnimationState>& states() const { return states_; }
    /// The entry of the clip named `name`, or null.
    AnimationState* GetState(const std::string& name);
    /// Appends an entry.
    AnimationState& AddClip(AssetRef<AnimationClip> c, float speed = 1);

    /// Plays the current clip from its start (or keeps playing it when it already plays) and stops
    /// the others. Returns false, with a warning, when no entry holds the current clip.
    bool Play();
    /// Makes the entry of the clip named `name` current and plays it.
    bool Play(const std::string& name);
    /// Stops every entry and rewinds it.
    void Stop();
    /// True while any entry plays.
    bool IsPlaying() const;
    bool isPlaying() const { return IsPlaying(); }
    bool IsPlaying(const std::string& name) const;
    /// The entry that plays, or null.
    const AnimationState* playingState() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void VisitBindings(FieldVisitor& v) override;

    /// The component's wrap mode (`wrapMode` by name; Once when the name is not one).
    WrapMode defaultWrap() const;

private:
    AnimationState* StateOf(const AnimationClip* c);
    std::vector<AnimationState> states_;
    ClipBindings bindings_;
    // `wrapMode` as last read, and what it names: read again only when the text changes.
    mutable std::string wrapSeen_;
    mutable WrapMode wrapNamed_ = WrapMode::Once;
    mutable bool wrapRead_ = false;
};

}  // namespace nyx
