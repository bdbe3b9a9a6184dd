#pragma once
// Window: the SDL2 window and its OpenGL 3.3 core context (loaded through libepoxy).

#include <memory>
#include <string>

struct SDL_Window;

namespace redline {

struct WindowSettings {
    std::string title = "Redline";
    /// Size in screen coordinates (high-DPI displays give more pixels).
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    /// Waits for the display's refresh between frames (off where the driver refuses).
    bool vsync = true;
    bool highDpi = true;
    /// Hidden windows still draw (tests and screenshots).
    bool visible = true;
};

class Window {
public:
    /// Opens the window and makes its context current; null with `error` when it cannot.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the drawable area in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    bool IsFullscreen() const;
    /// Full screen at the desktop's resolution, or back to the window.
    void SetFullscreen(bool fullscreen);
    void SetTitle(const std::string& title);
    /// Resizes the window (in screen coordinates); a full-screen window keeps the desktop's
    /// size until it leaves full screen.
    void SetSize(int width, int height);
    /// Waits for the display's refresh between frames, or not.
    void SetVSync(bool vsync);
    /// Shows the frame just drawn.
    void Swap();
    /// SDL's id of this window (for its events).
    unsigned Id() const;
    SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
};

}  // namespace redline
