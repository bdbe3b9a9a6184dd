// Routines: waits in game and real time, nesting, ownership and stopping.

#include <gmock/gmock.h>

#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

// Holds the coroutine bodies the tests start, and records what each did in fields the tests read
// back.
class Waiter : public Behaviour {
    REDLINE_COMPONENT(Waiter)
    std::vector<std::string> log;
    // Negative means the wait has not ended yet; a real resume time is never below zero.
    double gameResumedAt = -1;
    double realResumedAt = -1;

    Routine GameWait(double s) {
        co_await WaitSeconds(s);
        // Stamped in real time although the wait counts game time, so a pause shows up as a later
        // stamp.
        gameResumedAt = Time::Realtime();
    }
    Routine RealWait(double s) {
        co_await WaitRealSeconds(s);
        realResumedAt = Time::Realtime();
    }
    Routine Inner() {
        log.push_back("inner start");
        co_await NextFrame();
        log.push_back("inner end");
    }
    Routine Outer() {
        log.push_back("outer start");
        // The inner routine suspends for a frame; this one goes on in the same tick in which the
        // inner one ends.
        co_await Inner();
        log.push_back("outer after inner");
        co_await EndOfFrame();
        log.push_back("outer end of frame " + std::to_string(Time::FrameCount()));
    }
    // Never ends by itself. The log grows by one on start and by one per frame, so its size tells
    // how often the body ran.
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};

class StepCounter : public Behaviour {
    REDLINE_COMPONENT(StepCounter)
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

class RoutineTest : public EngineTest {
protected:
    Waiter* MakeWaiter() { return CreateGameObject("W")->AddComponent<Waiter>(); }
};

// Both waits are half done at 0.5 s. With the scale at 0 the real wait ends at 1.0 s while the
// game wait still has 0.5 s to go, so it ends at 0.5 + 1.0 + 0.5 = 2.0 s of real time.
TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    Waiter* w = MakeWaiter();
    w->StartRoutine(w->GameWait(1.0));
    w->StartRoutine(w->RealWait(1.0));
    Simulate(0.5);
    Time::SetScale(0);
    Simulate(1.0);
    EXPECT_NEAR(w->realResumedAt, 1.0, 0.02);
    EXPECT_LT(w->gameResumedAt, 0) << "paused game time must hold the game wait";
    Time::SetScale(1);
    Simulate(0.6);
    EXPECT_NEAR(w->gameResumedAt, 2.0, 0.02);
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
    Waiter* w = MakeWaiter();
    Tick();  // frame 1
    w->StartRoutine(w->Outer());
    // Starting runs the body at once, through the nested routine, up to the first wait that
    // suspends.
    EXPECT_THAT(w->log, ElementsAre("outer start", "inner start"));
    Tick();  // frame 2
    EXPECT_THAT(w->log, ElementsAre("outer start", "inner start", "inner end", "outer after inner",
                                    "outer end of frame 2"));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerOrWhenStopped) {
    Waiter* w = MakeWaiter();
    RoutineId id = w->StartRoutine(w->Forever());
    Tick(2);
    // One tick from the start plus one for each of the two frames.
    EXPECT_EQ(w->log.size(), 3u);
    w->StopRoutine(id);
    Tick(2);
    EXPECT_EQ(w->log.size(), 3u);

    w->StartRoutine(w->Forever());
    w->GetGameObject().SetActive(false);
    Tick(2);
    // The second routine added its first entry on starting, 3 + 1 = 4, and the two frames after
    // the deactivation added none.
    EXPECT_EQ(w->log.size(), 4u) << "deactivating the object ends its routines";

    // Active again first, because a start on an inactive object is refused.
    w->GetGameObject().SetActive(true);
    w->StartRoutine(w->Forever());
    Destroy(&w->GetGameObject());
    Tick(3);  // the routine must not touch its destroyed owner
    SUCCEED();
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    Waiter* w = MakeWaiter();
    w->GetGameObject().SetActive(false);
    LogCapture log;
    EXPECT_FALSE(w->StartRoutine(w->Forever()));
    EXPECT_TRUE(log.ContainsPart("inactive"));
    // Creating the routine runs none of its body, or "tick" would be here.
    EXPECT_TRUE(w->log.empty());
}

TEST(EventTest, ListenersRunInOrderOfAdditionAndStayUntilRemoveAll) {
    Event<int> e;
    std::vector<int> seen;
    e.Add([&](int v) { seen.push_back(v); });
    // The factor of ten tells the two listeners apart, so the sequence proves their order.
    e.Add([&](int v) { seen.push_back(v * 10); });
    e.Raise(1);
    e.Raise(2);
    EXPECT_THAT(seen, ElementsAre(1, 10, 2, 20));
    e.RemoveAll();
    e.Raise(3);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(RoutineTest, FrameTimeIsCappedAndPhysicsStepsFollowScaledTime) {
    auto* c = CreateGameObject("C")->AddComponent<StepCounter>();
    // Five steps in 0.1 s make a physics step 0.02 s long.
    Tick(1, 1.0f);  // a one-second stall: capped at 0.1 s of game time
    EXPECT_EQ(c->steps, 5);
    EXPECT_NEAR(Time::Now(), 0.1, 1e-6);
    Time::SetScale(0.5f);
    // 10 frames x 0.02 s x scale 0.5 = 0.1 s, so five more steps.
    Tick(10, 0.02f);  // 0.1 s of game time
    EXPECT_EQ(c->steps, 10);
}

}  // namespace
}  // namespace redline::test
