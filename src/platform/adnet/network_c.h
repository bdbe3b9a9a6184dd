#pragma once
// Ad network C's client library: placements that load by themselves once the network has
// started ("video" and "rewardedVideo" for this game), reported to a listener through ready,
// started, error and finished(result) callbacks, and metadata for consent. A placement is loaded
// again after each show; a failed load is retried after a while. Callbacks come from the ad
// service's update.

#include <string>

namespace redline::adnet::c {

enum class ShowResult { Failed, Skipped, Finished };

class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

/// The library's entry points (state per engine).
class Advertisement {
public:
    /// Starts the network and its two placements; an empty game id is an error.
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsInitialized();
    static bool TestMode();
    static void AddListener(Listener* listener);
    static void RemoveListener(Listener* listener);
    static bool IsReady(const std::string& placementId);
    /// Shows the placement; an unknown or unready placement is reported as an error and a
    /// Failed finish.
    static void Show(const std::string& placementId);
    /// Stores a metadata value; later values replace earlier ones.
    static void SetMetaData(const std::string& category, const std::string& key,
                            const std::string& value);
    static std::string GetMetaData(const std::string& category, const std::string& key);
    /// Number of times metadata was set (each is sent to the network).
    static int MetaDataWrites();
    /// Seconds before a failed placement load is tried again.
    static constexpr float kRetrySeconds = 5.0f;
};

}  // namespace redline::adnet::c
