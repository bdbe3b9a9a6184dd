#pragma once
// AdReloader: when to load the next rewarded ad. After a rewarded ad has been shown the next one
// is loaded at once; after a failed load the next try waits, twice as long each time (from
// kFirstDelay up to kMaxDelay), until a load succeeds. Real time, so a paused game still reloads.

namespace redline {

class AdReloader {
public:
    static constexpr double kFirstDelay = 2.0;
    static constexpr double kMaxDelay = 64.0;

    /// The ad was shown (or dismissed): load again at once.
    void Used(double now) { due_ = now; }
    /// A load failed: try again after the current delay, which then doubles.
    void Failed(double now);
    /// A load succeeded: nothing pending, and the delay starts from the beginning.
    void Loaded();
    /// True (once) when a load is due at `now`.
    bool Due(double now);
    /// Seconds the next failure will wait.
    double NextDelay() const { return delay_; }
    bool Pending() const { return due_ >= 0; }

private:
    double due_ = -1;
    double delay_ = kFirstDelay;
};

}  // namespace redline
