/*
 * Forwards the screen's size, full-screen mode and vsync to the current RenderSystem, which Get()
 * makes on first use; Screen keeps no state of its own.
 */
#include "platform/render/screen.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace redline {

int Screen::Width() {
    return RenderSystem::Get().ScreenWidth();
}
int Screen::Height() {
    return RenderSystem::Get().ScreenHeight();
}

bool Screen::FullScreen() {
    Window* w = RenderSystem::Get().GetWindow();
    return w && w->IsFullscreen();
}

void Screen::SetFullScreen(bool fullScreen) {
    if (Window* w = RenderSystem::Get().GetWindow()) w->SetFullscreen(fullScreen);
}

void Screen::SetResolution(int width, int height) {
    // Exactly one of the two sizes is set: with a window open, the logical size is not touched
    // here.
    if (Window* w = RenderSystem::Get().GetWindow())
        w->SetSize(width, height);
    else
        SetLogicalSize(width, height);
}

void Screen::SetVSync(bool vsync) {
    if (Window* w = RenderSystem::Get().GetWindow()) w->SetVSync(vsync);
}

void Screen::SetLogicalSize(int width, int height) {
    RenderSystem::Get().SetLogicalScreenSize(width, height);
}

}  // namespace redline
