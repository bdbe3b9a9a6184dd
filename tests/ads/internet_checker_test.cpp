/*
 * Runs the connectivity checker against a small HTTP server on the loopback address, whose reply
 * code the tests switch while frames go by. The server answers on its own thread, so that code is
 * an atomic shared with the test thread. The server must be listening and the checker's settings
 * overridden before a test adds the component; the fixture's destructor undoes both.
 */
#include "ads/internet_checker.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/base/log.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

using namespace std::chrono_literals;

class InternetCheckerTest : public EngineTest {
protected:
    InternetCheckerTest() {
        server.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status.load();
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
        // The port is chosen at the bind, so the address can only be put together after it.
        InternetChecker::settingsOverride = ConnectivitySettings{
            "http://127.0.0.1:" + std::to_string(port) + "/generate_204", 0.02, 0.02, 1};
    }
    ~InternetCheckerTest() override {
        // The override is static and would carry over into later tests. stop() makes the listening
        // call return; without it join() would wait for ever.
        InternetChecker::settingsOverride.reset();
        server.stop();
        thread.join();
    }
    /// Runs short frames (and lets the checks' thread work) until `done` or two seconds of wall
    /// time; the frames are short so that the game's clock barely moves meanwhile.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < until) {
            Tick(1, 0.0001f);
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    bool WarningShown() { return checker->panelWarning->ActiveSelf(); }

    httplib::Server server;
    std::thread thread;
    std::atomic<int> status{204};
    InternetChecker* checker = nullptr;
};

TEST_F(InternetCheckerTest, TheWarningFollowsTheConnection) {
    LogCapture log;
    checker = CreateGameObject("InternetChecker")->AddComponent<InternetChecker>();
    EXPECT_TRUE(log.Contains("Check neter"));
    ASSERT_TRUE(FramesUntil([&] { return checker->IsConnected(); }));
    EXPECT_FALSE(WarningShown());

    status = 500;  // a network that answers for the site: not connected
    ASSERT_TRUE(FramesUntil([&] { return !checker->IsConnected() && WarningShown(); }));

    status = 204;
    // At most about 1000 frames of 0.1 ms fit into the two seconds, some 0.1 s of game time, so
    // the hide delay cannot run out here.
    ASSERT_TRUE(FramesUntil([&] { return checker->IsConnected(); }));
    EXPECT_TRUE(WarningShown()) << "hidden before its outro and the 0.6 s";
    Simulate(InternetChecker::kHideDelay + 0.1);
    EXPECT_FALSE(WarningShown());
}

TEST_F(InternetCheckerTest, OneWatcherForTheWholeRun) {
    checker = CreateGameObject("InternetChecker")->AddComponent<InternetChecker>();
    Ref<InternetChecker> second = CreateGameObject("Another")->AddComponent<InternetChecker>();
    Tick();
    EXPECT_FALSE(second);
    // The first checker must outlive the change of scene as the same instance and go on checking.
    ASSERT_TRUE(LoadSceneText(R"({"objects": []})"));
    EXPECT_EQ(InternetChecker::Instance(), checker);
    EXPECT_TRUE(FramesUntil([&] { return checker->IsConnected(); }));
}

}  // namespace
}  // namespace redline::test
