/*
 * Turns sounds into caption lines in two stages. The play listener registered in Awake passes
 * sounds to Heard, which keeps one entry per source and text in `entries_`. Update drops the
 * entries that have ended and rebuilds `lines_` and the shown text from the rest. Entries are
 * collected even while the option is off, so switching it on also captions sounds that are already
 * playing.
 */
#include "frontend/Captions.h"

#include <cmath>

#include "frontend/ComfortSettings.h"
#include "monster/NoiseZone.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Captions);

namespace {
constexpr float kLongSound = 4;    // seconds: longer clips keep their caption while they play
constexpr float kAbove = 1.2f;     // metres over the listener that count as above (the next storey)
constexpr float kBelow = -2.5f;    // and under it that count as below (feet on this floor do not)
constexpr float kAudible = 0.01f;  // a source quieter than this is not heard
constexpr size_t kMaxLines = 4;

struct Rule {
    const char* clip;
    const char* text;
    bool onlyNear;
};
constexpr Rule kRules[] = {
    {"sounds/siren", "Siren wailing", false},    {"sounds/whispers", "Whispers", false},
    {"sounds/monster", "Heavy footsteps", true}, {"sounds/scream", "The monster screams", false},
    {"sounds/bird1", "Birds calling", false},    {"sounds/bird2", "Birds calling", false},
};
}  // namespace

// A NoiseZone on the source's object wins over the clip's name; otherwise the name must equal a
// rule's exactly.
std::string Captions::CaptionFor(const AudioSource& source, const AudioClip& clip) {
    if (source.GetComponent<NoiseZone>()) return "Something clatters";
    for (const Rule& r : kRules)
        if (clip.name == r.clip) return r.text;
    return {};
}

std::string Captions::Direction(Vector3 from, Vector3 forward, Vector3 at) {
    Vector3 d = at - from;
    // Height is tested first: a sound 2 m up and 10 m to the left is "above".
    if (d.y > kAbove) return "above";
    if (d.y < kBelow) return "below";
    Vector2 f{forward.x, forward.z}, to{d.x, d.z};
    // With the sound straight over or under the listener, or the view vertical, there is no
    // horizontal bearing, and dividing by the length would fail.
    if (f.sqrMagnitude() < 1e-8f || to.sqrMagnitude() < 1e-8f) return "ahead";
    f = f / f.magnitude();
    to = to / to.magnitude();
    const float ahead = f.x * to.x + f.y * to.y;
    // `ahead` and `right` are the cosine and sine of the bearing, so each word covers a quarter
    // turn. Facing (0, 1) with the sound towards (1, 0) gives ahead 0 and right 1, hence "right".
    const float right = f.y * to.x - f.x * to.y;  // y up, left-handed: right of forward (x, z) is (z, -x)
    if (ahead >= std::fabs(right)) return "ahead";
    if (-ahead >= std::fabs(right)) return "behind";
    return right > 0 ? "right" : "left";
}

void Captions::Awake() {
    Ref<Captions> self(this);
    listener_ = AudioSource::AddPlayListener([self](AudioSource& s, const AudioClip& c) {
        if (self) self->Heard(s, c);
    });
    // Sounds that started before this component (looping ones that play from the start).
    for (AudioSource* s : AudioSource::All())
        if (s->isPlaying() && s->clip && s->isActiveAndEnabled()) Heard(*s, *s->clip.get());
}

void Captions::OnDestroy() {
    if (listener_) AudioSource::RemovePlayListener(listener_);
    listener_ = 0;
}

void Captions::Heard(AudioSource& source, const AudioClip& clip) {
    std::string text = CaptionFor(source, clip);
    if (text.empty()) return;
    // Only the source's own clip can be followed: a 6-second one keeps its caption while it plays,
    // a 3-second one only if it loops. Other clips get the timed caption.
    const bool whilePlaying = source.clip.get() == &clip && (source.loop || clip.length > kLongSound);
    for (Entry& e : entries_)
        if (e.source.get() == &source && e.text == text) {
            // A repeated sound renews its entry instead of adding a second one.
            e.until = Time::timeDouble() + holdSeconds;
            e.whilePlaying = e.whilePlaying || whilePlaying;
            return;
        }
    Entry e;
    e.source = &source;
    e.text = std::move(text);
    e.whilePlaying = whilePlaying;
    e.onlyNear = false;
    for (const Rule& r : kRules)
        if (clip.name == r.clip) e.onlyNear = r.onlyNear;
    e.until = Time::timeDouble() + holdSeconds;
    e.positioned = source.spatialBlend > 0;
    entries_.push_back(std::move(e));
}

void Captions::Update() {
    const double now = Time::timeDouble();
    std::erase_if(entries_, [&](const Entry& e) {
        if (!e.source) return true;
        // A followed entry needs both the source stopped and the hold time over.
        return e.whilePlaying ? !e.source->isPlaying() && now >= e.until : now >= e.until;
    });
    lines_.clear();
    if (ComfortSettings::captions()) {
        Camera* cam = Camera::main();
        for (const Entry& e : entries_) {
            AudioSource& s = *e.source;
            Vector3 at = s.transform()->position();
            // Skipped, not erased: the caption returns when a muted source becomes audible again.
            if (e.whilePlaying && (!s.isPlaying() || s.volume < kAudible)) continue;
            if (e.onlyNear && (!cam || (at - cam->transform()->position()).magnitude() > nearDistance))
                continue;
            std::string line = "[" + e.text;
            if (e.positioned && cam)
                line += ", " + Direction(cam->transform()->position(), cam->transform()->forward(), at);
            line += "]";
            // Two sources with the same text and direction share one line.
            if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(line);
        }
        // Drops from the front: of six lines the first two go.
        if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
    }
    if (captionText) {
        std::string text;
        for (const auto& l : lines_)
            text += (text.empty() ? "" : "\n") + l;
        if (captionText->text != text) captionText->text = text;
    }
}

}  // namespace nyx
