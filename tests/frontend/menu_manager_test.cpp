// The menu on its real scene: first-run data, the back key and exit prompt, buying, the
// rewarded offers, settings faces, and the race-start keys.

#include "frontend/menu_manager.h"

#include <gtest/gtest.h>

#include "ads/ad_fixture.h"
#include "frontend/player_data.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/input/input_timeline.h"
#include "platform/core/time.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace redline::test {
namespace {

using State = MenuState;

class MenuTest : public AdTest {
protected:
    /// Loads the menu scene and lets its loading overlay play out.
    MenuManager& Open() {
        EXPECT_TRUE(engine->Service<SceneManager>().LoadSceneNow("Menu"));
        Simulate(1.5);
        MenuManager* menu = MenuManager::Inc.Get();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    void Press(KeyCode key) {
        using At = InputTimeline::At;
        const uint64_t now = Time::FrameCount();
        engine->Service<InputSystem>().SetTimeline(
            InputTimeline().Press(key, At::Frame(now + 1)).Release(key, At::Frame(now + 2)));
        Tick(3);
    }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    static bool Shown(const Ref<GameObject>& o) { return o && o->ActiveSelf(); }
    template <class C>
    static bool Shown(const Ref<C>& c) { return c && c->GetGameObject().ActiveSelf(); }
    /// Runs a panel move and lets its animations finish (and, with an ad manager, the
    /// self-promotion panel standing in for the interstitial close by itself).
    void Go(void (MenuManager::*step)(), MenuManager& m) {
        (m.*step)();
        Simulate(manager ? 4.0 : 1.5);
    }
};

TEST_F(MenuTest, FirstRunKeepsOnlyTheBalanceAndTheFreeItemsAndLandsOnTheMainPanel) {
    store->SetInt("gdpr", 1);
    MenuManager& menu = Open();
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"CoastlineUnlocked", "Currency", "FalconUnlocked"}));
    EXPECT_EQ(menu.state, State::Main);
    EXPECT_TRUE(Shown(menu.mainPanel));
    EXPECT_FALSE(Shown(menu.loadingPanel));
    EXPECT_EQ(TextOf(menu.playerCurrency), "0");
    EXPECT_TRUE(menu.menuVehicles[0].unlocked);
    EXPECT_FALSE(menu.menuVehicles[1].unlocked);
}

TEST_F(MenuTest, StoredUnlocksAreReadAsTheStoredIntegerOne) {
    store->SetInt("Currency", 5);
    store->SetInt("SpriteUnlocked", 1);
    store->SetInt("TitanUnlocked", 2);
    store->SetInt("Hillclimb", 1);  // a reward text without the suffix unlocks nothing
    MenuManager& menu = Open();
    EXPECT_TRUE(menu.menuVehicles[1].unlocked);
    EXPECT_FALSE(menu.menuVehicles[2].unlocked);
    EXPECT_FALSE(menu.menuTracks[1].unlocked);
}

TEST_F(MenuTest, BackKeyOpensTheExitPromptOnlyOnTheMainPanelWithNoPromptOpen) {
    MenuManager& menu = Open();
    Go(&MenuManager::Settings, menu);
    ASSERT_EQ(menu.state, State::Settings);
    menu.BackGame();
    EXPECT_FALSE(Shown(menu.promptPanel));
    Go(&MenuManager::BackSetting, menu);
    ASSERT_EQ(menu.state, State::Main);

    Press(KeyCode::Escape);
    ASSERT_TRUE(Shown(menu.promptPanel));
    EXPECT_EQ(TextOf(menu.promptText), "Exit This Game?");
    EXPECT_EQ(TextOf(menu.acceptTxtButton), "Yes");
    EXPECT_EQ(TextOf(menu.cancelTxtButton), "No");
    Press(KeyCode::Escape);  // a second press with the prompt open changes nothing
    EXPECT_TRUE(Shown(menu.promptPanel));
    menu.cancel->Press();
    Simulate(1);
    EXPECT_FALSE(Shown(menu.promptPanel));

    menu.BackGame();
    Simulate(1);
    Application::ClearQuit();
    menu.accept->Press();
    EXPECT_TRUE(Application::QuitRequested());
    Application::ClearQuit();
}

TEST_F(MenuTest, BackKeyDoesNothingOutsideTheMainPanel) {
    MenuManager& menu = Open();
    using Step = void (MenuManager::*)();
    struct Case { std::vector<Step> path; State state; };
    for (const Case& c : {Case{{&MenuManager::VehicleSelect}, State::VehicleSelect},
                          Case{{&MenuManager::RaceTypeSelect}, State::RaceTypeSelect},
                          Case{{&MenuManager::RaceTypeSelect, &MenuManager::TrackSelect}, State::TrackSelect},
                          Case{{&MenuManager::Settings}, State::Settings}}) {
        for (Step s : c.path) Go(s, menu);
        ASSERT_EQ(menu.state, c.state);
        menu.BackGame();
        Simulate(1);
        EXPECT_EQ(menu.state, c.state);
        EXPECT_FALSE(Shown(menu.promptPanel));
        // Back out the way the panels' own back buttons go.
        while (menu.state != State::Main) {
            switch (menu.state) {
                case State::VehicleSelect: Go(&MenuManager::BackVechileSelect, menu); break;
                case State::RaceTypeSelect: Go(&MenuManager::BackRaceTypeSelect, menu); break;
                case State::TrackSelect: Go(&MenuManager::BackTrackSelect, menu); break;
                case State::Settings: Go(&MenuManager::BackSetting, menu); break;
                default: FAIL();
            }
        }
    }
}

TEST_F(MenuTest, BuyingAVehicleNeedsTheWholePriceAndWritesTheBalanceOnce) {
    store->SetInt("Currency", 1999);  // Sprite costs 2,000
    MenuManager& menu = Open();
    Go(&MenuManager::VehicleSelect, menu);
    menu.NextArrow();
    ASSERT_EQ(menu.vehicleIndex, 1);
    EXPECT_EQ(TextOf(menu.vechilePrice), "2,000 Cr");
    EXPECT_TRUE(Shown(menu.buyVehicleButton));
    EXPECT_FALSE(Shown(menu.selectVehicleButton));

    menu.Buy();
    EXPECT_EQ(TextOf(menu.promptText), "You do not have enough currency to buy this vehicle");
    EXPECT_FALSE(Shown(menu.cancel));
    menu.accept->Press();
    Simulate(1);
    EXPECT_EQ(PlayerData::currency, 1999);
    EXPECT_FALSE(store->HasKey("SpriteUnlocked"));

    PlayerData::AddCurrency(1);
    menu.Buy();
    EXPECT_EQ(TextOf(menu.promptText), "Do you really want to purchase this vehicle?");
    EXPECT_EQ(TextOf(menu.acceptTxtButton), "Accept");
    menu.accept->Press();
    Simulate(1);
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(store->GetInt("Currency", -1), 0);
    EXPECT_EQ(store->GetInt("SpriteUnlocked"), 1);
    EXPECT_EQ(TextOf(menu.vechilePrice), "");
    EXPECT_TRUE(Shown(menu.selectVehicleButton));
    EXPECT_FALSE(Shown(menu.promptPanel));
}

TEST_F(MenuTest, BuyingATrackShowsTheRaceButtonAtOnce) {
    store->SetInt("Currency", 2500);
    MenuManager& menu = Open();
    Go(&MenuManager::RaceTypeSelect, menu);
    Go(&MenuManager::TrackSelect, menu);
    menu.NextTrack();
    Simulate(1);  // the gallery settles on the next track
    ASSERT_EQ(menu.trackIndex, 1);
    EXPECT_EQ(TextOf(menu.trackPrice), "2,500 Cr");
    EXPECT_FALSE(Shown(menu.raceButton));
    menu.Buy();
    menu.accept->Press();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(store->GetInt("HillclimbUnlocked"), 1);
    EXPECT_TRUE(Shown(menu.raceButton));
    EXPECT_FALSE(Shown(menu.buyTrackButton));
    EXPECT_EQ(TextOf(menu.trackPrice), "");
}

TEST_F(MenuTest, TheCurrencyOfferPaysOnlyWhenTheRewardIsEarned) {
    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    StartManager();
    MenuManager& menu = Open();
    Go(&MenuManager::VehicleSelect, menu);
    menu.NextArrow();
    menu.Buy();
    EXPECT_EQ(TextOf(menu.promptText),
              "You do not have enough currency to buy this vehicle, Watch Ads Get Free 1000 Currency?");
    EXPECT_EQ(TextOf(menu.acceptTxtButton), "Yes");
    manager->AdEventClosed.Raise();  // a closing without a reward pays nothing
    EXPECT_EQ(PlayerData::currency, 0);
    menu.accept->Press();
    PlayThrough();
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_EQ(TextOf(menu.playerCurrency), "1,000");
}

TEST_F(MenuTest, RidingAnotherBikeIsStoredOnlyAfterTheRewardAndBackReturnsToTheStoredOne) {
    store->SetInt("Currency", 0);
    store->SetInt("CometUnlocked", 1);
    MenuManager& menu = Open();
    Go(&MenuManager::VehicleSelect, menu);
    menu.PreviousArrow();  // from the first to the last
    const int last = static_cast<int>(menu.menuVehicles.size()) - 1;
    ASSERT_EQ(menu.vehicleIndex, last);
    menu.ChooseVehicle();
    EXPECT_EQ(TextOf(menu.promptText), "Watch Ads To Use This Vechie?");
    // No rewarded ad is ready: the offer turns into the not-found notice.
    menu.accept->Press();
    Simulate(1);
    EXPECT_EQ(TextOf(menu.promptText), "Reward Ad Not Found!, Please Try again Later!?");
    EXPECT_FALSE(store->HasKey("SelectedVehicle"));
    menu.accept->Press();
    Simulate(1);
    Go(&MenuManager::BackVechileSelect, menu);
    EXPECT_EQ(menu.vehicleIndex, 0);

    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    StartManager();
    Go(&MenuManager::VehicleSelect, menu);
    menu.PreviousArrow();
    menu.ChooseVehicle();
    menu.accept->Press();
    PlayThrough();
    EXPECT_EQ(store->GetInt("SelectedVehicle", -1), last);
    EXPECT_EQ(menu.state, State::Main);
}

TEST_F(MenuTest, RaceStartWritesTheFiveKeysAsTheRaceCommandDoes) {
    MenuManager& menu = Open();
    Go(&MenuManager::RaceTypeSelect, menu);
    menu.NextRaceType();  // Circuit -> LapKnockout
    Go(&MenuManager::TrackSelect, menu);
    const MenuTrack& track = menu.menuTracks[0];
    EXPECT_GE(track.laps, 1);
    EXPECT_LE(track.laps, 4);
    EXPECT_GE(track.aiCount, 2);
    EXPECT_LE(track.aiCount, 4);
    menu.Play();
    Tick(30);  // the track panel's outro
    EXPECT_EQ(menu.state, State::Loading);
    EXPECT_EQ(store->GetString("PlayerVehicle"), "Falcon");
    EXPECT_EQ(store->GetString("RaceType"), "LapKnockout");
    EXPECT_EQ(store->GetString("AiDifficulty"), "Medium");
    EXPECT_EQ(store->GetInt("Opponents"), track.aiCount);
    EXPECT_EQ(store->GetInt("Laps"), track.laps);
}

TEST_F(MenuTest, SettingsFacesFollowTheStoredTextsAndTheSliderWritesAtOnce) {
    MenuManager& menu = Open();
    EXPECT_FLOAT_EQ(menu.masterVolume->Value(), 1.0f);
    EXPECT_EQ(TextOf(menu.autoAccelLabel), "Auto Accel: Off");
    EXPECT_EQ(TextOf(menu.steeringLabel), "Steering: Touch");
    menu.ToggleAutoAccel();
    EXPECT_EQ(store->GetString("AutoAcceleration"), "True");
    menu.ToggleAutoAccel();
    EXPECT_EQ(store->GetString("AutoAcceleration"), "False");
    EXPECT_EQ(TextOf(menu.autoAccelLabel), "Auto Accel: Off");
    menu.masterVolume->SetValue(0.25f);
    EXPECT_FLOAT_EQ(store->GetFloat("MasterVolume"), 0.25f);

    store->SetString("MobileControlType", "Sideways");  // anything but "Touch" reads as tilt
    MenuManager& again = Open();
    EXPECT_EQ(TextOf(again.steeringLabel), "Steering: Tilt");
    EXPECT_FLOAT_EQ(again.masterVolume->Value(), 0.25f);
}

}  // namespace
}  // namespace redline::test
