#pragma once
// Windows for the tests that draw through OpenGL (Mesa's software renderer on CI).

#include <string>

namespace redline::test {

/// Without an X11 or Wayland display, SDL draws off-screen through EGL.
void UseOffscreenDriverWithoutDisplay();
/// scripts/test sets REDLINE_REQUIRE_GL: there a machine without OpenGL fails the GL tests rather
/// than skipping them.
bool GlRequired();
/// Opens the game's window for a test (off-screen without a display, no vsync, its log lines
/// kept out of the test's output); false where no OpenGL window can be made here.
bool OpenTestWindow(int width, int height, const std::string& title);

}  // namespace redline::test
