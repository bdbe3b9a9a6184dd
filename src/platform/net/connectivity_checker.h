#pragma once
// ConnectivityChecker: watches the internet connection by asking a web endpoint that answers
// "204 No Content" over and over (libcurl, on a thread of its own). No frame ever waits on the
// network: the checks' results wait in a queue until the frame loop calls Update(), which raises
// the events on the calling thread.
//
// A 204 means connected; any other answer means a network that intercepts web traffic (a
// captive portal); no answer at all (no name resolution, connection refused, no route) means no
// connection, and a check that outlasts the time-out is reported as a time-out.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/event.h"

namespace redline {

enum class ConnectivityStatus { PendingCheck, NoDnsResolution, CaptivePortal, Connected };

struct ConnectivitySettings {
    /// A public endpoint that answers 204 to a plain GET.
    static constexpr const char* kDefaultEndpoint = "http://connectivitycheck.gstatic.com/generate_204";

    std::string endpoint = kDefaultEndpoint;
    /// Seconds between checks while connected.
    double interval = 10;
    /// Seconds between checks while not connected.
    double offlineInterval = 5;
    /// Seconds a check may take before it counts as timed out.
    double timeout = 10;
};

class ConnectivityChecker {
public:
    explicit ConnectivityChecker(ConnectivitySettings settings = {});
    /// Stops the checks; a check under way is abandoned at once.
    ~ConnectivityChecker();
    ConnectivityChecker(const ConnectivityChecker&) = delete;
    ConnectivityChecker& operator=(const ConnectivityChecker&) = delete;

    /// Starts checking continuously (the first check at once). Nothing when already started.
    void Start();
    void Stop();
    bool Running() const { return worker_.joinable(); }

    /// Hands the results that arrived since the last call to the events, in order. Call it from
    /// the frame loop; the events are raised on the calling thread.
    void Update();

    ConnectivityStatus Status() const { return status_; }
    bool IsConnected() const { return status_ == ConnectivityStatus::Connected; }
    /// Checks handed over by Update so far (finished or timed out).
    uint64_t ChecksHandled() const { return handled_; }
    const ConnectivitySettings& Settings() const { return settings_; }

    Event<> OnConnectionCheckStarted;
    Event<> OnConnectionCheckFinished;
    Event<> OnConnectionStatusChanged;
    Event<> OnConnectionTimeout;

    /// One check, as the worker makes it (blocking; also usable on its own).
    struct Result {
        ConnectivityStatus status = ConnectivityStatus::PendingCheck;
        bool timedOut = false;
        long httpCode = 0;
    };
    static Result CheckOnce(const std::string& endpoint, double timeoutSeconds,
                            const std::atomic<bool>* abort = nullptr);

private:
    enum class Kind { Started, Done };
    struct Message {
        Kind kind;
        Result result;
    };
    void Run();
    void Push(Message message);

    ConnectivitySettings settings_;
    ConnectivityStatus status_ = ConnectivityStatus::PendingCheck;
    uint64_t handled_ = 0;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Message> inbox_;
};

}  // namespace redline
