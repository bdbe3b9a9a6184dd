/*
 * Checks how the choices saved in Prefs replace a race's editor values. Keys are saved before the
 * load, because the loader reads them while the scene loads; LoadWithPreferences then builds the
 * same race each time, and the tests read the RaceManager fields and the loader's log lines. A
 * Tick after that spawns the racers, which is where the values take effect and are clamped. Tests
 * that load more than once call FreshEngine between loads.
 */
#include "race/data_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "support/race_scenes.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DataLoaderTest : public RaceTest {
protected:
    // Adds a second player vehicle beside the default ones, so that a saved "Hawk" can be found
    // and told apart from the editor's Falcon.
    DataLoaderTest() {
        WriteDefaultTemplates();
        WriteRacerTemplate(resources.Path(), "PlayerVehicles/Hawk",
                           {.objectName = "Hawk", .racerName = "Hawkeye", .player = true});
    }
    /// Loads a race that asks for the saved preferences; the editor values are a 3-lap circuit
    /// with 4 racers on 6 slots and the Falcon.
    bool LoadWithPreferences(bool withLoader = true) {
        RaceSceneOptions o;
        o.raceManager = DefaultRacers();
        o.raceManager["loadRacePreferences"] = true;
        o.raceManager["_playerSpawnPosition"] = "Selected";
        o.gridSlots = {{0, 0, 50}, {0, 0, 58}, {0, 0, 66}, {0, 0, 74}, {0, 0, 82}, {0, 0, 90}};
        o.dataLoader = withLoader;
        return LoadRace(o);
    }
    /// The lines the loader wrote, in order.
    std::vector<std::string> LoaderLines() const {
        std::vector<std::string> out;
        for (const LogCapture::Line& l : log.Lines())
            if (l.text.rfind("Loading ", 0) == 0 || l.text == "Race type was not loaded")
                out.push_back(l.text);
        return out;
    }
};

TEST_F(DataLoaderTest, EverySavedChoiceReachesTheRaceManager) {
    Prefs::SetString("PlayerVehicle", "Hawk");
    Prefs::SetString("PlayerName", "Zed");
    Prefs::SetInt("Laps", 5);
    // Opponents leaves out the player, so 2 is logged and stored as 3 racers.
    Prefs::SetInt("Opponents", 2);
    // The saved text is "Medium", while the enumerator, and so the logged name, is spelled
    // "Meduim".
    Prefs::SetString("AiDifficulty", "Medium");
    Prefs::SetString("RaceType", "Elimination");
    ASSERT_TRUE(LoadWithPreferences());

    EXPECT_THAT(LoaderLines(),
                ElementsAre("Loading Player Vehicle : Hawk", "Loading Player Name : Zed",
                            "Loading Laps : 5", "Loading Racers : 3", "Loading AI Difficulty : Meduim",
                            "Loading Race Type : Elimination"));
    RaceManager& race = Race();
    ASSERT_TRUE(race.playerCar);
    EXPECT_EQ(race.playerCar->Name(), "Hawk");
    EXPECT_EQ(race.playerName, "Zed");
    EXPECT_EQ(race.totalLaps, 5);
    EXPECT_EQ(race.totalRacers, 3);
    EXPECT_EQ(race.aiDifficulty, AiDifficulty::Meduim);
    EXPECT_EQ(race._raceType, RaceType::Elimination);

    Tick();
    EXPECT_EQ(Racers().size(), 3u);
    EXPECT_EQ(Player()->GetGameObject().Name(), "Hawk");
    // The saved name wins over the "Hawkeye" in the vehicle's template.
    EXPECT_EQ(Player()->racerDetails.racerName, "Zed");
}

TEST_F(DataLoaderTest, EachDifficultyAndRaceTypeNameIsRead) {
    const std::pair<const char*, AiDifficulty> difficulties[] = {
        {"Easy", AiDifficulty::Easy}, {"Medium", AiDifficulty::Meduim}, {"Hard", AiDifficulty::Hard}};
    for (const auto& [text, value] : difficulties) {
        FreshEngine();
        // Clears the keys so that each pass loads with exactly the one saved below.
        Prefs::DeleteAll();
        Prefs::SetString("AiDifficulty", text);
        ASSERT_TRUE(LoadWithPreferences());
        EXPECT_EQ(Race().aiDifficulty, value) << text;
    }
    for (const char* type :
         {"Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"}) {
        FreshEngine();
        Prefs::DeleteAll();
        Prefs::SetString("RaceType", type);
        ASSERT_TRUE(LoadWithPreferences());
        EXPECT_EQ(EnumName(Race()._raceType), type);
        EXPECT_THAT(LoaderLines(), ElementsAre(std::string("Loading Race Type : ") + type));
    }
}

TEST_F(DataLoaderTest, TextsOutsideTheKnownNamesAreIgnored) {
    Prefs::SetString("PlayerName", "");
    Prefs::SetString("AiDifficulty", "medium");
    Prefs::SetString("RaceType", "circuit");
    ASSERT_TRUE(LoadWithPreferences());
    EXPECT_THAT(LoaderLines(), IsEmpty());
    EXPECT_EQ(Race().playerName, "You");
    EXPECT_EQ(Race().aiDifficulty, AiDifficulty::Custom);
    EXPECT_EQ(Race()._raceType, RaceType::Circuit);

    // Custom is a real enumerator but not a name the loader accepts, "Meduim" is the enumerator's
    // spelling and not the saved one, and "HARD" fails because case counts.
    for (const char* ignored : {"Custom", "Meduim", "HARD"}) {
        FreshEngine();
        Prefs::SetString("AiDifficulty", ignored);
        ASSERT_TRUE(LoadWithPreferences());
        EXPECT_EQ(Race().aiDifficulty, AiDifficulty::Custom) << ignored;
    }
}

TEST_F(DataLoaderTest, AnEmptyRaceTypeIsReportedAndKeepsTheEditorsType) {
    // An empty text has its own message, unlike an unknown name such as "circuit", which is passed
    // over silently.
    Prefs::SetString("RaceType", "");
    ASSERT_TRUE(LoadWithPreferences());
    EXPECT_THAT(LoaderLines(), ElementsAre("Race type was not loaded"));
    EXPECT_EQ(Race()._raceType, RaceType::Circuit);
}

TEST_F(DataLoaderTest, NoSavedKeysLeaveTheEditorValues) {
    ASSERT_TRUE(LoadWithPreferences());
    EXPECT_THAT(LoaderLines(), IsEmpty());
    EXPECT_EQ(Race().playerCar->Name(), "Falcon");
    EXPECT_EQ(Race().totalLaps, 3);
    EXPECT_EQ(Race().totalRacers, 4);
}

TEST_F(DataLoaderTest, ZeroOpponentsAndZeroLapsAreClampedByTheGrid) {
    Prefs::SetInt("Opponents", 0);
    Prefs::SetInt("Laps", 0);
    ASSERT_TRUE(LoadWithPreferences());
    EXPECT_EQ(Race().totalRacers, 1);
    // The loader stores 0 as it is; the first frame then raises it to 1 lap. The racer count is
    // already 1, the player alone, after loading.
    EXPECT_EQ(Race().totalLaps, 0);
    Tick();
    EXPECT_EQ(Racers().size(), 1u);
    EXPECT_EQ(Race().totalLaps, 1);
}

TEST_F(DataLoaderTest, AnUnknownVehicleLeavesNoPlayerVehicle) {
    Prefs::SetString("PlayerVehicle", "Nowhere");
    ASSERT_TRUE(LoadWithPreferences());
    // A name with no template clears the vehicle instead of falling back to the Falcon, and
    // without a player vehicle no opponents spawn either.
    EXPECT_FALSE(Race().playerCar);
    Tick();
    EXPECT_TRUE(log.Contains("Please add a player vehicle!"));
    EXPECT_TRUE(Racers().empty());
}

TEST_F(DataLoaderTest, WithoutADataLoaderTheRaceWarnsAndRunsOnItsOwnValues) {
    // This key goes unread: the DataLoader does the reading, so the editor's 3 laps stay.
    Prefs::SetInt("Laps", 7);
    ASSERT_TRUE(LoadWithPreferences(false));
    EXPECT_TRUE(log.Contains("Add a DataLoader component to your scene to load race preferences!"));
    EXPECT_EQ(Race().totalLaps, 3);
}

}  // namespace
}  // namespace redline::test
