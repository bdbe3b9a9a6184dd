/*
 * Runs HTTP checks on a worker thread and hands their results to the frame loop through a
 * mutex-guarded inbox. Run() pushes a Started message before a request and a Done message after
 * it, then sleeps on the condition variable. Update() empties the inbox, and it alone changes
 * status_ and raises the events, so both stay on the caller's thread. Stop() sets an atomic flag
 * that ends the sleep and also makes curl's progress callback abort a request under way.
 */
#include "platform/net/connectivity_checker.h"

#include <chrono>
#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace redline {
namespace {

// CheckOnce may run on the worker and on a caller's thread at once; call_once lets one do
// libcurl's global set-up while the others wait.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

int Progress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(abort);
    return flag && flag->load() ? 1 : 0;
}

}  // namespace

ConnectivityChecker::ConnectivityChecker(ConnectivitySettings settings)
    : settings_(std::move(settings)) {}

ConnectivityChecker::~ConnectivityChecker() { Stop(); }

ConnectivityChecker::Result ConnectivityChecker::CheckOnce(const std::string& endpoint,
                                                           double timeoutSeconds,
                                                           const std::atomic<bool>* abort) {
    InitCurlOnce();
    Result result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.status = ConnectivityStatus::NoDnsResolution;
        return result;
    }
    const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, endpoint.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // A redirect counts as the answer itself: a portal's 302 is reported as CaptivePortal instead
    // of being followed.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abort));
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.httpCode);
        result.status = result.httpCode == 204 ? ConnectivityStatus::Connected
                                               : ConnectivityStatus::CaptivePortal;
    } else {
        result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        result.status = ConnectivityStatus::NoDnsResolution;
    }
    return result;
}

void ConnectivityChecker::Start() {
    if (worker_.joinable()) return;
    stop_ = false;
    worker_ = std::thread([this] { Run(); });
}

void ConnectivityChecker::Stop() {
    if (!worker_.joinable()) return;
    {
        // Setting the flag under the mutex keeps it from landing between the worker's test of the
        // predicate and its sleep, where the wake-up would be lost and join() would wait out the
        // interval.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void ConnectivityChecker::Push(Message message) {
    std::lock_guard lock(mutex_);
    inbox_.push_back(message);
}

void ConnectivityChecker::Run() {
    while (!stop_) {
        Push({Kind::Started, {}});
        const Result result = CheckOnce(settings_.endpoint, settings_.timeout, &stop_);
        // An aborted check says nothing about the network, so its result is dropped.
        if (stop_) break;
        Push({Kind::Done, result});
        const bool connected = result.status == ConnectivityStatus::Connected;
        const double wait = connected ? settings_.interval : settings_.offlineInterval;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(wait), [this] { return stop_.load(); });
    }
}

void ConnectivityChecker::Update() {
    std::deque<Message> messages;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and lets handlers run without it, so one of them can call
        // Stop() without deadlocking on the mutex.
        messages.swap(inbox_);
    }
    for (const Message& m : messages) {
        if (m.kind == Kind::Started) {
            OnConnectionCheckStarted.Raise();
            continue;
        }
        ++handled_;
        const bool changed = m.result.status != status_;
        status_ = m.result.status;
        if (changed) OnConnectionStatusChanged.Raise();
        if (m.result.timedOut)
            OnConnectionTimeout.Raise();
        else
            OnConnectionCheckFinished.Raise();
    }
}

}  // namespace redline
