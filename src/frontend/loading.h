#pragma once
// Loading: the start-up screen. It loads the menu (build index 1) in the background and lets it
// in once the bar has filled: after a short pause, once the connectivity watcher has an answer
// (online: the ad networks start first), a further wait, and ten steps of the bar.
//
// Offline, the menu still comes in once the watcher has reported offline: the ad networks are
// then left unstarted, so every interstitial is the self-promotion panel and no rewarded offer
// is made.

#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace redline {

class UiImage;
struct AsyncSceneLoad;

/// Opens a web page in the system browser; anything but an https address is refused (logged).
void OpenWebPage(const std::string& link);

class Loading : public Behaviour {
    REDLINE_COMPONENT(Loading)

    static constexpr double kFirstWait = 1.2;
    static constexpr double kAdWait = 5.0;
    static constexpr float kFillStep = 0.1f;
    static constexpr double kFillStepSeconds = 0.1;

    Ref<UiImage> fillLoadingImg;
    /// The menu load while it is held back.
    std::shared_ptr<AsyncSceneLoad> async;

    /// Opens `link` in the system browser (the channel-page button).
    void OpenLink(const std::string& link);

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;

private:
    Routine StartUp();
};

}  // namespace redline
