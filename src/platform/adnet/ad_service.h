#pragma once
// AdService: the engine service under the three ad network client libraries (network_a.h,
// network_b.h, network_c.h). It serves ads from the local catalogue: a load answers after the
// catalogue's delay with an ad or "No fill"; a shown full-screen ad is an overlay drawn through
// the UI toolkit (a card with the ad's title and a countdown, and a close control once the ad
// may be skipped); a banner is a strip at the top or bottom of the screen.
//
// Like a real client library, it never calls back from inside a request: every callback is
// queued and delivered from the service's own update (the late frame), to callers that still
// exist. Headless runs have nobody to press the close control, so an ad completes by itself once
// it has played (real time, which headless runs advance by their frame time); a splash always
// does.
//
// Tests force a network's ads of one kind ready, empty or failing with Force(); a whole run can be
// forced with the environment variable REDLINE_AD_FILL=ready|empty|failing.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnet/ad_catalogue.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace redline::adnet {

class AdOverlay;

/// How a full-screen ad ended.
enum class ShowResult { Completed, Skipped, Failed };
enum class ScreenEdge { Top, Bottom };
/// What a test makes a network's loads and shows do, instead of what the catalogue says.
enum class ForcedFill {
    Catalogue,  ///< no forcing: the catalogue's delays and rates
    Ready,      ///< every load fills at the next update; every show plays
    Empty,      ///< every load fails with "No fill" at the next update
    Failing,    ///< loads fill at the next update, but every show fails
};

/// What one ad object hears from the service. Any may be empty.
struct AdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opened;
    std::function<void(const std::string& error)> failedToShow;
    /// The player watched long enough for the reward (rewarded ads only).
    std::function<void()> rewarded;
    std::function<void(ShowResult result)> closed;
};

using AdSlotId = uint32_t;

/// The ad on screen (full screen) or a visible banner, as the overlay draws it.
struct ShownAd {
    AdSlotId slot = 0;
    NetworkId network = NetworkId::A;
    AdKind kind = AdKind::Interstitial;
    AdCreative creative;
    double startedAt = 0;  ///< Time::Realtime() when it opened
    AdKindSettings settings;
};

class AdService final : public EngineService {
public:
    /// The environment variable that forces every network of a run (ready, empty, failing).
    static constexpr const char* kFillVariable = "REDLINE_AD_FILL";

    explicit AdService(Engine& engine);
    ~AdService() override;

    /// The current engine's service (made on first use, with the default catalogue).
    static AdService& Get();
    /// The current engine's service if it has been made (null otherwise, or with no engine).
    static AdService* Find();

    void SetCatalogue(AdCatalogue catalogue) { catalogue_ = std::move(catalogue); }
    const AdCatalogue& Catalogue() const { return catalogue_; }

    /// Test hook: from now on, loads and shows of `kind` ads on `network` behave as `fill` says.
    /// Ads already loaded stay loaded, except under Empty, which empties them.
    void Force(NetworkId network, AdKind kind, ForcedFill fill);
    /// Forces every kind of every network.
    void ForceAll(ForcedFill fill);
    ForcedFill Forced(NetworkId network, AdKind kind) const;

    /// An ad object of one network and kind; its callbacks live until DestroySlot.
    AdSlotId CreateSlot(NetworkId network, AdKind kind, AdCallbacks callbacks);
    /// Drops the ad object; queued callbacks for it are never delivered. A banner is hidden.
    void DestroySlot(AdSlotId slot);
    /// Starts a load (a load already under way is restarted).
    void Load(AdSlotId slot);
    bool IsLoaded(AdSlotId slot) const;
    /// Loads asked of `network` for `kind` ads in this run.
    int LoadRequests(NetworkId network, AdKind kind) const {
        return loadRequests_[static_cast<int>(network)][static_cast<int>(kind)];
    }
    bool IsLoading(AdSlotId slot) const;
    /// Shows a loaded full-screen ad; `failedToShow` follows when it is not loaded, another ad is
    /// on screen, or the show fails. A shown ad is used up.
    void Show(AdSlotId slot);
    /// Shows a loaded banner at `edge`, or hides it; a banner that is not loaded shows nothing.
    void SetBannerVisible(AdSlotId slot, bool visible, ScreenEdge edge);
    bool BannerVisible(AdSlotId slot) const;
    ScreenEdge BannerEdge(AdSlotId slot) const;

    /// Shows a splash screen of `network` titled `title` at once; false when another ad is on
    /// screen. It plays for the catalogue's splash duration.
    bool ShowSplash(NetworkId network, const std::string& title);
    int SplashesShown() const { return splashes_; }

    /// Runs `action` at the next update, as a client library's main-thread executor does.
    void Post(std::function<void()> action);
    /// Runs `action` at the update `frames` frames from now (at least one).
    void PostAfterFrames(int frames, std::function<void()> action);

    /// The full-screen ad on screen, or null.
    const ShownAd* Current() const { return current_ ? &*current_ : nullptr; }
    /// Seconds the current ad has played.
    double Elapsed() const;
    /// Seconds the current ad still plays (0 once it has played through).
    double Remaining() const;
    /// The current rewarded ad has earned its reward.
    bool RewardEarned() const { return rewardGiven_; }
    /// True when the current ad shows its close control.
    bool CanClose() const;
    /// The player pressed the close control: the ad closes (Completed once it played through
    /// or earned its reward, Skipped before). Nothing when the control is not shown.
    void CloseCurrent();
    /// The visible banners, in the order they were shown.
    std::vector<ShownAd> VisibleBanners() const;

    /// The widgets the ads are drawn with.
    AdOverlay& Overlay() { return *overlay_; }

    void LateFrame() override;

private:
    struct Slot;
    Slot* Find(AdSlotId slot);
    const Slot* Find(AdSlotId slot) const;
    void Deliver(AdSlotId slot, std::function<void(const AdCallbacks&)> call, int frames = 1);
    void Finish(ShowResult result);
    void AdvanceLoads(double now);
    void AdvanceCurrent(double now);
    void RunDue();
    bool Chance(float probability);
    const AdCreative& NextCreative();

    AdCatalogue catalogue_;
    RandomGenerator random_;
    std::vector<std::unique_ptr<Slot>> slots_;
    AdSlotId nextSlot_ = 1;
    std::array<std::array<ForcedFill, kAdKindCount>, kNetworkCount> forced_{};
    std::array<std::array<int, kAdKindCount>, kNetworkCount> loadRequests_{};
    struct Pending {
        uint64_t dueFrame;
        std::function<void()> action;
    };
    std::deque<Pending> pending_;
    uint64_t updates_ = 0;
    std::optional<ShownAd> current_;
    std::vector<AdSlotId> bannerOrder_;
    size_t nextCreative_ = 0;
    int splashes_ = 0;
    bool rewardGiven_ = false;
    std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace redline::adnet
