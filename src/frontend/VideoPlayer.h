#pragma once
// The intro-video overlay of the main menu: the video shows through the raw image on this object,
// under a cover (`loading`) that, like the video itself, goes away 2 seconds after playback
// starts, revealing the menu beneath. If playback never starts, the overlay stays.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/services/VideoSource.h"
#include "platform/ui/Image.h"

namespace nyx {

class VideoPlayer : public Component {
    NYX_COMPONENT(VideoPlayer)
public:
    Ref<RawImage> rawImage;   // found at creation
    Ref<VideoSource> vp;      // found at creation
    Ref<GameObject> loading;  // the cover over the screen
    template <class V>
    void fields(V& v) {
        v("loading", loading);
    }
    void Awake() override;
    void OnDestroy() override;
    /// Handler of the video's started event.
    void videoPlayerStart(VideoSource& source);

private:
    Routine HideOverlay();
    int subscription_ = 0;
};

}  // namespace nyx
