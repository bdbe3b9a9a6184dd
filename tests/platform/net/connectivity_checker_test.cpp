/*
 * Drives ConnectivityChecker against a real HTTP server on the loopback and checks the status it
 * settles on and the events it raises. Each test sets up its listeners before Start(), then calls
 * PumpUntil, which stands in for the frame loop by calling Update() until a condition holds.
 * LocalEndpoint answers from other threads, and tests steer it through two atomics. Listeners
 * touch plain local variables, which works because events are raised inside Update() on the test's
 * thread.
 */
#include "platform/net/connectivity_checker.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace redline::test {
namespace {

using namespace std::chrono_literals;

/// A local endpoint whose answer the test changes: a status code, or a stall past the time-out.
class LocalEndpoint {
public:
    // Any free port is taken, so parallel runs do not collide. Waiting for the server to run means
    // the first check finds it listening and Close() has something to stop.
    LocalEndpoint() {
        server_.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
            // Must outlast the checker's time-out, or the stall would just be a slow answer.
            if (stall_) std::this_thread::sleep_for(600ms);
            res.status = status_;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LocalEndpoint() { Close(); }
    // Runs twice when a test closes the endpoint early, as the destructor calls it again; joining
    // an already joined thread would throw.
    void Close() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/generate_204"; }
    std::atomic<int> status_{204};
    std::atomic<bool> stall_{false};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

/// Runs the frame side until `done` holds or two seconds have passed.
bool PumpUntil(ConnectivityChecker& checker, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until) {
        checker.Update();
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

TEST(ConnectivityChecker, ReportsEveryChangeOf204Then500ThenNoAnswer) {
    LocalEndpoint endpoint;
    ConnectivityChecker checker({endpoint.Url(), 0.02, 0.02, 0.25});
    std::vector<ConnectivityStatus> changes;
    int finished = 0, timeouts = 0, started = 0;
    checker.OnConnectionStatusChanged.Add([&] { changes.push_back(checker.Status()); });
    checker.OnConnectionCheckFinished.Add([&] { ++finished; });
    checker.OnConnectionTimeout.Add([&] { ++timeouts; });
    checker.OnConnectionCheckStarted.Add([&] { ++started; });
    EXPECT_EQ(checker.Status(), ConnectivityStatus::PendingCheck);
    checker.Start();

    ASSERT_TRUE(PumpUntil(checker, [&] { return checker.IsConnected(); }));
    endpoint.status_ = 500;
    ASSERT_TRUE(PumpUntil(checker, [&] { return checker.Status() == ConnectivityStatus::CaptivePortal; }));
    endpoint.stall_ = true;
    ASSERT_TRUE(PumpUntil(checker, [&] { return timeouts > 0; }));
    EXPECT_EQ(checker.Status(), ConnectivityStatus::NoDnsResolution);
    endpoint.stall_ = false;
    endpoint.status_ = 204;
    ASSERT_TRUE(PumpUntil(checker, [&] { return checker.IsConnected(); }));
    // With the listener gone, the status must match that of the stall.
    endpoint.Close();
    ASSERT_TRUE(PumpUntil(checker, [&] { return !checker.IsConnected(); }));

    // Repeated checks with an unchanged answer add no entry, however many ran in each phase.
    const std::vector<ConnectivityStatus> expected = {
        ConnectivityStatus::Connected, ConnectivityStatus::CaptivePortal,
        ConnectivityStatus::NoDnsResolution, ConnectivityStatus::Connected,
        ConnectivityStatus::NoDnsResolution};
    EXPECT_EQ(changes, expected);
    EXPECT_GT(finished, 3);
    // Not an equality, since a check may still be under way when the test ends.
    EXPECT_GE(started, finished + timeouts);
}

TEST(ConnectivityChecker, EventsWaitForTheFrameLoop) {
    LocalEndpoint endpoint;
    ConnectivityChecker checker({endpoint.Url(), 0.01, 0.01, 0.25});
    int changes = 0;
    checker.OnConnectionStatusChanged.Add([&] { ++changes; });
    checker.Start();
    // Leaves time for several checks without one Update(); neither events nor Status() may move
    // meanwhile.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(changes, 0) << "raised off the frame loop";
    EXPECT_EQ(checker.Status(), ConnectivityStatus::PendingCheck);
    ASSERT_TRUE(PumpUntil(checker, [&] { return checker.IsConnected(); }));
    // However many answers gathered during the sleep, they amount to one change.
    EXPECT_EQ(changes, 1);
}

TEST(ConnectivityChecker, ARefusedConnectionIsOfflineAtTheFirstCheck) {
    // Port 9 on the loopback refuses at once, as an offline machine's checks fail.
    ConnectivityChecker checker({"http://127.0.0.1:9/generate_204", 10, 10, 2});
    int changes = 0;
    checker.OnConnectionStatusChanged.Add([&] { ++changes; });
    checker.Start();
    ASSERT_TRUE(PumpUntil(checker, [&] { return checker.ChecksHandled() > 0; }));
    EXPECT_EQ(checker.Status(), ConnectivityStatus::NoDnsResolution);
    EXPECT_EQ(changes, 1);
    checker.Stop();
    EXPECT_FALSE(checker.Running());
}

}  // namespace
}  // namespace redline::test
