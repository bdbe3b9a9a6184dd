/*
 * Runs a fixed pair of ad placements and reports their events to registered listeners. Initialize
 * creates both and starts their loads; after that the end or failure of a show starts the next
 * load, and a failed load sets a time at which the late frame tries again. The callbacks keep a
 * placement's id and look it up in the engine's state when they fire. Listeners are held as plain
 * pointers, so each must be removed before it is destroyed.
 */
#include "platform/adnet/network_c.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/adnet/ad_object.h"
#include "platform/core/time.h"

namespace redline::adnet::c {
namespace {

constexpr const char* kPlacements[] = {"video", "rewardedVideo"};

/// One placement: an ad object the network reloads after every show and after a failed load.
class Placement final : public AdObject {
public:
    Placement(std::string id, AdKind kind, AdCallbacks callbacks)
        : AdObject(NetworkId::C, kind, std::move(callbacks)), id_(std::move(id)) {}
    void Load() { StartLoad(); }
    void Show() { StartShow(); }
    const std::string& Id() const { return id_; }
    // Realtime at which the next load is due; negative means no retry is waiting.
    double retryAt = -1;

private:
    std::string id_;
};

/// The network's global state in one engine.
class State final : public EngineService {
public:
    explicit State(Engine&) {}
    bool initialized = false;
    bool testMode = false;
    std::vector<Listener*> listeners;
    std::map<std::string, std::map<std::string, std::string>> metadata;
    int metadataWrites = 0;
    std::vector<std::unique_ptr<Placement>> placements;

    template <class F>
    void Notify(F f) {
        // Walks a copy because a listener may add or remove listeners from inside its callback.
        // The search in the live list skips one removed earlier in the same round, whose object
        // may be gone; one added during the round first hears the next event.
        const auto copy = listeners;
        for (Listener* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) f(*l);
    }
    Placement* Find(const std::string& id) {
        for (auto& p : placements)
            if (p->Id() == id) return p.get();
        return nullptr;
    }
    void LateFrame() override {
        const double now = Time::Realtime();
        for (auto& p : placements)
            if (p->retryAt >= 0 && now >= p->retryAt) {
                // Cleared before Load so that one failure leads to one retry, not to a new load
                // every frame.
                p->retryAt = -1;
                p->Load();
            }
    }
};

State& Global() { return Engine::Current().Service<State>(); }

std::unique_ptr<Placement> MakePlacement(const std::string& id, AdKind kind) {
    auto callbacks = AdCallbacks{
        .loaded = [id] { Global().Notify([&](Listener& l) { l.OnAdsReady(id); }); },
        .failedToLoad =
            [id](const std::string&) {
                // With the delay of 5 seconds, a load that fails at 12.0 is due at 17.0 and starts
                // in the first late frame at or after that time.
                if (Placement* p = Global().Find(id))
                    p->retryAt = Time::Realtime() + Advertisement::kRetrySeconds;
            },
        .opened = [id] { Global().Notify([&](Listener& l) { l.OnAdsDidStart(id); }); },
        .failedToShow =
            [id](const std::string& error) {
                State& s = Global();
                // Listeners get the error first and then a Failed finish, so code that waits for
                // the finish of a show also gets one here. The reload starts after both.
                s.Notify([&](Listener& l) { l.OnAdsDidError(id + ": " + error); });
                s.Notify([&](Listener& l) { l.OnAdsDidFinish(id, ShowResult::Failed); });
                if (Placement* p = s.Find(id)) p->Load();
            },
        .rewarded = {},
        .closed =
            [id](adnet::ShowResult result) {
                State& s = Global();
                // Whatever is neither Completed nor Skipped counts as Failed. The service's enum
                // is written with adnet:: because this namespace has its own ShowResult.
                const ShowResult r = result == adnet::ShowResult::Completed ? ShowResult::Finished
                                     : result == adnet::ShowResult::Skipped ? ShowResult::Skipped
                                                                            : ShowResult::Failed;
                s.Notify([&](Listener& l) { l.OnAdsDidFinish(id, r); });
                if (Placement* p = s.Find(id)) p->Load();
            },
    };
    return std::make_unique<Placement>(id, kind, std::move(callbacks));
}

}  // namespace

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
    State& s = Global();
    // Later calls change nothing, not even the test mode. A call refused for an empty game id
    // leaves the flag unset, so a further call with an id can still start the network.
    if (s.initialized) return;
    if (gameId.empty()) {
        // Posted so that the error reaches listeners from the ad service, as other callbacks do,
        // and not from inside this call.
        AdService::Get().Post([] {
            Global().Notify([](Listener& l) { l.OnAdsDidError("Network C: no game id"); });
        });
        return;
    }
    s.initialized = true;
    s.testMode = testMode;
    s.placements.push_back(MakePlacement(kPlacements[0], AdKind::Interstitial));
    s.placements.push_back(MakePlacement(kPlacements[1], AdKind::Rewarded));
    // Loads start only once both placements are in the list, because the callbacks find theirs
    // there by id.
    for (auto& p : s.placements) p->Load();
}

bool Advertisement::IsInitialized() { return Global().initialized; }
bool Advertisement::TestMode() { return Global().testMode; }

void Advertisement::AddListener(Listener* listener) {
    auto& ls = Global().listeners;
    // A listener added twice is kept once, so it hears each event once and a single removal is
    // enough.
    if (std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void Advertisement::RemoveListener(Listener* listener) {
    // Does nothing without a current engine, so a listener that outlives the engine can still call
    // it.
    if (Engine::CurrentOrNull()) std::erase(Global().listeners, listener);
}

bool Advertisement::IsReady(const std::string& placementId) {
    Placement* p = Global().Find(placementId);
    return p && p->Loaded();
}

void Advertisement::Show(const std::string& placementId) {
    if (Placement* p = Global().Find(placementId)) {
        p->Show();
        return;
    }
    // No placement exists to report the failure, so the same pair, error and then Failed finish,
    // is sent from here. The id is captured by value because the caller's string may be gone by
    // then.
    AdService::Get().Post([placementId] {
        State& s = Global();
        s.Notify([&](Listener& l) { l.OnAdsDidError("Unknown placement " + placementId); });
        s.Notify([&](Listener& l) { l.OnAdsDidFinish(placementId, ShowResult::Failed); });
    });
}

void Advertisement::SetMetaData(const std::string& category, const std::string& key,
                                const std::string& value) {
    State& s = Global();
    s.metadata[category][key] = value;
    // Counts calls, not distinct keys: setting one key twice adds two.
    ++s.metadataWrites;
}

std::string Advertisement::GetMetaData(const std::string& category, const std::string& key) {
    State& s = Global();
    // Uses find, since operator[] would insert an empty entry on a read. A missing category or key
    // reads as an empty string, just like a stored empty value.
    auto c = s.metadata.find(category);
    if (c == s.metadata.end()) return {};
    auto k = c->second.find(key);
    return k == c->second.end() ? std::string() : k->second;
}

int Advertisement::MetaDataWrites() { return Global().metadataWrites; }

}  // namespace redline::adnet::c
