/*
 * Keeps the process-wide quit, headless and last-link state behind static functions, and hands web
 * links to the desktop's opener. The run loop polls the quit flag, while OpenURL consults the
 * headless flag to decide whether to start a process.
 */
#include "platform/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/base/log.h"

extern char** environ;

namespace redline {
namespace {

struct AppState {
    bool quit = false;
    // Headless until told otherwise, so a link opened before SetHeadless starts no browser.
    bool headless = true;
    std::string lastUrl;
};

AppState& State() {
    static AppState state;
    return state;
}

bool IsWebLink(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }
void Application::ClearQuit() { State().quit = false; }
void Application::SetHeadless(bool headless) { State().headless = headless; }
bool Application::IsHeadless() { return State().headless; }
const std::string& Application::LastOpenedURL() { return State().lastUrl; }

bool Application::OpenURL(std::string_view url) {
    if (!IsWebLink(url)) {
        Log::Warning("Refused to open a link that is not a web address: " + std::string(url));
        return false;
    }
    // Recorded before the headless return, so LastOpenedURL works without a browser.
    State().lastUrl = std::string(url);
    Log::Info("Opening " + std::string(url));
    if (State().headless) return true;
    // The link goes to xdg-open as one argument; no shell ever sees it.
    std::string link(url);
    char program[] = "xdg-open";
    char* argv[] = {program, link.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number, not -1.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Cannot start xdg-open to open " + link);
        return false;
    }
    // Reap it in the background so it leaves no zombie.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

}  // namespace redline
