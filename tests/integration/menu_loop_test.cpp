// The front door end to end, on the game's own scenes: the loading screen, the menu, buying a
// bike and riding it through the rewarded offer, a race on Coastline with the computer riding
// the player's bike, the results, and the menu again with the prize in the balance; then
// Hillclimb, bought and raced through the rewarded track offer.
//
// The panels are worked through their own buttons, as a player's clicks would; the connection
// check answers from a local server, so the loading screen starts the (simulated) ad networks.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ads/ad_fixture.h"
#include "ads/internet_checker.h"
#include "frontend/menu_manager.h"
#include "frontend/player_data.h"
#include "platform/app/scene_manager.h"
#include "platform/core/layers.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "support/redline_process.h"
#include "support/temp_dir.h"
#include "track/statistics.h"
#include "control/player_control.h"
#include "platform/math/number_text.h"

namespace redline::test {
namespace {

using namespace std::chrono_literals;

class MenuLoopTest : public AdTest {
protected:
    MenuLoopTest() {
        LayerTable::LoadSettings(std::string(REDLINE_RESOURCE_DIR) + "/layers.json");
        server.Get("/generate_204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
        InternetChecker::settingsOverride =
            ConnectivitySettings{"http://127.0.0.1:" + std::to_string(port) + "/generate_204", 5, 5, 2};
    }
    ~MenuLoopTest() override {
        InternetChecker::settingsOverride.reset();
        server.stop();
        thread.join();
    }

    SceneManager& Scenes() { return engine->Service<SceneManager>(); }

    /// Runs frames until `done`, at most `seconds` of game time; the connection check runs on a
    /// thread of its own, so the frames give it a moment of wall time now and then.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = engine->TimeValues().realtime + seconds;
        int frame = 0;
        while (engine->TimeValues().realtime < end) {
            Tick();
            if (done()) return true;
            if (++frame % 30 == 0) std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    /// Clicks the button at `path` in the active scene.
    void Click(const std::string& path) {
        GameObject* object = engine->FindByName(path);
        ASSERT_NE(object, nullptr) << path;
        Button* button = object->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(object->ActiveInHierarchy()) << path << " is not shown";
        button->Press();
    }

    MenuManager& Menu() { return *MenuManager::Inc.Get(); }
    bool MenuAt(MenuState state) {
        MenuManager* menu = MenuManager::Inc.Get();
        return menu && menu->state == state && !menu->loadingPanel->ActiveSelf() &&
               !(menu->promptPanel && menu->promptPanel->ActiveSelf()) &&
               !(manager && manager->internalAds && manager->internalAds->IsOpen()) && !ads().Current();
    }

    /// Races the loaded track with the computer riding the player's bike (which must be
    /// `bike`), then leaves the results by their MENU button; the prize paid, or -1.
    int RaceWithTheComputerRiding(const std::string& bike) {
        int prize = -1;
        [&] {
            RaceManager& race = *RaceManager::instance.Get();
            EXPECT_EQ(race.totalLaps, 1);
            ASSERT_TRUE(RunUntil([&] { return RaceUI::instance && RaceUI::instance->PressStartButton(); }, 10));
            GameObject* player = engine->FindWithTag("Player");
            ASSERT_NE(player, nullptr);
            Statistics* stats = player->GetComponent<Statistics>();
            ASSERT_NE(stats, nullptr);
            EXPECT_EQ(stats->racerDetails.vehicleName, bike) << "the bike chosen in the garage races";
            const int before = store->GetInt("Currency");
            ASSERT_TRUE(RunUntil([&] {
                if (auto* control = player->GetComponent<PlayerControl>(); control && control->Enabled())
                    stats->AIMode();
                return race._raceState == RaceState::Complete;
            }, 400));
            ASSERT_GE(stats->rank, 1);
            const int paid = race.raceRewards[stats->rank - 1].currency;
            EXPECT_EQ(store->GetInt("Currency"), before + paid);
            // The results, then back to the menu by the results panel's own button.
            const std::string exit = "RaceUI/Canvas/RaceCompletePanel/Box/ExitButton";
            ASSERT_TRUE(RunUntil([&] {
                GameObject* button = engine->FindByName(exit);
                return button && button->ActiveInHierarchy() && !manager->internalAds->IsOpen();
            }, 60));
            Click(exit);
            ASSERT_TRUE(RunUntil([&] { return Scenes().ActiveSceneName() == "Menu" && MenuAt(MenuState::Main); }, 30));
            prize = paid;
        }();
        return prize;
    }

    httplib::Server server;
    std::thread thread;
};

TEST_F(MenuLoopTest, LoadingMenuBuyRideRaceAndBackWithThePrize) {
    // Network A always fills its rewarded ads; no interstitial ever loads, so each one is the
    // self-promotion panel, which closes by itself in a headless run.
    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    store->SetInt("Currency", 5000);
    const std::string menu = "MenuManager/Canvas/";

    ASSERT_TRUE(Scenes().LoadSceneNow("Loading"));
    ASSERT_EQ(Scenes().BuildIndexOf("Loading"), 0);
    ASSERT_EQ(Scenes().BuildIndexOf("Menu"), 1);
    ASSERT_TRUE(RunUntil([&] { return Scenes().ActiveSceneName() == "Menu" && MenuAt(MenuState::Main); }, 20));
    manager = AdManager::Instance();
    ASSERT_NE(manager, nullptr) << "the ad manager outlives the loading scene";
    EXPECT_TRUE(manager->IsInitialized()) << "online, the loading screen starts the networks";
    EXPECT_EQ(Menu().playerCurrency->text, "5,000");

    // The garage: the second bike, Sprite, for 2,000.
    Click(menu + "MainPanel/GarageButton");
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::VehicleSelect); }, 30));
    Click(menu + "VehicleSelectPanel/NextButton");
    ASSERT_EQ(Menu().menuVehicles[Menu().vehicleIndex].name, "Sprite");
    Click(menu + "VehicleSelectPanel/BuyButton");
    EXPECT_EQ(Menu().promptText->text, "Do you really want to purchase this vehicle?");
    Click(menu + "PromptPanel/Box/AcceptButton");
    EXPECT_EQ(store->GetInt("Currency"), 3000);
    EXPECT_EQ(store->GetInt("SpriteUnlocked"), 1);
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::VehicleSelect); }, 5));

    // Riding it takes a rewarded ad; the reward brings the player back to the main panel.
    Click(menu + "VehicleSelectPanel/SelectButton");
    EXPECT_EQ(Menu().promptText->text, "Watch Ads To Use This Vechie?");
    ASSERT_TRUE(manager->RewardedAdReady());
    Click(menu + "PromptPanel/Box/AcceptButton");
    bool ok = RunUntil([&] { return MenuAt(MenuState::Main) && store->HasKey("SelectedVehicle"); }, 60);
    ASSERT_TRUE(ok);
    EXPECT_EQ(store->GetInt("SelectedVehicle"), 1);

    // A circuit on the first track, which races without an ad. One lap keeps the race short.
    Click(menu + "MainPanel/PlayButton");
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::RaceTypeSelect); }, 30));
    Click(menu + "RaceTypeSelectPanel/NextStepButton");
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::TrackSelect); }, 5));
    ASSERT_EQ(Menu().trackIndex, 0);
    Menu().menuTracks[0].laps = 1;
    Click(menu + "TrackSelectPanel/RaceButton");
    ASSERT_TRUE(RunUntil([&] { return Scenes().ActiveSceneName() == "Coastline" && RaceManager::instance; }, 10));
    EXPECT_EQ(store->GetString("PlayerVehicle"), "Sprite");
    EXPECT_EQ(store->GetString("RaceType"), "Circuit");
    EXPECT_EQ(store->GetInt("Laps"), 1);

    // The race: nobody holds the controls, so the computer rides the player's bike.
    const int prize = RaceWithTheComputerRiding("Sprite");
    ASSERT_GE(prize, 0);
    EXPECT_EQ(store->GetInt("Currency"), 3000 + prize);
    EXPECT_EQ(Menu().playerCurrency->text, FormatN0(3000 + prize));
    EXPECT_EQ(Menu().vehicleIndex, 1) << "the chosen bike stays chosen";
    EXPECT_TRUE(Menu().menuVehicles[1].unlocked);

    // Hillclimb: bought (unless the win on Coastline gave it away), and raced through the
    // rewarded offer that every track after the first asks for.
    Click(menu + "MainPanel/PlayButton");
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::RaceTypeSelect); }, 30));
    Click(menu + "RaceTypeSelectPanel/NextStepButton");
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::TrackSelect); }, 5));
    Click(menu + "TrackSelectPanel/NextButton");
    ASSERT_TRUE(RunUntil([&] { return Menu().trackIndex == 1; }, 2)) << "the gallery settles on the next track";
    ASSERT_EQ(Menu().menuTracks[1].name, "Hillclimb");
    const int balance = store->GetInt("Currency");
    if (!Menu().menuTracks[1].unlocked) {
        Click(menu + "TrackSelectPanel/BuyButton");
        EXPECT_EQ(Menu().promptText->text, "Do you really want to purchase this track?");
        Click(menu + "PromptPanel/Box/AcceptButton");
        EXPECT_EQ(store->GetInt("Currency"), balance - 2500);
        ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::TrackSelect); }, 5));
    }
    const int afterPurchase = store->GetInt("Currency");
    Menu().menuTracks[1].laps = 1;
    Click(menu + "TrackSelectPanel/RaceButton");
    EXPECT_EQ(Menu().promptText->text, "Watch Ads To Choose This Track?");
    ASSERT_TRUE(RunUntil([&] { return manager->RewardedAdReady(); }, 30));
    Click(menu + "PromptPanel/Box/AcceptButton");
    ASSERT_TRUE(RunUntil([&] { return Scenes().ActiveSceneName() == "Hillclimb" && RaceManager::instance; }, 60));
    const int hillPrize = RaceWithTheComputerRiding("Sprite");
    ASSERT_GE(hillPrize, 0);
    EXPECT_EQ(Menu().playerCurrency->text, FormatN0(afterPurchase + hillPrize));
}

TEST_F(MenuLoopTest, OfflineTheMenuOpensWithoutTheNetworksAndOnlyThePromotionStandsIn) {
    // Nothing listens on the checker's port: every check is refused, which is offline.
    InternetChecker::settingsOverride = ConnectivitySettings{"http://127.0.0.1:9/generate_204", 5, 5, 2};
    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    store->SetInt("Currency", 0);
    ASSERT_TRUE(Scenes().LoadSceneNow("Loading"));
    ASSERT_TRUE(RunUntil([&] { return Scenes().ActiveSceneName() == "Menu" && MenuAt(MenuState::Main); }, 30));
    manager = AdManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_FALSE(manager->RewardedAdReady());

    // A move that waits for an interstitial gets the self-promotion panel, and goes on once it
    // has closed.
    Click("MenuManager/Canvas/MainPanel/GarageButton");
    Tick(2);
    EXPECT_TRUE(manager->internalAds->IsOpen());
    ASSERT_TRUE(RunUntil([&] { return MenuAt(MenuState::VehicleSelect); }, 30));
    // Short of currency, no ad is offered: only the notice.
    Click("MenuManager/Canvas/VehicleSelectPanel/NextButton");
    Click("MenuManager/Canvas/VehicleSelectPanel/BuyButton");
    EXPECT_EQ(Menu().promptText->text, "You do not have enough currency to buy this vehicle");
    EXPECT_EQ(ads().LoadRequests(Net::A, Kind::Rewarded), 0);
}

TEST(RedlineProgram, WithoutASceneItStartsAtTheLoadingScreenAndReachesTheMenu) {
    TempDir data;
    // No connection (nothing listens on the checker's port): the offline way in.
    const ProcessResult run = RunCommand(
        "REDLINE_CONNECTIVITY_URL=http://127.0.0.1:9/generate_204 '" + (BuildDirectory() / "redline").string() +
        "' --headless --seconds 12 --data-dir '" + data.Path().string() + "'");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Offline: the menu opens without the ad networks"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Player data has been reset."), std::string::npos) << "the menu's first-run load";
}

}  // namespace
}  // namespace redline::test
