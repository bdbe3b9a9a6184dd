// Name tags, map pointers, the waypoint arrow, the minimap follower and blinking labels on a
// small race scene with the game's marker templates.

#include <gtest/gtest.h>

#include "platform/core/layers.h"
#include "platform/core/time.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "race_ui/minimap_follow_target.h"
#include "race_ui/racer_name.h"
#include "race_ui/racer_pointer.h"
#include "race_ui/text_alpha.h"
#include "race_ui/waypoint_arrow.h"
#include "support/race_scenes.h"
#include "track/rank_manager.h"

namespace redline::test {
namespace {

class RacerMarkersTest : public RaceTest {
protected:
    RacerMarkersTest() {
        // The pointers live on the game's "Minimap" layer.
        EXPECT_TRUE(LayerTable::LoadSettings(std::filesystem::path(REDLINE_RESOURCE_DIR) / "layers.json"));
        CopyInterfaceResources();
        WriteDefaultTemplates();
    }
    bool Load(nlohmann::json fields = nlohmann::json::object()) {
        RaceSceneOptions o;
        o.raceManager = DefaultRacers();
        o.raceManager["racerName"] = {{"template", "UI/RacerName"}};
        o.raceManager["playerPointer"] = {{"template", "UI/PlayerPointer"}};
        o.raceManager["opponentPointer"] = {{"template", "UI/OpponentPointer"}};
        for (auto& [k, v] : fields.items()) o.raceManager[k] = v;
        o.extraObjects.push_back({{"name", "WaypointArrow"}});
        return LoadRace(o);
    }
    RacerName* TagOf(const Statistics& racer) const {
        for (RacerName* tag : FindAll<RacerName>())
            if (tag->target_stats.Get() == &racer) return tag;
        return nullptr;
    }
    static bool Shown(const RacerName& tag) {
        return tag.GetTransform().GetChild(0)->GetGameObject().ActiveSelf();
    }
    /// Stops every racer and the ranking, so the test places them.
    void Freeze() {
        for (Statistics* s : Racers()) {
            s->SetEnabled(false);
            s->GetComponent<ScriptedDriver>()->SetEnabled(false);
        }
        RankManager::instance->SetEnabled(false);
    }
};

TEST_F(RacerMarkersTest, NameTagsShowTheRacerDirectlyAheadWhenNearAndInFront) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    Freeze();
    Statistics& you = *Player();
    you.GetTransform().SetPositionAndRotation({0, 0, 0}, Quaternion::Identity());
    you.rank = 3;
    std::vector<Statistics*> others;
    for (Statistics* s : Racers())
        if (s != &you) others.push_back(s);
    ASSERT_EQ(others.size(), 3u);
    ASSERT_EQ(FindAll<RacerName>().size(), 3u) << "one tag per opponent";

    const struct {
        int rank;
        Vector3 at;
        bool shown;
    } cases[] = {
        {2, {0, 0, 12.9f}, true},     // the racer ahead, in front and near
        {2, {3, -1.5f, 0}, true},     // level with the player counts as in front
        {2, {0, 0, -5}, false},       // behind
        {2, {0, 0, 40}, false},       // beyond 30 m
        {1, {0, 0, 10}, false},       // two places ahead
        {4, {0, 0, 10}, false},       // behind in the standings
    };
    for (const auto& c : cases) {
        Statistics& other = *others[0];
        other.rank = c.rank;
        other.GetTransform().SetPositionAndRotation(c.at, Quaternion::Identity());
        Tick();
        RacerName& tag = *TagOf(other);
        EXPECT_EQ(Shown(tag), c.shown) << "rank " << c.rank << " at z " << c.at.z;
    }
    Statistics& ahead = *others[0];
    ahead.rank = 2;
    ahead.GetTransform().SetPositionAndRotation({0, -1.5f, 12.4f}, Quaternion::Identity());
    Tick();
    RacerName& tag = *TagOf(ahead);
    EXPECT_EQ(tag.racerDistance->text, "12M");  // 12.9 m to the tag, truncated
    EXPECT_EQ(tag.racerPosition->text, "2");
    EXPECT_EQ(tag.racerName->text, ahead.racerDetails.racerName);

    // Outside Racing every tag hides.
    Race().SwitchRaceState(RaceState::Paused);
    Tick();
    EXPECT_FALSE(Shown(tag));
}

TEST_F(RacerMarkersTest, PointersKeepTheirStartingHeightAndTurnOnlyAboutTheVertical) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    Freeze();
    const std::vector<RacerPointer*> pointers = FindAll<RacerPointer>();
    ASSERT_EQ(pointers.size(), 4u) << "one pointer per racer";
    RacerPointer& p = *pointers.front();
    Transform& racer = *p.target;
    const float height = p.wantedHeight;
    racer.SetPositionAndRotation({30, 7, -4}, Quaternion::Euler(20, 75, 10));
    Tick();
    EXPECT_EQ(p.GetTransform().Position(), Vector3(30, height, -4));
    const Vector3 e = p.GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 0, 0.01);
    EXPECT_NEAR(e.z, 0, 0.01);
    // The yaw of a quaternion keeps only its y and w parts: close to, not exactly, the racer's.
    EXPECT_NEAR(e.y, 75, 3);
    EXPECT_EQ(p.GetGameObject().Layer(), LayerTable::NameToLayer("Minimap"));
}

TEST_F(RacerMarkersTest, WaypointArrowShowsOnlyWhileTheRaceRuns) {
    ASSERT_TRUE(Load());
    Tick(2);
    Player()->GetGameObject().AddComponent<WaypointArrow>();
    GameObject& arrow = *Engine::Current().FindByName("WaypointArrow");
    Tick(2);
    EXPECT_FALSE(arrow.ActiveSelf()) << "before the start";
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    Tick();
    EXPECT_TRUE(arrow.ActiveSelf());
    const Vector3 e = arrow.GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 0, 0.01);
    EXPECT_NEAR(e.z, 0, 0.01);
    Race().raceCompleted = true;
    Tick();
    EXPECT_FALSE(arrow.ActiveSelf()) << "once completed";
}

TEST_F(RacerMarkersTest, MinimapFollowsThePlayerFromAbove) {
    ASSERT_TRUE(Load());
    Tick(2);
    GameObject& camera = *CreateGameObject("Map");
    auto* follow = camera.AddComponent<MinimapFollowTarget>();
    follow->followPosition = true;
    Tick(2);
    const Vector3 p = Player()->GetTransform().Position();
    EXPECT_EQ(camera.GetTransform().Position(), Vector3(p.x, 100, p.z));
}

TEST_F(RacerMarkersTest, BlinkingTextFadesInRealTimeAlsoWhilePaused) {
    GameObject& o = *CreateGameObject("Blink");
    Text* text = o.AddComponent<Text>();
    text->text = "Wrong Way!";
    o.AddComponent<TextAlpha>();
    Time::SetScale(0);
    std::vector<float> alphas;
    for (int k = 0; k < 4; ++k) {
        Tick(1, 0.25f);
        alphas.push_back(text->color.a);
    }
    Time::SetScale(1);
    // fadeSpeed 2: a quarter second moves the alpha by a half, bouncing between 0 and 1, with
    // the game's clock stopped; the colour channels stay.
    for (size_t k = 1; k < alphas.size(); ++k) EXPECT_NEAR(std::abs(alphas[k] - alphas[k - 1]), 0.5f, 0.01);
    for (float a : alphas) {
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 1);
    }
    EXPECT_EQ(text->color.r, 1);
}

}  // namespace
}  // namespace redline::test
