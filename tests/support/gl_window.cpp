/*
 * Opens OpenGL windows for tests, settling SDL's video driver through the environment before the
 * render system makes the window.
 */
#include "support/gl_window.h"

#include <cstdlib>

#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "platform/base/log.h"

namespace redline::test {

void UseOffscreenDriverWithoutDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as no display. The last argument 0 leaves an SDL_VIDEODRIVER that
    // is already set as it is.
    if ((!x || !*x) && (!wayland || !*wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

bool GlRequired() {
    const char* v = std::getenv("REDLINE_REQUIRE_GL");
    // Unset, empty and "0" mean not required; other text, even "false", means required.
    return v && *v && std::string(v) != "0";
}

bool OpenTestWindow(int width, int height, const std::string& title) {
    UseOffscreenDriverWithoutDisplay();
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.title = title;
    LogCapture quiet;
    return RenderSystem::Get().OpenWindow(settings);
}

}  // namespace redline::test
