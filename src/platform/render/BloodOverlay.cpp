/*
 * Keeps one process-wide blood amount, stored and returned unchanged, without clamping.
 */
#include "platform/render/BloodOverlay.h"

namespace nyx {

namespace {
float g_blood = 0;
}  // namespace

float BloodOverlay::amount() {
    return g_blood;
}
void BloodOverlay::SetAmount(float a) {
    g_blood = a;
}

}  // namespace nyx
