#pragma once
// Application-level services: quitting, and opening a link in the system browser.

#include <string>
#include <string_view>

namespace redline {

class Application {
public:
    /// Asks the app to stop after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();
    /// Opens an http(s) link in the system browser (xdg-open, without a shell). Other schemes
    /// are refused with a log line; headless runs only log the link.
    static bool OpenURL(std::string_view url);
    static void SetHeadless(bool headless);
    static bool IsHeadless();
    /// The last link asked for (tests).
    static const std::string& LastOpenedURL();
};

}  // namespace redline
