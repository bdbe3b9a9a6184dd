#pragma once
// AdEvent: the ad manager's events. Like Event<>, listeners run in the order they were added
// and stay registered after a call; unlike it, every listener belongs to an owner (the race
// interface, the replay manager, a menu panel) and is dropped once its owner has been destroyed,
// so a continuation left behind by a finished scene is never called.

#include <functional>
#include <vector>

#include "platform/core/object.h"

namespace redline {

class AdEvent {
public:
    using Listener = std::function<void()>;

    /// Adds `listener`, which lives as long as `owner` does.
    void Add(const Object& owner, Listener listener);
    void RemoveAll() { listeners_.clear(); }
    /// Calls the listeners present when the raise began whose owners still live (a listener
    /// may add or remove listeners; that takes effect at the next raise).
    void Raise();
    /// Listeners whose owners still live.
    size_t Count() const;

private:
    struct Entry {
        HandleId owner;
        Listener listener;
        bool Alive() const;
    };
    void DropDead();
    std::vector<Entry> listeners_;
};

}  // namespace redline
