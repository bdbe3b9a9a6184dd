#pragma once
// AdObject: the part every client library's ad object shares: one slot of the AdService for its
// lifetime. The libraries' ad classes derive from it and turn the slot's callbacks into their
// own published callbacks. Ad objects are neither copied nor moved (their callbacks point at
// them); hold them by unique_ptr.

#include "platform/adnet/ad_service.h"

namespace redline::adnet {

class AdObject {
public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    virtual ~AdObject() {
        if (AdService* service = AdService::Find()) service->DestroySlot(slot_);
    }

    bool Loaded() const { return AdService::Get().IsLoaded(slot_); }
    AdSlotId Slot() const { return slot_; }

protected:
    AdObject(NetworkId network, AdKind kind, AdCallbacks callbacks)
        : slot_(AdService::Get().CreateSlot(network, kind, std::move(callbacks))) {}
    void StartLoad() { AdService::Get().Load(slot_); }
    void StartShow() { AdService::Get().Show(slot_); }

private:
    AdSlotId slot_;
};

}  // namespace redline::adnet
