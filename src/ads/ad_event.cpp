/*
 * Holds callbacks tied to their owners' handles and sweeps out those with dead owners before each
 * add and raise.
 */
#include "ads/ad_event.h"

#include <algorithm>

namespace redline {

bool AdEvent::Entry::Alive() const {
    const Object* o = HandleTable::Resolve(owner);
    return o && o->IsAlive();
}

void AdEvent::Add(const Object& owner, Listener listener) {
    DropDead();
    listeners_.push_back({owner.Id(), std::move(listener)});
}

void AdEvent::Raise() {
    DropDead();
    // The copy lets listeners change the list while it is walked; Alive is asked again because one
    // listener may destroy another's owner.
    const auto snapshot = listeners_;
    for (const Entry& e : snapshot)
        if (e.Alive()) e.listener();
}

size_t AdEvent::Count() const {
    return std::count_if(listeners_.begin(), listeners_.end(),
                         [](const Entry& e) { return e.Alive(); });
}

void AdEvent::DropDead() {
    std::erase_if(listeners_, [](const Entry& e) { return !e.Alive(); });
}

}  // namespace redline
