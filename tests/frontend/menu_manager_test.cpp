// The menu on its real scene: first-run data, the back key and exit prompt, buying, the
// rewarded offers, settings faces, and the race-start keys.

#include "frontend/menu_manager.h"

#include <gtest/gtest.h>

#include "ads/ad_fixture.h"
#include "frontend/game_settings.h"
#include "frontend/gallery_views.h"
#include "frontend/player_data.h"
#include "platform/audio/audio_system.h"
#include "platform/core/transform.h"
#include "platform/input/named_axes.h"
#include "platform/ui/gallery.h"
#include "platform/ui/ui_image.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/input/input_timeline.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace redline::test {
namespace {

using State = MenuState;

// Runs the menu on its real scene and checks its panels, its labels and what it writes to the
// store. A test seeds the store, calls Open, moves between panels with Go, and then presses
// buttons or calls the menu's methods. Panel moves and prompts are animated, so time has to be
// simulated before their final state is read. The store outlives a reload of the scene, which lets
// some tests open the menu twice and check what was kept.
class MenuTest : public AdTest {
protected:
    /// Loads the menu scene and lets its loading overlay play out.
    MenuManager& Open() {
        // Opening again replaces the scene, so a MenuManager reference from an earlier call must
        // not be used afterwards.
        EXPECT_TRUE(engine->Service<SceneManager>().LoadSceneNow("Menu"));
        Simulate(1.5);
        MenuManager* menu = MenuManager::Inc.Get();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Taps a key: down on the next frame, up on the one after, with a third tick to let the menu
    // react. It sets a new timeline, so a test should not rely on events it scripted earlier.
    void Press(KeyCode key) {
        using At = InputTimeline::At;
        const uint64_t now = Time::FrameCount();
        engine->Service<InputSystem>().SetTimeline(
            InputTimeline().Press(key, At::Frame(now + 1)).Release(key, At::Frame(now + 2)));
        Tick(3);
    }
    // A missing label gives a text of its own, so a check for an empty price cannot pass because
    // the label is absent.
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    // Reads the object's own active flag, so a button can count as shown while the panel around it
    // is hidden. A missing reference counts as not shown.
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
    // With no balance stored, the menu takes this for a first run and clears what was there, so
    // the gdpr key is gone. Tests that seed other keys before the first Open therefore store
    // Currency as well.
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
    // Any integer but 1 leaves the vehicle locked, so 2 does not count as true.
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
    // Calls the handler directly on another panel. The prompt has to stay closed because of the
    // menu's state, not because a key went unnoticed.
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
    // Gives a closing animation time to finish, so a prompt that had started to close would be
    // seen as closed.
    Simulate(1);
    EXPECT_TRUE(Shown(menu.promptPanel));
    EXPECT_EQ(TextOf(menu.promptText), "Exit This Game?");
    menu.cancel->Press();
    Simulate(1);
    EXPECT_FALSE(Shown(menu.promptPanel));

    menu.BackGame();
    Simulate(1);
    // The quit request outlasts a single press, so it is cleared first to make sure the one seen
    // below comes from this button.
    Application::ClearQuit();
    menu.accept->Press();
    EXPECT_TRUE(Application::QuitRequested());
    // Cleared again so that the request does not carry over into later tests.
    Application::ClearQuit();
}

TEST_F(MenuTest, BackKeyDoesNothingOutsideTheMainPanel) {
    MenuManager& menu = Open();
    using Step = void (MenuManager::*)();
    // The moves that lead from the main panel to the state under test. Track select lies behind
    // race type select and so takes two.
    struct Case { std::vector<Step> path; State state; };
    for (const Case& c : {Case{{&MenuManager::VehicleSelect}, State::VehicleSelect},
                          Case{{&MenuManager::RaceTypeSelect}, State::RaceTypeSelect},
                          Case{{&MenuManager::RaceTypeSelect, &MenuManager::TrackSelect}, State::TrackSelect},
                          Case{{&MenuManager::Settings}, State::Settings}}) {
        for (Step s : c.path) Go(s, menu);
        ASSERT_EQ(menu.state, c.state);
        Press(KeyCode::Escape);  // the key itself: no panel hands it to its BACK button
        Simulate(1);
        EXPECT_EQ(menu.state, c.state);
        EXPECT_FALSE(Shown(menu.promptPanel));
        // Back out the way the panels' own back buttons go.
        while (menu.state != State::Main) {
            // Goes back one panel at a time until the main panel is reached, so the next case
            // starts from there. A state without a back button ends the test, where the loop would
            // otherwise run for ever.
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
    // With no ad manager started, the shortage gives a plain notice with a single button. With a
    // rewarded ad ready, the same call makes an offer, as the currency offer test shows.
    EXPECT_EQ(TextOf(menu.promptText), "You do not have enough currency to buy this vehicle");
    EXPECT_FALSE(Shown(menu.cancel));
    menu.accept->Press();
    Simulate(1);
    EXPECT_EQ(PlayerData::currency, 1999);
    EXPECT_FALSE(store->HasKey("SpriteUnlocked"));

    // Brings the balance to exactly 2,000, which shows that a balance equal to the price is
    // enough.
    PlayerData::AddCurrency(1);
    menu.Buy();
    EXPECT_EQ(TextOf(menu.promptText), "Do you really want to purchase this vehicle?");
    EXPECT_EQ(TextOf(menu.acceptTxtButton), "Accept");
    menu.accept->Press();
    Simulate(1);
    EXPECT_EQ(PlayerData::currency, 0);
    // The default of -1 keeps a missing key from passing as a balance of 0.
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
    // No time is simulated between this press and the checks, so the purchase and the change of
    // buttons must both happen inside the press.
    menu.accept->Press();
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(store->GetInt("HillclimbUnlocked"), 1);
    EXPECT_TRUE(Shown(menu.raceButton));
    EXPECT_FALSE(Shown(menu.buyTrackButton));
    EXPECT_EQ(TextOf(menu.trackPrice), "");
}

TEST_F(MenuTest, TheCurrencyOfferPaysOnlyWhenTheRewardIsEarned) {
    // Set before the manager starts, so the shortage further down finds an ad ready and turns into
    // an offer.
    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    StartManager();
    MenuManager& menu = Open();
    Go(&MenuManager::VehicleSelect, menu);
    menu.NextArrow();
    menu.Buy();
    EXPECT_EQ(TextOf(menu.promptText),
              "You do not have enough currency to buy this vehicle, Watch Ads Get Free 1000 Currency?");
    EXPECT_EQ(TextOf(menu.acceptTxtButton), "Yes");
    // Raised by hand while the offer is open. Closing an ad and earning its reward are separate
    // events, and a payout tied to closing would show up as 1000 on the next line.
    manager->AdEventClosed.Raise();  // a closing without a reward pays nothing
    EXPECT_EQ(PlayerData::currency, 0);
    menu.accept->Press();
    // Accepting only starts the ad. The 1000 is checked once the ad has played through.
    PlayThrough();
    EXPECT_EQ(PlayerData::currency, 1000);
    EXPECT_EQ(TextOf(menu.playerCurrency), "1,000");
}

TEST_F(MenuTest, RidingAnotherBikeIsStoredOnlyAfterTheRewardAndBackReturnsToTheStoredOne) {
    // Even a balance of 0 marks the store as used, so the Comet's unlock below survives the
    // opening of the menu.
    store->SetInt("Currency", 0);
    store->SetInt("CometUnlocked", 1);
    MenuManager& menu = Open();
    Go(&MenuManager::VehicleSelect, menu);
    // Stepping back from index 0 goes round to the end of the list.
    menu.PreviousArrow();  // from the first to the last
    const int last = static_cast<int>(menu.menuVehicles.size()) - 1;
    ASSERT_EQ(menu.vehicleIndex, last);
    menu.ChooseVehicle();
    EXPECT_EQ(TextOf(menu.promptText), "Watch Ads To Use This Vechie?");
    // No rewarded ad is ready: the offer turns into the not-found notice.
    menu.accept->Press();
    Simulate(1);
    EXPECT_EQ(TextOf(menu.promptText), "Reward Ad Not Found!, Please Try again Later!?");
    // Neither the offer nor the failed ad may store the choice.
    EXPECT_FALSE(store->HasKey("SelectedVehicle"));
    menu.accept->Press();
    Simulate(1);
    Go(&MenuManager::BackVechileSelect, menu);
    // Browsing had moved the index to the last vehicle. With no choice stored, going back returns
    // it to the first one.
    EXPECT_EQ(menu.vehicleIndex, 0);

    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    owner = CreateGameObject("Listener");  // the fixture's went with the scene it was made in
    // From here on a manager exists, so Go waits 4 seconds per move in place of 1.5.
    StartManager();
    Go(&MenuManager::VehicleSelect, menu);
    // Starts from index 0 again, which is why one step back reaches the same last vehicle as
    // before.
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
    // Laps and opponents are checked by range here. The stored values further down are compared
    // with the track's own numbers, so the test does not depend on which ones it holds.
    EXPECT_GE(track.laps, 1);
    EXPECT_LE(track.laps, 4);
    EXPECT_GE(track.aiCount, 2);
    EXPECT_LE(track.aiCount, 4);
    menu.Play();
    Tick(30);  // the track panel's outro
    EXPECT_EQ(menu.state, State::Loading);
    // Vehicle, race type and difficulty are stored as names and the two counts as integers. The
    // names have to match the texts the race reads back.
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
    EXPECT_TRUE(menu.imgTouchSteer->color == menu.faceOnColor) << "the touch face is on";
    EXPECT_TRUE(menu.imgBtnTiltSteer->color == menu.faceOffColor);
    EXPECT_TRUE(menu.imgBtnAutoAccel->color == menu.faceOffColor);
    menu.ToggleAutoAccel();
    EXPECT_TRUE(menu.imgBtnAutoAccel->color == menu.faceOnColor);
    // The capital letter matters: the player's control turns auto acceleration on for exactly
    // "True".
    EXPECT_EQ(store->GetString("AutoAcceleration"), "True");
    menu.ToggleAutoAccel();
    EXPECT_EQ(store->GetString("AutoAcceleration"), "False");
    EXPECT_EQ(TextOf(menu.autoAccelLabel), "Auto Accel: Off");
    // Nothing is ticked between the slider and the check, so the store must be written by the
    // slider's own change.
    menu.masterVolume->SetValue(0.25f);
    EXPECT_FLOAT_EQ(store->GetFloat("MasterVolume"), 0.25f);

    // Written after the first Open, which has stored a balance. Before it, this key would be
    // cleared as part of a first run.
    store->SetString("MobileControlType", "Sideways");  // anything but "Touch" reads as tilt
    MenuManager& again = Open();
    EXPECT_EQ(TextOf(again.steeringLabel), "Steering: Tilt");
    EXPECT_TRUE(again.imgBtnTiltSteer->color == again.faceOnColor);
    EXPECT_TRUE(again.imgTouchSteer->color == again.faceOffColor);
    // The 0.25 set in the first menu comes back through the store, since the scene and its slider
    // are new.
    EXPECT_FLOAT_EQ(again.masterVolume->Value(), 0.25f);
}


TEST_F(MenuTest, ARaceTypeItemTakesOverWithinFourTenthsOfTheCentre) {
    MenuManager& menu = Open();
    Go(&MenuManager::RaceTypeSelect, menu);
    auto items = menu.raceTypeGallery->Items();
    auto* knockout = dynamic_cast<redline::RaceTypeSelect*>(items[1]);
    ASSERT_NE(knockout, nullptr);
    ASSERT_EQ(knockout->raceType, RaceType::LapKnockout);
    struct Case { float linear; RaceType expected; bool active; };
    // The limit belongs to the item: 0.4 picks it and 0.41 does not. Outside the limit the item
    // leaves the chosen type alone and loses its active colour.
    for (const Case& c : {Case{0.5f, RaceType::Circuit, false}, Case{0.41f, RaceType::Circuit, false},
                          Case{0.4f, RaceType::LapKnockout, true}, Case{0.0f, RaceType::LapKnockout, true}}) {
        // Put back before each case, so a pick made by an earlier case cannot satisfy a later one.
        menu.SetTypeRace(RaceType::Circuit);
        knockout->UpdateProgress(c.linear, c.linear);
        EXPECT_EQ(menu.TypeRace(), c.expected) << c.linear;
        EXPECT_EQ(knockout->GetImage()->color == knockout->activeColor, c.active) << c.linear;
    }
    // Scrolling there by the arrow picks it, and the caption follows.
    menu.SetTypeRace(RaceType::Circuit);
    // Goes through the gallery this time, so the progress values come from real scrolling and not
    // from the test.
    menu.NextRaceType();
    Simulate(1);
    EXPECT_EQ(menu.TypeRace(), RaceType::LapKnockout);
    EXPECT_EQ(TextOf(menu.raceTypeName), "LapKnockout");
}

TEST_F(MenuTest, ATrackIsSelectedOnlyWhenItsItemRestsExactlyAtTheCentre) {
    store->SetInt("Currency", 0);
    MenuManager& menu = Open();
    Go(&MenuManager::RaceTypeSelect, menu);
    Go(&MenuManager::TrackSelect, menu);
    auto items = menu.trackGallery->Items();
    ASSERT_EQ(items.size(), menu.menuTracks.size() + 1) << "one item stands for tracks to come";
    items[0]->UpdateProgress(0.01f, 0.01f);  // stopped slightly off centre
    EXPECT_EQ(menu.trackIndex, 0);
    // Scrolling ends with the item exactly at the centre, and that is when the index and the price
    // change.
    menu.trackGallery->ScrollTo(1);
    Simulate(1);
    EXPECT_EQ(menu.trackIndex, 1);
    EXPECT_EQ(TextOf(menu.trackPrice), "2,500 Cr");
    menu.trackGallery->ScrollTo(2);
    Simulate(1);
    // The index keeps the last real track, so it stays valid for menuTracks. What stops a race on
    // the extra item is that both buttons are hidden.
    EXPECT_EQ(menu.trackIndex, 1) << "the item past the list selects nothing";
    EXPECT_EQ(TextOf(menu.trackPrice), "Coming Soon");
    EXPECT_FALSE(Shown(menu.raceButton));
    EXPECT_FALSE(Shown(menu.buyTrackButton));
}

TEST_F(MenuTest, DriftIsOfferedOnlyWhileTheCarIsTheChosenVehicle) {
    MenuManager& menu = Open();
    auto driftItem = [&]() -> GameObject* {
        // The argument includes inactive objects. The Drift item is switched off while a bike is
        // chosen, and without it the lookup would return null just when its state is to be
        // checked.
        for (auto* item : menu.raceTypeGallery->GetGameObject().GetComponentsInChildren<redline::RaceTypeSelect>(true))
            if (item->raceType == RaceType::Drift) return &item->GetGameObject();
        return nullptr;
    };
    ASSERT_NE(driftItem(), nullptr);
    Go(&MenuManager::RaceTypeSelect, menu);
    EXPECT_FALSE(menu.CarChosen());
    EXPECT_FALSE(driftItem()->ActiveSelf());
    // Repeated steps have to come to rest on the last item offered. The hidden Drift item behind
    // it must not be reachable this way.
    for (int i = 0; i < 8; ++i) menu.NextRaceType();
    Simulate(1);
    EXPECT_EQ(menu.TypeRace(), RaceType::Elimination) << "the last race type a bike can score";
    Go(&MenuManager::BackRaceTypeSelect, menu);

    // The car chosen (as the rewarded offer stores it): Drift comes in, last.
    const int car = static_cast<int>(menu.menuVehicles.size()) - 1;
    ASSERT_EQ(menu.menuVehicles[car].name, "Comet");
    // Sets the index directly and so skips the ad. CarChosen goes by the vehicle at this index.
    menu.vehicleIndex = car;
    EXPECT_TRUE(menu.CarChosen());
    Go(&MenuManager::RaceTypeSelect, menu);
    EXPECT_TRUE(driftItem()->ActiveSelf());
    // One step is enough, because the gallery is still at Elimination from the visit before and
    // Drift comes right after it.
    menu.NextRaceType();
    Simulate(1);
    ASSERT_EQ(menu.TypeRace(), RaceType::Drift);
    Go(&MenuManager::BackRaceTypeSelect, menu);

    // Back on a bike, a Drift chosen before gives way to a Circuit.
    menu.vehicleIndex = 0;
    Go(&MenuManager::RaceTypeSelect, menu);
    EXPECT_FALSE(driftItem()->ActiveSelf());
    EXPECT_EQ(menu.TypeRace(), RaceType::Circuit);
}

TEST_F(MenuTest, TheChosenDifficultyIsWrittenAtRaceStartAndOfferedAgain) {
    MenuManager& menu = Open();
    Go(&MenuManager::RaceTypeSelect, menu);
    Go(&MenuManager::TrackSelect, menu);
    EXPECT_EQ(TextOf(menu.difficultyLabel), "Difficulty: Medium");
    menu.NextDifficulty();
    EXPECT_EQ(TextOf(menu.difficultyLabel), "Difficulty: Hard");
    // Going on from Hard leads round to Easy, so one button reaches all the levels.
    menu.NextDifficulty();
    EXPECT_EQ(TextOf(menu.difficultyLabel), "Difficulty: Easy");
    menu.Play();
    Tick(30);
    ASSERT_EQ(menu.state, State::Loading);
    EXPECT_EQ(store->GetString("AiDifficulty"), "Easy");
    MenuManager& again = Open();
    // The second menu reads its level from the store. Medium here would mean it had fallen back to
    // its default.
    EXPECT_EQ(again.Difficulty(), AiDifficulty::Easy);
}

TEST_F(MenuTest, TheVolumeSlidersChangeWhatIsHeardAtOnce) {
    MenuManager& menu = Open();
    AudioSystem& audio = engine->Service<AudioSystem>();
    menu.masterVolume->SetValue(0.5f);
    EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.5f) << "the menu's own sound manager re-applies it";
    menu.musicVolume->SetValue(0.25f);
    menu.effectsVolume->SetValue(0.75f);
    // Music and effects have volumes of their own beside the listener's, so moving one slider must
    // not change what the others set.
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.EffectsVolume(), 0.75f);
    EXPECT_FLOAT_EQ(store->GetFloat("MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(store->GetFloat("EffectsVolume"), 0.75f);
}

TEST_F(MenuTest, AReboundKeyDrivesItsNamedAxisAndTheDefaultsComeBackAsWrittenValues) {
    MenuManager& menu = Open();
    Go(&MenuManager::Settings, menu);
    menu.Controls();
    Simulate(1);
    NamedAxes& axes = engine->Service<InputSystem>().Axes();
    // Starts waiting for a key, and the label shows the prompt until a key is taken or the wait is
    // given up.
    menu.Rebind("Throttle");
    EXPECT_EQ(TextOf(menu.bindingLabels[0]), "Press a key...");
    Press(KeyCode::Escape);  // gives up: nothing changes, and the panel stays
    // -1 means that no control is waiting for a key. Otherwise the value is the waiting control's
    // index, which is also its place in bindingLabels.
    EXPECT_EQ(menu.Rebinding(), -1);
    EXPECT_FALSE(store->HasKey("BindThrottle"));
    EXPECT_TRUE(Shown(menu.controlsPanel));

    menu.Rebind("Throttle");
    Press(KeyCode::I);
    EXPECT_EQ(store->GetString("BindThrottle"), "I");
    EXPECT_EQ(TextOf(menu.bindingLabels[0]), "I");
    // The new key replaces both defaults of the axis, UpArrow and W. It does not join them.
    EXPECT_EQ(axes.PositiveKeys("Vertical"), std::vector<KeyCode>{KeyCode::I});
    // A key that another control holds swaps with it.
    menu.Rebind("Brake");
    Press(KeyCode::I);
    EXPECT_EQ(store->GetString("BindBrake"), "I");
    EXPECT_EQ(store->GetString("BindThrottle"), "DownArrow");
    // A pad control takes pad buttons only.
    menu.Rebind("PadNitro");
    Press(KeyCode::K);
    // The refused K does not end the wait: control 5, the pad's nitro, goes on listening until a
    // pad button comes.
    EXPECT_EQ(menu.Rebinding(), 5);
    Press(KeyCode::JoystickButton2);
    EXPECT_EQ(store->GetString("BindPadNitro"), "JoystickButton2");
    EXPECT_EQ(axes.PositiveKeys("A"), std::vector<KeyCode>{KeyCode::JoystickButton2});

    menu.ResetControls();
    EXPECT_EQ(store->GetString("BindThrottle"), "UpArrow") << "reset writes the defaults, it deletes nothing";
    EXPECT_EQ(store->GetString("BindPadNitro"), "JoystickButton0");
    // The store holds just UpArrow, yet W is back as well. Resetting therefore restores the axis's
    // whole default key list, not only the stored key.
    EXPECT_EQ(axes.PositiveKeys("Vertical"), (std::vector<KeyCode>{KeyCode::UpArrow, KeyCode::W}));
    EXPECT_EQ(TextOf(menu.bindingLabels[5]), "Pad button 0");
}

TEST_F(MenuTest, SensitivityAndDeadZoneReachTheSteeringAxes) {
    MenuManager& menu = Open();
    NamedAxes& axes = engine->Service<InputSystem>().Axes();
    // Returns a copy, so it has to be called again after each change. An unknown name gives a
    // default axis and no failure.
    auto find = [&](const char* name) {
        for (const InputAxis& a : axes.Settings().axes)
            if (a.name == name) return a;
        return InputAxis{};
    };
    // Taken before the slider moves. The slider is a factor on this base, so a base of 3 would
    // become 6 at 2.0, and reading it later would compare the result with itself.
    const float keys = find("Horizontal").sensitivity;
    menu.steerSensitivity->SetValue(2.0f);
    menu.padDeadZone->SetValue(0.3f);
    EXPECT_FLOAT_EQ(find("Horizontal").sensitivity, keys * 2);
    EXPECT_FLOAT_EQ(find("LeftAnalogHorizontal").dead, 0.3f);
    EXPECT_FLOAT_EQ(find("RT").dead, 0.05f) << "the triggers keep theirs";
    EXPECT_FLOAT_EQ(find("Vertical").sensitivity, keys) << "only steering is scaled";
}

TEST_F(MenuTest, ThePressedShowroomModelStopsTurningAndTheLiftingHalfSetsItsDirection) {
    MenuManager& menu = Open();
    Transform* model = menu.menuVehicles[0].vehicle.Get();
    ASSERT_NE(model, nullptr);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    Simulate(1);
    // Aims 0.6 above the model's origin, so that the pointer lands on the body and not at its
    // base. The press has to hit the model to stop the turning.
    const Vector3 onModel = camera->WorldToScreenPoint(model->Position() + Vector3(0, 0.6f, 0));
    using At = InputTimeline::At;
    // Both cases press at the same point and differ only in where the button is let go: x = 100
    // gives a direction of 1 and x = 1200 gives -1.
    for (const auto& [liftX, dir] : {std::pair(100.0f, 1.0f), std::pair(1200.0f, -1.0f)}) {
        const uint64_t now = Time::FrameCount();
        engine->Service<InputSystem>().SetTimeline(InputTimeline()
                                                       .MoveMouse({onModel.x, onModel.y}, At::Frame(now + 1))
                                                       .Press(KeyCode::Mouse0, At::Frame(now + 2))
                                                       .MoveMouse({liftX, onModel.y}, At::Frame(now + 4))
                                                       .Release(KeyCode::Mouse0, At::Frame(now + 6)));
        // Reaches frame now + 3: the pointer is on the model, the button went down a frame
        // earlier, and the move aside is still to come.
        Tick(3);
        EXPECT_FALSE(menu.autoRotateVehicles) << "held on the model";
        // Runs through now + 7, past the move at now + 4 and the release at now + 6, so turning
        // has resumed with its new direction.
        Tick(4);
        EXPECT_TRUE(menu.autoRotateVehicles);
        EXPECT_FLOAT_EQ(menu.rotateDir, dir) << liftX;
    }
}

}  // namespace
}  // namespace redline::test
