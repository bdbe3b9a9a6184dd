#pragma once
// A small world for the ad tests: an engine with an ad manager whose networks are forced ready,
// empty or failing, and helpers that count the manager's events.

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "ads/internal_ads.h"
#include "platform/adnet/ad_service.h"
#include "support/engine_fixture.h"

namespace redline::test {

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

    /// Lets the ad on screen play through (headless ads close by themselves).
    void PlayThrough() { Simulate(30); }

    AdManager* manager = nullptr;
    GameObject* owner = nullptr;
    int closed = 0;
    int rewarded = 0;
};

}  // namespace redline::test
