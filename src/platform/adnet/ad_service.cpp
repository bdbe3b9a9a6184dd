/*
 * Simulates ad networks from a local catalogue. Each ad object is a slot found by id: Load fixes
 * the outcome and its due time, and Show turns a loaded slot into the single current full-screen
 * ad, while banners stay in their slots. LateFrame drives everything: it runs queued actions,
 * answers due loads, advances the current ad and then syncs the overlay. Since callbacks may
 * create or destroy slots, code that calls them works from ids and copies instead of holding on to
 * slot pointers.
 */
#include "platform/adnet/ad_service.h"

#include <algorithm>
#include <cstdlib>

#include "platform/adnet/ad_overlay.h"
#include "platform/core/run_mode.h"
#include "platform/base/log.h"
#include "platform/core/time.h"

namespace redline::adnet {

struct AdService::Slot {
    enum class State { Empty, Loading, Loaded };
    AdSlotId id = 0;
    NetworkId network = NetworkId::A;
    AdKind kind = AdKind::Interstitial;
    AdCallbacks callbacks;
    State state = State::Empty;
    // Load settles both loadDue and loadFills in advance; AdvanceLoads applies them when the time
    // comes, and Force may rewrite them in between.
    double loadDue = 0;
    bool loadFills = false;
    bool bannerVisible = false;
    ScreenEdge edge = ScreenEdge::Bottom;
    AdCreative creative;
};

AdService::AdService(Engine&)
    : catalogue_(AdCatalogue::LoadDefault()),
      random_(0x4164536572766963ULL),
      overlay_(std::make_unique<AdOverlay>(*this)) {
    if (const char* fill = std::getenv(kFillVariable); fill && *fill) {
        const std::string value = fill;
        if (value == "ready")
            ForceAll(ForcedFill::Ready);
        else if (value == "empty")
            ForceAll(ForcedFill::Empty);
        else if (value == "failing")
            ForceAll(ForcedFill::Failing);
        else
            Log::Warning(std::string(kFillVariable) + "=" + value +
                         " is not one of ready, empty, failing; the catalogue decides");
    }
}

// Defined here because Slot and AdOverlay are incomplete in the header, and unique_ptr needs the
// full types to delete them.
AdService::~AdService() = default;

AdService& AdService::Get() { return Engine::Current().Service<AdService>(); }

AdService* AdService::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindService<AdService>() : nullptr;
}

// Besides recording the rule for later loads and shows, this applies it to existing slots. A load
// under way becomes due at once with the forced outcome; going back to Catalogue leaves such a
// load as it was already decided.
void AdService::Force(NetworkId network, AdKind kind, ForcedFill fill) {
    forced_[static_cast<int>(network)][static_cast<int>(kind)] = fill;
    const double now = Time::Realtime();
    for (auto& s : slots_) {
        if (s->network != network || s->kind != kind) continue;
        if (fill == ForcedFill::Empty && s->state == Slot::State::Loaded) {
            s->state = Slot::State::Empty;
            s->bannerVisible = false;
        }
        if (s->state == Slot::State::Loading && fill != ForcedFill::Catalogue) {
            s->loadDue = now;
            s->loadFills = fill != ForcedFill::Empty;
        }
    }
}

void AdService::ForceAll(ForcedFill fill) {
    for (int n = 0; n < kNetworkCount; ++n)
        for (int k = 0; k < kAdKindCount; ++k)
            Force(static_cast<NetworkId>(n), static_cast<AdKind>(k), fill);
}

ForcedFill AdService::Forced(NetworkId network, AdKind kind) const {
    return forced_[static_cast<int>(network)][static_cast<int>(kind)];
}

// Ids start at 1, which leaves 0 for splashes, as they have no slot.
AdSlotId AdService::CreateSlot(NetworkId network, AdKind kind, AdCallbacks callbacks) {
    auto s = std::make_unique<Slot>();
    s->id = nextSlot_++;
    s->network = network;
    s->kind = kind;
    s->callbacks = std::move(callbacks);
    slots_.push_back(std::move(s));
    return slots_.back()->id;
}

// Queued deliveries look the slot up by id when they run, so they find nothing after this. If the
// slot's ad is on screen it keeps playing, but its later events reach nobody.
void AdService::DestroySlot(AdSlotId slot) {
    std::erase_if(slots_, [&](const auto& s) { return s->id == slot; });
    std::erase(bannerOrder_, slot);
}

AdService::Slot* AdService::Find(AdSlotId slot) {
    for (auto& s : slots_)
        if (s->id == slot) return s.get();
    return nullptr;
}

const AdService::Slot* AdService::Find(AdSlotId slot) const {
    return const_cast<AdService*>(this)->Find(slot);
}

// Certain outcomes return without drawing, so rates of 0 or 1 do not advance the random sequence.
bool AdService::Chance(float probability) {
    if (probability >= 1) return true;
    if (probability <= 0) return false;
    return random_.Value() < probability;
}

// Goes round the catalogue in order: with 3 creatives, a counter of 4 picks index 1. The catalogue
// must hold at least one creative, as the remainder divides by its size.
const AdCreative& AdService::NextCreative() {
    const AdCreative& c = catalogue_.creatives[nextCreative_ % catalogue_.creatives.size()];
    ++nextCreative_;
    return c;
}

void AdService::Load(AdSlotId slot) {
    Slot* s = Find(slot);
    if (!s) return;
    const AdKindSettings& settings = catalogue_.Settings(s->network, s->kind);
    ++loadRequests_[static_cast<int>(s->network)][static_cast<int>(s->kind)];
    // An ad the slot already held is given up here, and a visible banner disappears until it is
    // loaded and shown again.
    s->state = Slot::State::Loading;
    s->bannerVisible = false;
    switch (Forced(s->network, s->kind)) {
        case ForcedFill::Catalogue:
            s->loadDue = Time::Realtime() + settings.loadDelay;
            s->loadFills = Chance(settings.fillRate);
            break;
        case ForcedFill::Ready:
        // Failing fills like Ready because the forced failure belongs to Show, which needs a
        // loaded ad to get that far.
        case ForcedFill::Failing:
            s->loadDue = Time::Realtime();
            s->loadFills = true;
            break;
        case ForcedFill::Empty:
            s->loadDue = Time::Realtime();
            s->loadFills = false;
            break;
    }
}

bool AdService::IsLoaded(AdSlotId slot) const {
    const Slot* s = Find(slot);
    return s && s->state == Slot::State::Loaded;
}

bool AdService::IsLoading(AdSlotId slot) const {
    const Slot* s = Find(slot);
    return s && s->state == Slot::State::Loading;
}

// The slot is looked up when the action runs, not when it is queued, so a slot destroyed in
// between is skipped.
void AdService::Deliver(AdSlotId slot, std::function<void(const AdCallbacks&)> call, int frames) {
    PostAfterFrames(frames, [this, slot, call = std::move(call)] {
        if (Slot* s = Find(slot)) {
            // A copy: the callback may destroy the slot.
            const AdCallbacks callbacks = s->callbacks;
            call(callbacks);
        }
    });
}

void AdService::Show(AdSlotId slot) {
    Slot* s = Find(slot);
    if (!s) return;
    auto fail = [this, slot](std::string error) {
        Deliver(slot, [error](const AdCallbacks& c) {
            if (c.failedToShow) c.failedToShow(error);
        });
    };
    if (s->state != Slot::State::Loaded) return fail("The ad is not ready");
    // This check comes before the slot is emptied, so an ad refused because another is on screen
    // stays loaded. A failure further down does use it up.
    if (current_) return fail("Another ad is on screen");
    const AdKindSettings& settings = catalogue_.Settings(s->network, s->kind);
    s->state = Slot::State::Empty;  // a shown ad is used up
    const ForcedFill forced = Forced(s->network, s->kind);
    if (forced == ForcedFill::Failing ||
        (forced == ForcedFill::Catalogue && Chance(settings.failureRate)))
        return fail("The ad could not be shown");
    // The settings are copied into the shown ad, so replacing the catalogue does not change an ad
    // that is already playing.
    current_ = ShownAd{slot, s->network, s->kind, NextCreative(), Time::Realtime(), settings};
    rewardGiven_ = false;
    Deliver(slot, [](const AdCallbacks& c) {
        if (c.opened) c.opened();
    });
}

// Needs no load and has no slot, so no callbacks follow. The caller's title takes the headline and
// the creative's own name moves to the tagline.
bool AdService::ShowSplash(NetworkId network, const std::string& title) {
    if (current_) return false;
    AdCreative creative = NextCreative();
    creative.tagline = creative.title;
    creative.title = title;
    current_ = ShownAd{0, network, AdKind::Splash, creative, Time::Realtime(),
                       catalogue_.Settings(network, AdKind::Splash)};
    rewardGiven_ = false;
    ++splashes_;
    return true;
}

void AdService::SetBannerVisible(AdSlotId slot, bool visible, ScreenEdge edge) {
    Slot* s = Find(slot);
    if (!s) return;
    // Removing the id first prevents duplicates and moves a banner that is shown again to the end,
    // where the overlay lets it win its edge.
    std::erase(bannerOrder_, slot);
    s->bannerVisible = visible && s->state == Slot::State::Loaded;
    s->edge = edge;
    if (s->bannerVisible) {
        // The creative is picked on first showing and kept through later hides and reloads.
        if (s->creative.title.empty()) s->creative = NextCreative();
        bannerOrder_.push_back(slot);
    }
}

bool AdService::BannerVisible(AdSlotId slot) const {
    const Slot* s = Find(slot);
    return s && s->bannerVisible;
}

std::vector<ShownAd> AdService::VisibleBanners() const {
    std::vector<ShownAd> out;
    for (AdSlotId id : bannerOrder_)
        if (const Slot* s = Find(id); s && s->bannerVisible)
            out.push_back({id, s->network, AdKind::Banner, s->creative, 0,
                           catalogue_.Settings(s->network, AdKind::Banner)});
    return out;
}

ScreenEdge AdService::BannerEdge(AdSlotId slot) const {
    const Slot* s = Find(slot);
    return s ? s->edge : ScreenEdge::Bottom;
}

void AdService::Post(std::function<void()> action) { PostAfterFrames(1, std::move(action)); }

void AdService::PostAfterFrames(int frames, std::function<void()> action) {
    // With updates_ at 10, a request for 0 or 1 frames is due at 11, so an action never runs in
    // the update that posted it.
    pending_.push_back({updates_ + static_cast<uint64_t>(std::max(frames, 1)), std::move(action)});
}

double AdService::Elapsed() const {
    return current_ ? Time::Realtime() - current_->startedAt : 0.0;
}

double AdService::Remaining() const {
    return current_ ? std::max(0.0, current_->settings.duration - Elapsed()) : 0.0;
}

// With skipAfter 5 and duration 15 the ad can be closed from 5 seconds on; with a negative
// skipAfter, from 15.
bool AdService::CanClose() const {
    if (!current_) return false;
    const double elapsed = Elapsed();
    const float skip = current_->settings.skipAfter;
    return elapsed >= current_->settings.duration || (skip >= 0 && elapsed >= skip);
}

void AdService::CloseCurrent() {
    if (!CanClose()) return;
    const bool played = Elapsed() >= current_->settings.duration;
    const bool rewarded = current_->kind == AdKind::Rewarded;
    // A rewarded ad counts as completed once the reward was given, even if closed before its full
    // duration; other kinds must have played through.
    Finish((rewarded ? rewardGiven_ : played) ? ShowResult::Completed : ShowResult::Skipped);
}

void AdService::Finish(ShowResult result) {
    const AdSlotId slot = current_->slot;
    // Cleared before the callback, so a closed handler can show the next ad at once. The callback
    // runs directly within this call.
    current_.reset();
    if (Slot* s = Find(slot)) {
        const AdCallbacks callbacks = s->callbacks;
        if (callbacks.closed) callbacks.closed(result);
    }
}

void AdService::AdvanceLoads(double now) {
    // Ids are collected first because a callback may add or remove slots, which would break a loop
    // over slots_. Each slot is then looked up again, as an earlier callback may have destroyed
    // it.
    std::vector<AdSlotId> due;
    for (const auto& s : slots_)
        if (s->state == Slot::State::Loading && s->loadDue <= now) due.push_back(s->id);
    for (AdSlotId id : due) {
        Slot* s = Find(id);
        if (!s || s->state != Slot::State::Loading) continue;
        s->state = s->loadFills ? Slot::State::Loaded : Slot::State::Empty;
        const AdCallbacks callbacks = s->callbacks;
        if (s->loadFills) {
            if (callbacks.loaded) callbacks.loaded();
        } else if (callbacks.failedToLoad) {
            callbacks.failedToLoad("No fill");
        }
    }
}

void AdService::AdvanceCurrent(double now) {
    if (!current_) return;
    const double elapsed = now - current_->startedAt;
    if (current_->kind == AdKind::Rewarded && !rewardGiven_ &&
        elapsed >= current_->settings.rewardAfter) {
        // Set before the callback, so a listener that closes the ad gets Completed.
        rewardGiven_ = true;
        if (Slot* s = Find(current_->slot)) {
            const AdCallbacks callbacks = s->callbacks;
            if (callbacks.rewarded) callbacks.rewarded();
        }
    }
    if (!current_) return;  // the reward's listeners may have closed it
    // A splash goes by itself; other ads wait for the player's close, except headless.
    const bool closesItself = RunMode::IsHeadless() || current_->kind == AdKind::Splash;
    if (closesItself && elapsed >= current_->settings.duration)
        Finish(ShowResult::Completed);
}

void AdService::RunDue() {
    // Due actions are moved out before any runs, so they can post new ones without disturbing the
    // loop over pending_. Their posting order is kept.
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->dueFrame <= updates_) {
            due.push_back(std::move(it->action));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& action : due) action();
}

void AdService::LateFrame() {
    // The counter moves first so that actions posted for one frame ahead are due now. Queued
    // actions run before the ad advances, so a waiting opened callback arrives ahead of that ad's
    // reward or close. The overlay comes last to show the result of the callbacks.
    ++updates_;
    const double now = Time::Realtime();
    RunDue();
    AdvanceLoads(now);
    AdvanceCurrent(now);
    overlay_->Sync();
}

}  // namespace redline::adnet
