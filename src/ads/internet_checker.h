#pragma once
// InternetChecker: watches the device's internet connection for the whole run and shows a
// warning panel while there is none. The first one (in the loading scene) is kept across scene
// loads; later ones are destroyed on creation. The loading screen waits for IsConnected().
//
// The endpoint and the intervals come from resources/ads.json ("connectivity"); the endpoint
// can also be given in the REDLINE_CONNECTIVITY_URL environment variable.

#include <memory>
#include <optional>

#include "platform/core/behaviour.h"
#include "platform/net/connectivity_checker.h"

namespace redline {

class PanelAnimator;

class InternetChecker : public Behaviour {
    REDLINE_COMPONENT(InternetChecker)

    static constexpr double kHideDelay = 0.6;

    static inline Ref<InternetChecker> Inc;
    static InternetChecker* Instance() { return Inc.Get(); }

    Ref<GameObject> panelWarning;
    Ref<PanelAnimator> uiAnim;

    /// Starts continuous checking (never stopped while the watcher lives).
    void StartCheckInternetConnection();
    /// After `delay` seconds of real time, activates or deactivates `obj`.
    void SetActive(Ref<GameObject> obj, float delay, bool active);

    void OnConnectionCheckStarted() {}
    void OnConnectionCheckFinished();
    void OnConnectionStatusChanged();
    void OnConnectionTimeout();

    bool IsConnected() const { return checker_ && checker_->IsConnected(); }
    ConnectivityChecker* Checker() const { return checker_.get(); }

    /// The checker's settings as the resources give them.
    static ConnectivitySettings LoadSettings();
    /// Settings used by the next watcher created (tests point it at a local server).
    static inline std::optional<ConnectivitySettings> settingsOverride;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void BuildDefaultPanel();
    void ShowWarning();
    void HideWarning();
    std::unique_ptr<ConnectivityChecker> checker_;
};

}  // namespace redline
