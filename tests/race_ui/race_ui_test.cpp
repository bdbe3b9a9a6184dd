// The race interface on small race scenes with the game's own interface template.

#include "race_ui/race_ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "ads/ad_manager.h"
#include "control/player_control.h"
#include "platform/adnet/ad_service.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/layers.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/storage/prefs.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "race/drift_point_controller.h"
#include "support/race_scenes.h"
#include "track/rank_manager.h"
#include "vehicle/car_controller.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

// Loads whole race scenes and reads back what the labels and panels of the interface show. The
// first fixture writes the interface resources and templates before any scene loads. A test then
// loads a race, often runs it past the countdown, sets a race state or a racer's figures, and
// ticks so that the interface catches up. Tests that write a racer's figures disable that racer
// first, so that its own update leaves them alone. The second fixture adds scene files and a build
// list for tests that restart or leave the race.
class RaceUITest : public RaceTest {
protected:
    RaceUITest() {
        CopyInterfaceResources();
        WriteDefaultTemplates();
        // With no network able to fill a request, panels open without waiting for an ad. The ad
        // tests force a fill on one network after this.
        adnet::AdService::Get().ForceAll(adnet::ForcedFill::Empty);
    }
    // The quit request is reached through a static call and outlives the scene, so one left by a
    // test that quits would still be set for the next.
    ~RaceUITest() override { Application::ClearQuit(); }

    // The defaults go in first and the caller's fields after them, so a field with the same key
    // replaces the default. The player is not counted in `opponents`: 3 gives a race of four.
    RaceSceneOptions Options(nlohmann::json fields = nlohmann::json::object(), int opponents = 3) {
        RaceSceneOptions o;
        o.raceUI = true;
        o.raceManager = DefaultRacers(opponents);
        o.raceManager["_playerSpawnPosition"] = "Selected";
        o.raceManager["playerStartRank"] = 1;
        for (auto& [k, v] : fields.items()) o.raceManager[k] = v;
        return o;
    }
    bool Load(nlohmann::json fields = nlohmann::json::object(), int opponents = 3) {
        return LoadRace(Options(std::move(fields), opponents));
    }
    // Dereferences the instance without a check, so a scene with the interface must have been
    // loaded first.
    RaceUI& UI() const { return *RaceUI::instance; }
    /// Runs until the countdown has released the racers; the player rides from the keyboard.
    bool RunUntilRacing() {
        Tick();
        for (Statistics* s : Racers())
            if (auto* control = s->GetComponent<PlayerControl>()) control->inputType = InputTypes::Desktop;
        // False means that the countdown did not release the racers within the limit, so callers
        // assert the result before relying on a running race.
        return RunUntil([&] { return Race().raceStarted; }, 10);
    }
    // Tells a label that was never assigned apart from one that is assigned but empty, which some
    // race types expect.
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<unset>"; }
    /// The names of the interface's panels that are active.
    std::vector<std::string> ActivePanels() const {
        const RaceUI& ui = UI();
        std::vector<std::string> out;
        // The result follows the order of this table, so expected lists have to name the panels in
        // the same order, as in {"race", "complete"}.
        const std::pair<const char*, GameObject*> panels[] = {
            {"grid", ui.startingGridPanel.Get()}, {"race", ui.racePanel.Get()},
            {"pause", ui.pausePanel.Get()},       {"fail", ui.failRacePanel.Get()},
            {"complete", ui.raceCompletePanel.Get()}, {"replay", ui.replayPanel.Get()}};
        for (const auto& [name, panel] : panels)
            if (panel && panel->ActiveSelf()) out.push_back(name);
        return out;
    }
    void PressKey(KeyCode key) {
        InputTimeline timeline;
        // The press falls on the next frame and the release on the one after it. The two ticks
        // below cover both, so the key is up again on return and a second call counts as a new
        // press.
        const uint64_t next = Time::FrameCount() + 1;
        timeline.Press(key, InputTimeline::At::Frame(next));
        timeline.Release(key, InputTimeline::At::Frame(next + 1));
        engine->Service<InputSystem>().SetTimeline(std::move(timeline));
        Tick(2);
    }
};

TEST_F(RaceUITest, EachRaceStateShowsExactlyItsPanels) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntilRacing());
    const struct {
        RaceState state;
        std::vector<std::string> panels;
    } cases[] = {
        {RaceState::StartingGrid, {"grid"}},
        {RaceState::Racing, {"race"}},
        {RaceState::Paused, {"pause"}},
        // The race panel was hidden at the finish, not by the switch to Complete.
        {RaceState::Complete, {"race", "complete"}},
        {RaceState::KnockedOut, {"fail"}},
        {RaceState::Replay, {"replay"}},
    };
    for (const auto& c : cases) {
        // Going back to Racing first gives each case the same starting panels, so nothing left
        // from the previous case can hide a missing switch.
        Race().SwitchRaceState(RaceState::Racing);
        Race().SwitchRaceState(c.state);
        EXPECT_EQ(ActivePanels(), c.panels) << EnumName(c.state);
    }
}

TEST_F(RaceUITest, HudTextsOfEachRaceType) {
    // The racer's figures are the same in every case; only the race type changes the wording. A
    // time trial counts one racer despite the three opponents asked for, hence "2/1", and shows no
    // lap total. Elimination shows the 25 s elimination time in place of the running lap time.
    const struct {
        const char* type;
        std::string rank, lap, current, total, last;
    } cases[] = {
        {"Circuit", "Pos 2/4", "Lap 2/3", "Current 00:12:34", "Total 01:02:03", "Last 00:40:00"},
        {"TimeTrial", "Pos 2/1", "Lap 2", "Current 00:12:34", "Total 01:02:03", "Last 00:40:00"},
        {"Checkpoints", "Pos 2/4", "CP 5/12", "Time : 00:12:34", "", ""},
        {"Elimination", "Pos 2/4", "Lap 2/3", "Time : 00:25:00", "Total 01:02:03", "Last 00:40:00"},
        {"Drift", "", "Lap 2/3", "Time 00:12:34", "Total 01:02:03", "Last 00:40:00"},
    };
    for (const auto& c : cases) {
        // The race type is a setting of the scene, so each case loads its own scene into a new
        // engine.
        FreshEngine();
        RaceSceneOptions o = Options({{"_raceType", c.type}, {"totalLaps", 3}, {"eliminationTime", 25}});
        // Four checkpoints on each of three laps make the 12 in "CP 5/12".
        for (int k = 0; k < 4; ++k)
            o.checkpoints.push_back({"CP" + std::to_string(k), "TimeCheckpoint", 10, {100, 0, 20.0f * k}});
        ASSERT_TRUE(LoadRace(o)) << c.type;
        Tick(2);
        Statistics* p = Player();
        ASSERT_NE(p, nullptr);
        // Frozen, so only the test writes the racer's figures.
        p->SetEnabled(false);
        p->rank = 2;
        p->lap = 2;
        p->checkpoint = 5;
        p->currentLapTime = "00:12:34";
        p->totalRaceTime = "01:02:03";
        p->prevLapTime = "00:40:00";
        Tick();
        const RaceUI::RacingUI& ui = UI().racingUI;
        EXPECT_EQ(TextOf(ui.rank), c.rank) << c.type;
        EXPECT_EQ(TextOf(ui.lap), c.lap) << c.type;
        EXPECT_EQ(TextOf(ui.currentLapTime), c.current) << c.type;
        EXPECT_EQ(TextOf(ui.totalTime), c.total) << c.type;
        EXPECT_EQ(TextOf(ui.previousLapTime), c.last) << c.type;
        // No best lap has been saved for the track, so the placeholder stays although a previous
        // lap time is set.
        EXPECT_EQ(TextOf(ui.bestLapTime), "Best --:--:--") << c.type;
    }
}

TEST_F(RaceUITest, LastAndBestLapTextsBeforeAndAfterALap) {
    ASSERT_TRUE(Load());
    Tick(2);
    EXPECT_EQ(TextOf(UI().racingUI.previousLapTime), "Last --:--:--");
    // The key is "BestTime" followed by the track's name. It is written after the interface has
    // loaded, so the new value can reach the label only by a later read.
    Prefs::SetString("BestTimeTestTrack", "00:41:07");
    Player()->lap += 1;  // a lap ends: the saved best is read again
    Tick();
    EXPECT_EQ(TextOf(UI().racingUI.bestLapTime), "Best 00:41:07");
}

TEST_F(RaceUITest, WaitingMessagesShowNewestFirstForTwoSecondsInWhite) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntilRacing());
    Text& line = *UI().racingUI.raceInfo;
    RaceUI& ui = UI();
    // The red and the full alpha of the line are checked one tick later: the colour sent is kept
    // for a message shown at once, but its alpha of 0.2 is not.
    ui.ShowRaceInfo("First", 1, {1, 0, 0, 0.2f});
    Tick();
    EXPECT_EQ(line.text, "First");
    EXPECT_EQ(line.color.a, 1) << "the alpha sent is not used";
    EXPECT_EQ(line.color.g, 0);
    // All three arrive while "First" is on screen, so they have to wait. Waiting costs them the 5
    // s and the red they were sent with: they come out as C, B, A, each for 2 s and in white.
    for (const char* m : {"A", "B", "C"}) ui.ShowRaceInfo(m, 5, {1, 0, 0, 1});

    // Each shown message: its text, when it appeared, its colour.
    struct Shown {
        std::string text;
        double at;
        Color color;
    };
    // Seeded with the message already showing, so that the loop records only changes from here on.
    std::vector<Shown> shown{{"First", Time::Now(), line.color}};
    RunUntil([&] {
        // The empty text between two messages is skipped, and a message is recorded once, on the
        // first frame it is seen. This works because no two neighbouring messages have the same
        // text.
        if (!line.text.empty() && line.text != shown.back().text)
            shown.push_back({line.text, Time::Now(), line.color});
        // Waits for the last message to clear as well, so a fifth one following directly would not
        // go unnoticed as a change of text.
        return shown.size() == 4 && line.text.empty();
    }, 20);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].text, "C");
    EXPECT_EQ(shown[2].text, "B");
    EXPECT_EQ(shown[3].text, "A");
    // 1 s shown plus the 0.5 s fade, then 2 s plus the fade for every queued one.
    EXPECT_NEAR(shown[1].at - shown[0].at, 1.5, 0.05);
    EXPECT_NEAR(shown[2].at - shown[1].at, 2.5, 0.05);
    for (size_t k = 1; k < shown.size(); ++k) {
        EXPECT_EQ(shown[k].color.r, 1);
        EXPECT_EQ(shown[k].color.g, 1) << shown[k].text << " is white";
    }
}

TEST_F(RaceUITest, CountdownLabelCountsThreeTwoOneGoThenClears) {
    // The delay keeps the label empty for a while before the "3", which is why the recorded
    // sequence starts with an empty text.
    ASSERT_TRUE(Load({{"countdownDelay", 0.5}}));
    std::vector<std::pair<std::string, double>> seen;
    const double start = Time::Now();
    RunUntil([&] {
        const std::string& t = UI().racingUI.countdown->text;
        // Stores a text only when it differs from the last one, together with the time since
        // loading, so the differences between entries are how long each text stayed.
        if (seen.empty() || seen.back().first != t) seen.emplace_back(t, Time::Now() - start);
        return seen.size() == 6;
    }, 10);
    std::vector<std::string> texts;
    for (const auto& s : seen) texts.push_back(s.first);
    EXPECT_THAT(texts, ElementsAre("", "3", "2", "1", "GO!", ""));
    // Stops the test here if a text is missing, because the checks below index up to the sixth
    // entry.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_NEAR(seen[2].second - seen[1].second, 1, 0.05);
    EXPECT_NEAR(seen[5].second - seen[4].second, 1, 0.05) << "GO! stays a second";
}

TEST_F(RaceUITest, OneStandingsRowPerRacerAndNoneForASingleRacer) {
    // Three opponents and the player fill four rows. Without opponents the expected count is zero,
    // not one, since standings of a single racer say nothing.
    for (int opponents : {3, 0}) {
        FreshEngine();
        ASSERT_TRUE(Load({}, opponents));
        ASSERT_TRUE(RunUntilRacing());
        Tick(40);
        int shown = 0;
        for (const RaceUI::RacerInfoUI& row : UI().racingUI.inRaceStandings)
            if (row.Row()->ActiveSelf()) ++shown;
        EXPECT_EQ(shown, opponents == 0 ? 0 : opponents + 1);
        if (opponents == 0) continue;
        // The leader's row names the leading racer; the player's row is in the player's colour.
        const RankManager& ranks = *RankManager::instance;
        // Row i belongs to entry i of the ranking, and the place it prints is i + 1.
        for (int i = 0; i < 4; ++i) {
            const Statistics* racer = ranks.racerRanks[i].racer->GetComponent<Statistics>();
            const RaceUI::RacerInfoUI& row = UI().racingUI.inRaceStandings[i];
            EXPECT_EQ(row.name->text, racer->racerDetails.racerName);
            EXPECT_EQ(row.position->text, std::to_string(i + 1));
            const Color expected = racer == Player() ? UI().racingUI.playerColor : UI().racingUI.normalColor;
            EXPECT_EQ(row.name->color.b, expected.b);
        }
    }
}

TEST_F(RaceUITest, SpeedShowsItsUnitAndTheNeedleStaysInItsSweep) {
    ASSERT_TRUE(Load());
    Tick(2);
    auto* car = Player()->GetComponent<Car_Controller>();
    const RaceUI::VehicleUI& v = UI().vehicleUI;
    // The sweep runs from -20 to 220 degrees. At 87 the needle stands at -20 + 240 * 87 / 220 *
    // 0.85, about 60.7. At 900 the same formula would give more than 800 degrees, so the needle
    // stops at 220 while the text still shows the full speed.
    const struct {
        float speed;
        std::string text;
        float needle;
    } cases[] = {{0, "0MPH", -20}, {87, "87MPH", -20 + 240 * 87 / 220.0f * 0.85f}, {900, "900MPH", 220}};
    for (const auto& c : cases) {
        car->currentSpeed = c.speed;
        Tick();
        EXPECT_EQ(v.currentSpeed->text, c.text);
        EXPECT_NEAR(v.needleRotation, c.needle, 0.01);
        // The needle turns clockwise (negative z) as the speed climbs.
        const float z = v.needle->GetGameObject().GetTransform().LocalEulerAngles().z;
        // The angle read back lies between 0 and 360 while the rotation applied is negative, so
        // the two are compared by their sum modulo a full turn. For a needle at 60.7 the angle is
        // 299.3, and 299.3 + 360 + 60.7 is 720, which leaves 0.
        EXPECT_NEAR(std::fmod(z + 360 + c.needle, 360.0f), 0, 0.05) << c.speed;
    }
}

TEST_F(RaceUITest, PauseKeyPausesAndEscapeOnThePanelResumesExactlyOnce) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntilRacing());
    Tick(30);
    PressKey(KeyCode::Escape);
    EXPECT_EQ(Race()._raceState, RaceState::Paused);
    // Pausing stops the game's clock and mutes the listener. Frames still run, so the ticks below
    // move the panel's animation although game time stands still.
    EXPECT_EQ(Time::Scale(), 0);
    EXPECT_EQ(AudioListener::Volume(), 0);
    EXPECT_EQ(ActivePanels(), std::vector<std::string>{"pause"});
    Tick(30);
    PressKey(KeyCode::Escape);
    Tick(30);  // the pause panel fades out in real time, then the race resumes
    EXPECT_EQ(Race()._raceState, RaceState::Racing);
    EXPECT_EQ(Time::Scale(), 1);
    // Escape both pauses and resumes, so a press handled twice would bring the pause back. The
    // extra frames give such a second change time to show.
    Tick(60);
    EXPECT_EQ(Race()._raceState, RaceState::Racing) << "paused again by the same press";
}

TEST_F(RaceUITest, ConfirmingResumeDoesNotAlsoRespawn) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntilRacing());
    Tick(30);
    PressKey(KeyCode::Escape);
    ASSERT_EQ(Race()._raceState, RaceState::Paused);
    PressKey(KeyCode::Return);  // the focused Resume; Return is also the respawn key
    Tick(30);
    EXPECT_EQ(Race()._raceState, RaceState::Racing);
    // A respawn would have put the racer's parts on "IgnoreCollision" for three seconds.
    const GameObject& body = Player()->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_NE(body.Layer(), LayerTable::NameToLayer("IgnoreCollision"));
}

TEST_F(RaceUITest, PauseIsIgnoredOnThePanelOfAKnockOut) {
    ASSERT_TRUE(Load({{"_raceType", "LapKnockout"}}));
    ASSERT_TRUE(RunUntilRacing());
    // Knocking out the player is what brings up the fail panel; the Escape that follows must
    // change neither the state nor the panel.
    Race().KnockoutRacer(*Player());
    Tick();
    PressKey(KeyCode::Escape);
    EXPECT_EQ(Race()._raceState, RaceState::KnockedOut);
    EXPECT_EQ(ActivePanels(), std::vector<std::string>{"fail"});
}

TEST_F(RaceUITest, FailPanelTellsTheReasonOfEachRaceType) {
    const struct {
        const char* type;
        const char* title;
        const char* reason;
    } cases[] = {{"Elimination", "ELIMINATED", "You were eliminated from the race."},
                 {"LapKnockout", "KNOCKED OUT", "You were knocked out of the race."},
                 {"Checkpoints", "TIMED OUT", "You ran out of time."}};
    // The same knock-out call is used for every type, even for Checkpoints where no clock has run
    // out, so title and reason depend on the race type alone.
    for (const auto& c : cases) {
        FreshEngine();
        ASSERT_TRUE(Load({{"_raceType", c.type}}));
        ASSERT_TRUE(RunUntilRacing());
        Race().KnockoutRacer(*Player());
        Tick();
        EXPECT_EQ(TextOf(UI().failTitle), c.title);
        EXPECT_EQ(TextOf(UI().failReason), c.reason);
        EXPECT_EQ(ActivePanels(), std::vector<std::string>{"fail"}) << c.type;
    }
}

TEST_F(RaceUITest, ResultsListRacersInFinishingOrderWithTheirStanding) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntilRacing());
    Tick(60);
    const RankManager& ranks = *RankManager::instance;
    std::vector<Statistics*> order;
    // The racers are taken in their current standing before they are frozen, so order[i] is the
    // racer expected in results row i.
    for (int i = 0; i < 4; ++i) order.push_back(ranks.racerRanks[i].racer->GetComponent<Statistics>());
    for (Statistics* s : order) s->SetEnabled(false);
    // Each racer stands for one case: finished, finished but knocked out, still riding without a
    // best lap, and one left as it is for the name check.
    order[0]->finishedRace = true;
    order[0]->totalRaceTime = "01:10:00";
    order[0]->bestLapTime = "00:22:00";
    order[1]->finishedRace = true;
    order[1]->knockedOut = true;  // finished and knocked out: knocked out wins
    order[2]->bestLapTime = "";
    Race().SwitchRaceState(RaceState::Complete);
    Tick();
    const auto& rows = UI().raceResults;
    EXPECT_EQ(rows[0].name->text, order[0]->racerDetails.racerName);
    // Compared with the racer's own rank and not with a fixed 1, since the ranking itself is still
    // enabled.
    EXPECT_EQ(rows[0].position->text, std::to_string(order[0]->rank));
    EXPECT_EQ(rows[0].totalTime->text, "01:10:00");
    EXPECT_EQ(rows[0].bestLapTime->text, "00:22:00");
    EXPECT_EQ(rows[0].vehicleName->text, "Bike");
    EXPECT_EQ(rows[1].totalTime->text, "Knocked Out");
    EXPECT_EQ(rows[2].totalTime->text, "Running...");
    EXPECT_EQ(rows[2].bestLapTime->text, "--:--:--");
    EXPECT_EQ(rows[3].name->text, order[3]->racerDetails.racerName);
    // The results have more rows than this race has racers, and the fifth has to be blank.
    EXPECT_EQ(rows[4].name->text, "") << "no racer, no row";
}

TEST_F(RaceUITest, RewardTextsFillOnlyTheLabelsGiven) {
    ASSERT_TRUE(Load());
    Tick(2);
    UI().SetRewardText("1,000", "", "");
    // An empty argument leaves its label as it is, so the currency text of the first call must
    // survive this one. The track label is never given a text and stays empty.
    UI().SetRewardText("", "TitanUnlocked", "");
    const RaceUI::Rewards& r = UI().rewardTexts;
    EXPECT_EQ(r.rewardCurrency->text, "You won : 1,000 Cr");
    EXPECT_EQ(r.rewardVehicle->text, "You Unlocked : TitanUnlocked");
    EXPECT_EQ(r.rewardTrack->text, "");
}

TEST_F(RaceUITest, DriftResultsShowPointsAndTheMedalOfTheRank) {
    RaceSceneOptions o = Options({{"_raceType", "Drift"}});
    ASSERT_TRUE(LoadRace(o));
    Tick(2);
    // A drift race gives the player its drift scorer.
    ASSERT_TRUE(UI().driftpointcontroller);
    // The total is shown rounded and with a thousands separator: 12345.6 becomes "12,346".
    UI().driftpointcontroller->totalDriftPoints = 12345.6f;
    Player()->SetEnabled(false);
    RankManager::instance->SetEnabled(false);  // the test sets the player's place
    Player()->totalRaceTime = "01:00:00";
    Race().SwitchRaceState(RaceState::Complete);
    const RaceUI::DriftResults& d = UI().driftResults;
    // The state is switched once, before the loop. The medal follows each new rank on the next
    // tick because the results are refreshed while they are showing.
    for (int rank : {1, 2, 3, 4}) {
        Player()->rank = rank;
        Tick();
        EXPECT_EQ(d.totalPoints->text, "Total Points : 12,346");
        EXPECT_EQ(d.driftRaceTime->text, "Time : 01:00:00");
        EXPECT_EQ(d.bestDrift->text, "Best Drift : 0 pts");
        EXPECT_EQ(d.longestDrift->text, "Longest Drift : 0.00 s");
        EXPECT_EQ(d.gold->GetGameObject().ActiveSelf(), rank == 1) << rank;
        EXPECT_EQ(d.silver->GetGameObject().ActiveSelf(), rank == 2) << rank;
        // Bronze covers every place from third down, so rank 4 gets it too.
        EXPECT_EQ(d.bronze->GetGameObject().ActiveSelf(), rank > 2) << rank;
    }
    EXPECT_TRUE(UI().driftResultsPanel->ActiveSelf());
    EXPECT_FALSE(UI().raceResultsPanel->ActiveSelf());
}

TEST_F(RaceUITest, DriftStatusKeepsItsColourAndShowsATickOrACross) {
    ASSERT_TRUE(Load({{"_raceType", "Drift"}}));
    Tick(2);
    RaceUI& ui = UI();
    ui.StartRoutine(ui.ShowDriftRaceInfo("Drift Failed!", {1, 0, 0, 0.5f}));
    Tick();
    EXPECT_EQ(ui.driftUI.driftStatus->text, "Drift Failed!");
    // Unlike the race messages, whose alpha is not used, the drift status keeps the 0.5 it was
    // sent with.
    EXPECT_EQ(ui.driftUI.driftStatus->color.a, 0.5f);
    EXPECT_EQ(ui.driftUI.driftStatusIcon->sprite, ui.driftUI.failedIcon);
    // Sent while the first status is still up: it replaces the text's icon at once and does not
    // wait in a queue.
    ui.StartRoutine(ui.ShowDriftRaceInfo("+ 1,200", {0, 1, 0, 1}));
    Tick();
    EXPECT_EQ(ui.driftUI.driftStatusIcon->sprite, ui.driftUI.bankedIcon);
    Simulate(2.1);
    EXPECT_EQ(ui.driftUI.driftStatus->text, "");
}

/// A scene file in the test's resources and the build list around it.
class RaceUIScenesTest : public RaceUITest {
protected:
    void WriteScene(const std::string& name, const std::string& json) {
        // The output stream does not create folders, so the folder has to exist before the file is
        // opened.
        std::filesystem::create_directories(resources.Path() / "scenes");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a scene is loaded from it.
        std::ofstream(resources.Path() / "scenes" / (name + ".json")) << json;
    }
    // The race scene is written before it is loaded. The build list is the caller's choice, which
    // lets a test leave the menu scene out.
    bool LoadBuilt(std::vector<std::string> buildList) {
        WriteScene("TestTrack", RaceSceneJson(Options()));
        Scenes().SetBuildList(std::move(buildList));
        return Scenes().LoadSceneNow("TestTrack");
    }
    // Returns void because ASSERT_TRUE may only be used in functions without a result. The last
    // ticks let the pause panel settle before a test presses on.
    void Pause() {
        ASSERT_TRUE(RunUntilRacing());
        Tick(10);
        Race().PauseRace();
        Tick(30);
    }
};

TEST_F(RaceUIScenesTest, RestartFromPauseReloadsTheSceneUnpaused) {
    ASSERT_TRUE(LoadBuilt({"TestTrack"}));
    Pause();
    // The reloaded scene has the same name, so the only sign of the reload is a different race
    // manager. The old pointer is compared and never dereferenced.
    RaceManager* before = RaceManager::instance.Get();
    UI().Restart();
    ASSERT_TRUE(RunUntil([&] { return RaceManager::instance.Get() != before; }, 3));
    EXPECT_EQ(Scenes().ActiveSceneName(), "TestTrack");
    // The pause had set the scale to 0; if it carried over, the reloaded race would stand still.
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_EQ(Race()._raceState, RaceState::StartingGrid);
}

TEST_F(RaceUIScenesTest, ExitFromPauseReachesTheMenuScene) {
    WriteScene("Menu", R"({"objects": [{"name": "Title"}]})");
    ASSERT_TRUE(LoadBuilt({"Menu", "TestTrack"}));
    Pause();
    UI().Exit();
    ASSERT_TRUE(RunUntil([&] { return Scenes().ActiveSceneName() == "Menu"; }, 3));
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(RaceUIScenesTest, ExitWithoutAMenuSceneLogsAndQuits) {
    // The menu is missing from the build list here, so leaving the race falls back to logging the
    // problem and asking the application to quit, with the race scene still active.
    ASSERT_TRUE(LoadBuilt({"TestTrack"}));
    Pause();
    UI().Exit();
    ASSERT_TRUE(RunUntil([] { return Application::QuitRequested(); }, 3));
    EXPECT_TRUE(log.ContainsPart("no scene \"Menu\""));
    EXPECT_EQ(Scenes().ActiveSceneName(), "TestTrack");
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(RaceUITest, TheCompletePanelWaitsForTheInterstitialToClose) {
    RaceSceneOptions o = Options();
    o.extraObjects.push_back({{"name", "Ads"}, {"components", {{{"type", "AdManager"}}}}});
    ASSERT_TRUE(LoadRace(o));
    ASSERT_TRUE(RunUntilRacing());
    AdManager& ads = *AdManager::Instance();
    PanelAnimator& panel = *UI().uiAnimRaceCompletePanel;
    // A network with an ad: the intro waits for it to close.
    adnet::AdService::Get().Force(adnet::NetworkId::B, adnet::AdKind::Interstitial, adnet::ForcedFill::Ready);
    ads.AdNetworkB.RequestInterstitialAd();
    // The request is answered some frames later, so the ad becomes ready only after these ticks.
    Tick(6);
    ASSERT_TRUE(ads.AdNetworkB.InterstitialReady());
    Race().SwitchRaceState(RaceState::Complete);
    Tick(10);
    EXPECT_TRUE(UI().raceCompletePanel->ActiveSelf());
    EXPECT_FALSE(panel.IsPlaying()) << "the intro plays only once the ad is gone";
    // Raised by hand in place of a player closing the ad. The intro has to start inside this call,
    // as no tick lies between it and the check.
    ads.AdEventClosed.Raise();
    EXPECT_TRUE(panel.IsPlaying());
    EXPECT_EQ(panel.Playing(), AnimSetupType::Intro);

    // No network has one: the stand-in closes at once and the intro plays.
    adnet::AdService::Get().ForceAll(adnet::ForcedFill::Empty);
    Race().SwitchRaceState(RaceState::KnockedOut);
    EXPECT_TRUE(UI().uiAnimFailRacePanel->IsPlaying());
}

TEST_F(RaceUITest, ResumingByTheKeyLeavesNoBannerOverTheHud) {
    RaceSceneOptions o = Options();
    o.extraObjects.push_back({{"name", "Ads"}, {"components", {{{"type", "AdManager"}}}}});
    ASSERT_TRUE(LoadRace(o));
    ASSERT_TRUE(RunUntilRacing());
    adnet::AdService& service = adnet::AdService::Get();
    service.Force(adnet::NetworkId::B, adnet::AdKind::Banner, adnet::ForcedFill::Ready);
    AdManager::Instance()->AdNetworkB.RequestBannerAd();
    Tick(6);
    // PauseRace works as a switch: this call pauses and the next one, from the paused state,
    // resumes.
    Race().PauseRace();
    Tick(40);  // the pause panel's intro, then the network-B banner
    ASSERT_FALSE(service.VisibleBanners().empty());
    Race().PauseRace();  // the pause key's way back skips the panel's own banner hide
    EXPECT_TRUE(service.VisibleBanners().empty());
}

}  // namespace
}  // namespace redline::test
