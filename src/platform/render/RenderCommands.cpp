// The console's `screenshot FILE.png`: in the desktop loop, and headless where an offscreen OpenGL
// context can be had (a hidden window on SDL's offscreen driver). The `state` line's "render" part:
// the frames the window has shown and the seconds on the wall clock since its first (two lines a
// while apart give the frame rate), the last frame's draw calls, its picture's size and the shader
// programs made or put away at its end, and with
// NYX_TIME_PASSES=1 in the environment the milliseconds of each part of that frame.
#include "platform/app/Console.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/storage/Files.h"

namespace nyx {

NYX_CONSOLE_COMMAND("screenshot", "screenshot FILE.png", [](const CommandArgs& a) {
    if (a.size() != 1) throw CommandError("expected the name of a .png file");
    const std::string& path = a[0];
    if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
        throw CommandError("the file name must end in .png, got \"" + path + "\"");
    Renderer* r = Renderer::current();
    if (!r) return CommandResult::Ok("screenshot: there is no renderer");
    std::string err;
    if (!r->EnsureContext(err)) return CommandResult::Ok("screenshot: not available here: " + err);
    if (!r->Screenshot(path, err)) return CommandResult::Failed("screenshot: " + err);
    return CommandResult::Ok();
});

NYX_STATE_PROVIDER(60, "render", [](Json& root) {
    Renderer* r = Renderer::current();
    if (!r || !r->ready()) return;
    root["render"] = {{"framesShown", r->framesShown()},
                      {"seconds", r->secondsShown()},
                      {"drawCalls", r->stats().drawCalls},
                      {"picture", {Screen::width(), Screen::height()}},
                      {"programs",
                       {{"litHeld", r->stats().litProgramsHeld},
                        {"litPutAway", r->stats().litProgramsPutAway},
                        {"sharedHeld", r->stats().sharedProgramsHeld}}}};
    if (r->timePasses) {
        Json parts = Json::object();
        for (int i = 0; i < static_cast<int>(FramePart::Count); ++i)
            parts[FramePartName(static_cast<FramePart>(i))] = r->stats().partMs[i];
        root["render"]["partMs"] = parts;
    }
});

}  // namespace nyx
