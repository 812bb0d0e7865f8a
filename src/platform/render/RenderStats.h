#pragma once
// What one frame drew, for the frame counter (F3), the benchmarks and the tests.
namespace nyx {

/// The parts of a frame timed one by one when `Renderer::timePasses` is on.
enum class FramePart : int {
    Collect,
    Shadow,
    Depth,
    Lit,
    Transparent,
    Post,
    Present,
    OtherCameras,
    Interface,
    Count
};
inline const char* FramePartName(FramePart p) {
    constexpr const char* kNames[] = {"collect", "shadow",  "depth",   "lit",      "transparent",
                                      "post",    "present", "cameras", "interface"};
    return kNames[static_cast<int>(p)];
}

struct RenderStats {
    int drawCalls = 0;  // of the whole frame, the interface included
    int batchRuns = 0;  // draw calls that drew merged static geometry
    int batchedRenderers = 0;
    int dynamicRenderers = 0;
    int triangles = 0;
    int lights = 0;
    int litParts = 0;             // screen rectangles the lit surfaces were drawn in (1: the view at once)
    int litProgramsMade = 0;      // lit programs compiled this frame (none after a level's first frame)
    int litProgramsRestored = 0;  // lit programs made again this frame from their put-away copy
    int litProgramsUsed = 0;      // lit programs drawn with this frame
    int litProgramsHeld = 0;      // lit programs made at the frame's end
    int litProgramsPutAway = 0;   // and those put away (RenderDevice::LitProgram)
    int sharedProgramsHeld = 0;   // the other programs made at the frame's end (the rest put away)
    bool shadows = false;
    bool shadowMapDrawn = false;   // false: the light and its casters stood still, the last map served
    bool hazeSummedApart = false;  // the main view's beam haze summed at fewer pixels (HazePass)
    /// Milliseconds of each part, waited for on the GPU (only with `Renderer::timePasses`).
    double partMs[static_cast<int>(FramePart::Count)] = {};
};

}  // namespace nyx
