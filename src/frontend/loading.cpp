// The start-up loading screen's routine.

#include "frontend/loading.h"

#include <optional>

#include "ads/ad_manager.h"
#include "ads/internet_checker.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/base/log.h"
#include "platform/net/connectivity_checker.h"
#include "platform/ui/ui_actions.h"
#include "platform/ui/ui_image.h"

namespace redline {

REDLINE_UI_ACTION(Loading, OpenLink);

namespace {

/// Online, or offline as far as the watcher knows; empty while it has not answered yet.
std::optional<bool> Online() {
    InternetChecker* watcher = InternetChecker::Instance();
    ConnectivityChecker* checker = watcher ? watcher->Checker() : nullptr;
    // No watcher counts as offline rather than unanswered, so StartUp does not wait for an answer
    // that cannot come.
    if (!checker) return false;
    if (checker->IsConnected()) return true;
    if (checker->Status() == ConnectivityStatus::PendingCheck) return std::nullopt;
    return false;
}

}  // namespace

void Loading::OnStart() { StartRoutine(StartUp()); }

// Runs as a routine so that every wait gives the frame back and the screen keeps drawing.
Routine Loading::StartUp() {
    co_await EndOfFrame();
    co_await WaitRealSeconds(kFirstWait);
    async = Scenes().LoadSceneAsync(1);
    // Set before the next wait; otherwise the menu could appear as soon as it had loaded, ahead of
    // the bar.
    if (async) async->allowSceneActivation = false;
    co_await EndOfFrame();
    std::optional<bool> online = Online();
    // Tests whether there is an answer, not what it is: a definite offline ends the loop as well.
    while (!online) {
        co_await NextFrame();
        online = Online();
    }
    if (*online) {
        if (AdManager* ads = AdManager::Instance()) ads->Initialized();
    } else {
        Log::Info("Offline: the menu opens without the ad networks");
    }
    co_await EndOfFrame();
    co_await WaitRealSeconds(kAdWait);
    for (;;) {
        // Fetched again each round because the image may go away during a wait. Without one the
        // menu is let in at once; an empty bar takes ten steps of 0.1 seconds.
        UiImage* bar = fillLoadingImg.Get();
        // Ten tenths make a full bar, whatever the rounding of the sum.
        if (bar && bar->fillAmount < 1 - 1e-4f) {
            bar->fillAmount += kFillStep;
            co_await WaitRealSeconds(kFillStepSeconds);
            continue;
        }
        if (async) async->allowSceneActivation = true;
        co_return;
    }
}

void OpenWebPage(const std::string& link) {
    if (link.rfind("https://", 0) != 0) {
        Log::Warning("The link \"" + link + "\" is not an https address");
        return;
    }
    Application::OpenURL(link);
}

void Loading::OpenLink(const std::string& link) { OpenWebPage(link); }

void Loading::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("fillLoadingImg", fillLoadingImg);
}

}  // namespace redline
