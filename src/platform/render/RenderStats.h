#pragma once
// What one frame drew, for the frame counter (F3), the benchmarks and the tests.
namespace nyx {

struct RenderStats {
    int drawCalls = 0;  // of the whole frame, the interface included
    int batchRuns = 0;  // draw calls that drew merged static geometry
    int batchedRenderers = 0;
    int dynamicRenderers = 0;
    int triangles = 0;
    int lights = 0;
    bool shadows = false;
};

}  // namespace nyx
