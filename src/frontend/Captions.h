#pragma once
// Captions for the sounds a player must hear, shown when the "captions" option is on: the siren,
// the whispers, the monster's footsteps while it is near, its scream, a noise zone going off and
// the birds. A positioned sound says where it comes from, seen from the camera: "ahead", "left",
// "right", "behind", or "above" / "below" when it is more than a storey's half height away.
//
// Captions follow the sound path itself (every AudioSource play and one-shot), so a sound is
// captioned whichever component plays it. A looping or long sound keeps its caption while it
// plays; a short one keeps it for `holdSeconds`.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace nyx {

class Captions : public Component {
    NYX_COMPONENT(Captions)
public:
    Ref<Text> captionText;    // where the lines go
    float nearDistance = 10;  // metres within which the monster's footsteps are captioned
    float holdSeconds = 3;    // how long a short sound's caption stays
    template <class V>
    void fields(V& v) {
        v("captionText", captionText);
        v("nearDistance", nearDistance);
        v("holdSeconds", holdSeconds);
    }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// The lines shown now, oldest first (empty while the option is off).
    const std::vector<std::string>& lines() const { return lines_; }
    /// Where a sound at `at` is heard from a listener at `from` facing `forward`.
    static std::string Direction(Vector3 from, Vector3 forward, Vector3 at);
    /// The caption of a sound, without its direction; empty for sounds that get none.
    static std::string CaptionFor(const AudioSource& source, const AudioClip& clip);

private:
    struct Entry {
        Ref<AudioSource> source;
        std::string text;
        bool whilePlaying = false;  // follows the source; else shown until `until`
        bool onlyNear = false;
        double until = 0;
        bool positioned = false;
    };
    void Heard(AudioSource& source, const AudioClip& clip);
    std::vector<Entry> entries_;
    std::vector<std::string> lines_;
    int listener_ = 0;
};

}  // namespace nyx
