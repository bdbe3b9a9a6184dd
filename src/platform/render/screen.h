#pragma once
// Screen: the size of the game's window in pixels, and full-screen mode. Without a window it is a
// logical screen (1280 x 720 unless set), so layouts and camera aspects stay defined.

namespace redline {

class Screen {
public:
    /// Drawable pixels (high-DPI displays count their real pixels).
    static int Width();
    static int Height();
    static bool FullScreen();
    /// Switches the window between full screen and windowed; ignored without a window.
    static void SetFullScreen(bool fullScreen);
    /// Sets the window's size in screen coordinates; without a window, the logical size.
    static void SetResolution(int width, int height);
    /// Switches waiting for the display's refresh; ignored without a window.
    static void SetVSync(bool vsync);
    /// The size reported while there is no window.
    static void SetLogicalSize(int width, int height);
};

}  // namespace redline
