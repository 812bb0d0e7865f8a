/*
 * Registers the canvas, canvas group, text and progress bar as components.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Canvas);
NYX_REGISTER_COMPONENT(CanvasGroup);
NYX_REGISTER_COMPONENT(Text);
NYX_REGISTER_COMPONENT(ProgressBar);
}  // namespace nyx
