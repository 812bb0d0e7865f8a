// The console's `screenshot FILE.png`: in the desktop loop, and headless where an offscreen OpenGL
// context can be had (a hidden window on SDL's offscreen driver).
#include "platform/app/Console.h"
#include "platform/render/Renderer.h"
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

}  // namespace nyx
