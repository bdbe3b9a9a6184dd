/*
 * Creates the SDL window with its OpenGL context, then forwards later requests to SDL through the
 * stored handle. Open fills a Window one step at a time and the destructor undoes only the steps
 * that were reached, so a failed Open cleans up simply by returning null. The other methods ask or
 * tell SDL directly and keep no copy of size, mode or title.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>

#include "platform/base/log.h"
#include "platform/render/gl/gl_handle.h"

namespace redline {

std::unique_ptr<Window> Window::Open(const WindowSettings& s, std::string& error) {
    auto w = std::unique_ptr<Window>(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Set only once SDL has counted the start, so a failed start is not matched by a quit in the
    // destructor.
    w->ownsVideo_ = true;
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= s.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  s.width, s.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // SDL_GL_CreateContext has left the new context current; the destructor pairs this call with
    // EndContext.
    gl::BeginContext();
    if (SDL_GL_SetSwapInterval(s.vsync ? 1 : 0) != 0 && s.vsync)
        Log::Info("Vertical sync is not available; frames are not paced by the display");
    return w;
}

// Reverses Open: the context goes before the window it draws to, and video stops last.
Window::~Window() {
    if (context_) {
        gl::EndContext();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool Window::IsFullscreen() const {
    // The mask includes SDL's plain full-screen bit, so either full-screen mode counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("Cannot change full-screen mode: ") + SDL_GetError());
}

void Window::SetSize(int width, int height) {
    // Zero or negative sizes are ignored without a log line.
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

void Window::SetVSync(bool vsync) {
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0 && vsync)
        Log::Info("Vertical sync is not available; frames are not paced by the display");
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

unsigned Window::Id() const {
    return SDL_GetWindowID(window_);
}

}  // namespace redline
