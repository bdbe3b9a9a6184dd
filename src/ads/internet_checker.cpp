/*
 * Runs a ConnectivityChecker and turns its events into showing or hiding a warning panel. OnCreate
 * settles which instance survives, makes sure a panel exists and starts the checker; from then on
 * OnFrame drives it with Update, and the handlers end in ShowWarning or HideWarning. Both of those
 * use the panel's own active flag as their state, so repeated events are harmless.
 */
#include "ads/internet_checker.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/adnet/ui_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/ui/panel_animator.h"

namespace redline {

using namespace adnet;

ConnectivitySettings InternetChecker::LoadSettings() {
    ConnectivitySettings s;
    std::ifstream in(ResourceDirectory() / "ads.json");
    // With exceptions off, a missing or malformed file parses to a discarded value, and the
    // defaults of ConnectivitySettings stay in force.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_discarded() && j.contains("connectivity")) {
        const auto& c = j["connectivity"];
        s.endpoint = c.value("endpoint", s.endpoint);
        s.interval = c.value("interval", s.interval);
        s.offlineInterval = c.value("offlineInterval", s.offlineInterval);
        s.timeout = c.value("timeout", s.timeout);
    }
    // Read after the file so that the environment wins; a variable set to nothing is ignored.
    if (const char* url = std::getenv("REDLINE_CONNECTIVITY_URL"); url && *url) s.endpoint = url;
    return s;
}

void InternetChecker::OnCreate() {
    Log::Info("Check neter");
    // A duplicate leaves before it has a checker or a panel, so OnFrame must cope with a null
    // `checker_`, and OnDestroy clears `Inc` only for the instance it names.
    if (Inc && Inc.Get() != this) {
        Destroy(&GetGameObject());
        return;
    }
    Inc = this;
    if (!panelWarning) BuildDefaultPanel();
    StartCheckInternetConnection();
    DontDestroyOnLoad(&GetGameObject());
}

void InternetChecker::OnDestroy() {
    checker_.reset();
    if (Inc.Get() == this) Inc.Reset();
}

void InternetChecker::BuildDefaultPanel() {
    GameObject* canvas = MakeOverlayCanvas("InternetWarningCanvas", 990, &GetTransform());
    GameObject* panel = MakeNode(*canvas, "PanelWarning", {0, 1}, {1, 1}, {0, -90}, {0, 0});
    AddImage(*panel, Color(0.7f, 0.1f, 0.1f, 0.95f));
    GameObject* text = MakeNode(*panel, "Text", {0, 0}, {1, 1});
    AddLabel(*text, "No internet connection", 40);
    uiAnim = panel->AddComponent<PanelAnimator>();
    panelWarning = panel;
    panel->SetActive(false);
}

void InternetChecker::StartCheckInternetConnection() {
    checker_ = std::make_unique<ConnectivityChecker>(settingsOverride ? *settingsOverride
                                                                      : LoadSettings());
    // The handlers capture `this`; that holds because this object owns the checker and drops it in
    // OnDestroy. They are added before Start so that no early event is missed.
    checker_->OnConnectionCheckStarted.Add([this] { OnConnectionCheckStarted(); });
    checker_->OnConnectionStatusChanged.Add([this] { OnConnectionStatusChanged(); });
    checker_->OnConnectionCheckFinished.Add([this] { OnConnectionCheckFinished(); });
    checker_->OnConnectionTimeout.Add([this] { OnConnectionTimeout(); });
    checker_->Start();
}

void InternetChecker::OnFrame() {
    if (checker_) checker_->Update();
}

void InternetChecker::ShowWarning() {
    if (!panelWarning || panelWarning->ActiveSelf()) return;
    panelWarning->SetActive(true);
    if (uiAnim) uiAnim->PlayAnimation(AnimSetupType::Intro);
}

void InternetChecker::HideWarning() {
    if (!panelWarning || !panelWarning->ActiveSelf()) return;
    if (uiAnim) uiAnim->PlayAnimation(AnimSetupType::Outro);
    // The panel stays active for kHideDelay so that the outro can be seen before it disappears.
    SetActive(panelWarning, static_cast<float>(kHideDelay), false);
}

void InternetChecker::OnConnectionCheckFinished() {
    if (!IsConnected())
        ShowWarning();
    else
        HideWarning();
}

void InternetChecker::OnConnectionStatusChanged() { HideWarning(); }

void InternetChecker::OnConnectionTimeout() { ShowWarning(); }

void InternetChecker::SetActive(Ref<GameObject> obj, float delay, bool active) {
    // The lambda captures nothing on purpose: it is a temporary, gone before the wait ends, while
    // its parameters are kept in the coroutine's own frame. The target is tested again after the
    // wait because it may have been destroyed meanwhile.
    StartRoutine([](Ref<GameObject> target, float seconds, bool on) -> Routine {
        co_await WaitRealSeconds(seconds);
        if (target) target->SetActive(on);
    }(obj, delay, active));
}

void InternetChecker::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("panelWarning", panelWarning);
    v("uiAnim", uiAnim);
}

}  // namespace redline
