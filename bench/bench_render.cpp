// Rendering speed at 1280 x 720 on whatever OpenGL the machine has (Mesa's llvmpipe without a GPU):
// a two-floor house of about 300 boxes sharing a few materials, the flashlight with its shadow
// map and beam, two lamps, fog and the interface. With assets/scenes/Level1.gltf present the real
// level is measured as well.
//
//   build/bench/bench_render            (SDL_VIDEODRIVER=offscreen is used when there is no display)
//   LP_NUM_THREADS=2 build/bench/bench_render   (llvmpipe on two cores)
//   NYX_BENCH_PARTS=1 (ms per part of the frame), NYX_BENCH_CULLING=0, NYX_BENCH_PREPASS=0
//   valgrind --tool=callgrind --instr-atstart=no --toggle-collect='nyx::Renderer::DrawFrame()'
//       --dump-after='nyx::Renderer::DrawFrame()' build/bench/bench_render --benchmark_filter=Level1_
//       (the instructions each measured frame runs on the drawing thread, one file a frame)
// The "fragments" counter is what one frame rasterizes (llvmpipe counts every fragment its
// shaders are started on, hidden ones too): the work, however busy the machine is.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NYX_START_INSTRUMENTATION() CALLGRIND_START_INSTRUMENTATION
#else
#define NYX_START_INSTRUMENTATION() ((void)0)
#endif

#include "BenchDataDir.h"
#include "platform/app/Console.h"
#include "platform/app/Display.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/VolumetricLightBeam.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace nyx;

namespace {

struct World {
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    bool ok = false;
};

std::shared_ptr<Material> Mat(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

void Box(Scene& s, Vector3 pos, Vector3 size, const std::shared_ptr<Material>& m) {
    GameObject* go = s.CreateGameObject("Box");
    go->transform()->SetPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Mesh>> meshes;
    auto& mesh = meshes[{size.x, size.y, size.z}];
    if (!mesh) mesh = Mesh::Box(size);
    r->mesh = AssetRef<Mesh>(mesh);
    r->materials.emplace_back(m);
}

/// Rooms of 6 x 6 m on two floors: floor, ceiling, walls with door gaps, furniture.
void BuildHouse(Scene& s) {
    auto wood = Mat({0.45f, 0.3f, 0.18f, 1}), plaster = Mat({0.7f, 0.68f, 0.62f, 1}),
         paper = Mat({0.55f, 0.5f, 0.42f, 1}), dark = Mat({0.25f, 0.18f, 0.12f, 1});
    int boxes = 0;
    for (int floor = 0; floor < 2; ++floor) {
        float y = floor == 0 ? -6.7f : 0.0f;
        for (int rx = 0; rx < 4; ++rx)
            for (int rz = 0; rz < 3; ++rz) {
                Vector3 o{-12.0f + rx * 6.0f, y, rz * 6.0f};
                Box(s, o + Vector3{3, -0.05f, 3}, {6, 0.1f, 6}, wood);
                Box(s, o + Vector3{3, 3.05f, 3}, {6, 0.1f, 6}, plaster);
                // Walls with a door gap in the middle.
                Box(s, o + Vector3{1.1f, 1.5f, 0}, {2.2f, 3, 0.1f}, paper);
                Box(s, o + Vector3{4.9f, 1.5f, 0}, {2.2f, 3, 0.1f}, paper);
                Box(s, o + Vector3{0, 1.5f, 1.1f}, {0.1f, 3, 2.2f}, paper);
                Box(s, o + Vector3{0, 1.5f, 4.9f}, {0.1f, 3, 2.2f}, paper);
                Box(s, o + Vector3{1.2f, 1.0f, 5.5f}, {1.2f, 2, 0.6f}, dark);      // wardrobe
                Box(s, o + Vector3{4.5f, 0.45f, 4.5f}, {1.4f, 0.9f, 0.8f}, wood);  // chest of drawers
                Box(s, o + Vector3{3.0f, 0.4f, 2.0f}, {1.5f, 0.05f, 0.9f}, wood);  // table top
                for (int leg = 0; leg < 4; ++leg)
                    Box(s, o + Vector3{2.3f + (leg % 2) * 1.4f, 0.2f, 1.6f + (leg / 2) * 0.8f},
                        {0.06f, 0.4f, 0.06f}, dark);
                Box(s, o + Vector3{5.2f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f}, wood);  // crate
                boxes += 13;
            }
    }
    (void)boxes;
    RenderSettings::ambientLight = {0.05f, 0.05f, 0.06f, 1};
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.02f, 0.02f, 0.03f, 1};
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.08f;

    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({-8.5f, 1.6f, 1.0f});
    cam->transform()->SetEulerAngles({8, 40, 0});
    cam->AddComponent<Camera>()->nearClipPlane = 0.05f;
    GameObject* lamp = s.CreateGameObject("PlayerLight", cam->transform());
    lamp->transform()->SetLocalPosition({0.2f, -0.2f, 0.2f});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Spot;
    l->range = 14;
    l->spotAngle = 55;
    l->innerSpotAngle = 25;
    l->intensity = 2.5f;
    l->shadows = LightShadows::Soft;
    lamp->AddComponent<VolumetricLightBeam>();
    for (Vector3 p : {Vector3{-3, 2.5f, 9}, Vector3{3, 2.5f, 3}}) {
        auto* pl = s.CreateGameObject("Lamp")->AddComponent<Light>();
        pl->transform()->SetPosition(p);
        pl->range = 6;
        pl->intensity = 0.6f;
        pl->color = {1, 0.7f, 0.4f, 1};
    }

    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = s.CreateGameObject("InvImage", canvas->transform());
        auto* rt = slot->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.3f + i * 0.1f, 0.1f};
        rt->sizeDelta = {120, 120};
        slot->AddComponent<Image>()->color = {1, 1, 1, 0.3f};
    }
    GameObject* hint = s.CreateGameObject("Hint", canvas->transform());
    auto* rt = hint->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.25f};
    rt->sizeDelta = {900, 80};
    hint->AddComponent<Text>()->text = "Search (Locked)";
}

/// The house (0), Level1 as it starts with the objective shown (1), Level1 played: the objective
/// dismissed with a click on its button (2).
World& Get(int kind) {
    const bool level = kind > 0;
    static World worlds[3];
    World& w = worlds[kind];
    if (w.engine) return w;
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (World& other : worlds)
        other.engine.reset();  // one engine at a time
    Display::Close();
    if (!Display::Open("bench", 1280, 720, true)) return w;
    // The engine and its OpenGL objects go before the window and the statics they talk to.
    static const bool teardown = [] {
        std::atexit([] {
            for (World& world : worlds)
                world.engine.reset();
            Display::Close();
        });
        return true;
    }();
    (void)teardown;
    EngineOptions o;
    o.dataDir = nyx::bench::BenchDataDir("nyx-bench-render");
    w.engine = std::make_unique<Engine>(o, std::make_unique<VirtualClock>(0));
    w.renderer = w.engine->module<Renderer>();
    if (level) {
        std::string err;
        if (!w.engine->scenes().LoadNow("Level1", err)) return w;
        w.engine->RunFrames(40);  // the level's start-up sequence
        if (kind == 2) {
            if (Console::Execute("click ObjectiveButton").status != CommandResult::Status::Ok) return w;
            w.engine->RunFrames(10);
        }
    } else {
        BuildHouse(w.engine->scenes().active());
    }
    w.ok = w.renderer && w.renderer->ready();
    return w;
}

void Measure(benchmark::State& state, bool level) {
    World& w = Get(level ? 1 : 0);
    if (!w.ok) {
        state.SkipWithError(level ? "Level1 cannot be loaded here" : "no OpenGL context");
        return;
    }
    // Run under `valgrind --tool=callgrind --instr-atstart=no`, only the frames from here on are
    // instrumented (loading the level and compiling its programs run at full speed): with
    // --toggle-collect='nyx::Renderer::DrawFrame()' it counts what drawing a frame runs on this
    // thread, repeatably however busy the machine is.
    NYX_START_INSTRUMENTATION();
    for (int i = 0; i < 5; ++i)
        w.renderer->DrawFrame();  // batches built, caches warm
    glFinish();
    if (const char* pic = std::getenv("NYX_BENCH_PICTURE")) {  // to look at what is measured
        std::string err;
        w.renderer->Screenshot(pic, err);
    }
    // The fragments one frame rasterizes (where the driver counts them).
    double fragments = -1;
    if (epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
        GLuint q = 0;
        glGenQueries(1, &q);
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, q);
        w.renderer->DrawFrame();
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 n = 0;
        glGetQueryObjectui64v(q, GL_QUERY_RESULT, &n);
        glDeleteQueries(1, &q);
        fragments = static_cast<double>(n);
    }
    // NYX_BENCH_PARTS=1: each part of the frame waited for and timed on its own (the waits make
    // the whole frame slower; the parts say where its time goes).
    const bool parts = std::getenv("NYX_BENCH_PARTS") != nullptr;
    w.renderer->timePasses = parts;
    // NYX_BENCH_CULLING=0 / NYX_BENCH_PREPASS=0: the frame without room culling or the depth
    // pre-pass; NYX_BENCH_HAZEMAP=1 / 0: the beam's haze summed apart at fewer pixels, or not.
    auto off = [](const char* name) {
        const char* v = std::getenv(name);
        return v && std::string(v) == "0";
    };
    w.renderer->roomCulling = !off("NYX_BENCH_CULLING");
    w.renderer->depthPrepass = !off("NYX_BENCH_PREPASS");
    if (const char* v = std::getenv("NYX_BENCH_HAZEMAP")) w.renderer->hazeApart = std::string(v) != "0";
    double partSum[static_cast<int>(FramePart::Count)] = {};
    // The processor time of every thread (the rasteriser's too): steadier than the wall clock on
    // a shared machine.
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    const double cpuStart = cpuSeconds();
    for (auto _ : state) {
        w.renderer->DrawFrame();
        glFinish();
        if (parts)
            for (int i = 0; i < static_cast<int>(FramePart::Count); ++i)
                partSum[i] += w.renderer->stats().partMs[i];
    }
    w.renderer->timePasses = false;
    if (state.iterations() > 0)
        state.counters["cpu_ms"] =
            (cpuSeconds() - cpuStart) * 1000.0 / static_cast<double>(state.iterations());
    if (parts && state.iterations() > 0)
        for (int i = 0; i < static_cast<int>(FramePart::Count); ++i)
            state.counters[std::string("ms_") + FramePartName(static_cast<FramePart>(i))] =
                partSum[i] / static_cast<double>(state.iterations());
    if (fragments >= 0) state.counters["fragments"] = fragments;
    const auto& s = w.renderer->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["batched_runs"] = s.batchRuns;
    state.counters["triangles"] = s.triangles;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderHouse1280x720(benchmark::State& state) {
    Measure(state, false);
}
void BM_RenderLevel1_1280x720(benchmark::State& state) {
    if (!std::filesystem::exists(std::string(NYX_SOURCE_DIR) + "/assets/scenes/Level1.gltf")) {
        state.SkipWithError("assets/scenes/Level1.gltf is not there yet");
        return;
    }
    Measure(state, true);
}
// The same frame with the lit pass drawn at once, the flashlight's programs over the whole screen
// (what drawing the pixels away from its cone apart saves).
void BM_RenderLevel1Unsplit_1280x720(benchmark::State& state) {
    if (!std::filesystem::exists(std::string(NYX_SOURCE_DIR) + "/assets/scenes/Level1.gltf")) {
        state.SkipWithError("assets/scenes/Level1.gltf is not there yet");
        return;
    }
    World& w = Get(true);
    if (w.renderer) w.renderer->splitLitByCones = false;
    Measure(state, true);
    if (w.renderer) w.renderer->splitLitByCones = true;
}

/// The same frame while the monster hunts: the camera's post-processing on, blood at the edges.
void BM_RenderLevel1Hunted_1280x720(benchmark::State& state) {
    if (!std::filesystem::exists(std::string(NYX_SOURCE_DIR) + "/assets/scenes/Level1.gltf")) {
        state.SkipWithError("assets/scenes/Level1.gltf is not there yet");
        return;
    }
    World& w = Get(true);
    Camera* cam = w.ok ? Camera::main() : nullptr;
    auto* post = cam ? cam->GetComponent<PostProcessLayer>() : nullptr;
    if (!post) {
        state.SkipWithError("Level1's camera has no post-processing");
        return;
    }
    post->SetEnabled(true);
    BloodOverlay::SetAmount(0.5f);
    Measure(state, true);
    BloodOverlay::SetAmount(0);
    post->SetEnabled(false);
}

/// The interface pass alone (waited for on the GPU) over Level1 while it is played: the buttons,
/// the joystick, the crosshair and the captions.
void BM_InterfaceLevel1Playing(benchmark::State& state) {
    if (!std::filesystem::exists(std::string(NYX_SOURCE_DIR) + "/assets/scenes/Level1.gltf")) {
        state.SkipWithError("assets/scenes/Level1.gltf is not there yet");
        return;
    }
    World& w = Get(2);
    if (!w.ok) {
        state.SkipWithError("Level1 cannot be loaded here");
        return;
    }
    for (int i = 0; i < 5; ++i)
        w.renderer->DrawFrame();
    w.renderer->timePasses = true;
    for (auto _ : state) {
        w.renderer->DrawFrame();
        state.SetIterationTime(w.renderer->stats().partMs[static_cast<int>(FramePart::Interface)] / 1000.0);
    }
    w.renderer->timePasses = false;
    state.counters["draw_calls"] = w.renderer->stats().drawCalls;
}

}  // namespace

BENCHMARK(BM_InterfaceLevel1Playing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_RenderHouse1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderLevel1_1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderLevel1Unsplit_1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderLevel1Hunted_1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
