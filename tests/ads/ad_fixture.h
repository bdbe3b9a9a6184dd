#pragma once
// A small world for the ad tests: an engine with an ad manager whose networks are forced ready,
// empty or failing, and helpers that count the manager's events.

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/internal_ads.h"
#include "platform/adnet/ad_service.h"
#include "platform/app/application.h"
#include "support/engine_fixture.h"

namespace redline::test {

/// Pretends a window is open while it lives: ads then wait for their close control, and the
/// consent prompt is asked.
class WindowedRun {
public:
    WindowedRun() { Application::SetHeadless(false); }
    ~WindowedRun() { Application::SetHeadless(true); }
};

class AdTest : public EngineTest {
protected:
    using Fill = adnet::ForcedFill;
    using Kind = adnet::AdKind;
    using Net = adnet::NetworkId;

    AdTest() {
        owner = CreateGameObject("Listener");
        ads().ForceAll(Fill::Empty);
    }

    adnet::AdService& ads() { return adnet::AdService::Get(); }

    /// Makes the ad manager, starts its networks and lets their first loads answer.
    AdManager& StartManager() {
        manager = CreateGameObject("AdManager")->AddComponent<AdManager>();
        manager->AdEventClosed.Add(*owner, [this] { ++closed; });
        manager->AdEventRewarded.Add(*owner, [this] { ++rewarded; });
        manager->Initialized();
        Tick(6);
        return *manager;
    }

    /// Lets the ad on screen play through (headless ads and the promotion close by themselves).
    void PlayThrough() { Simulate(40, 0.1f); }

    int Loads(Net network, Kind kind) { return ads().LoadRequests(network, kind); }

    AdManager* manager = nullptr;
    GameObject* owner = nullptr;
    int closed = 0;
    int rewarded = 0;
};

}  // namespace redline::test
