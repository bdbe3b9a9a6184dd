#pragma once
// Event<Args...>: listeners called in the order they were added; they stay registered after a
// call. UI clicks and the ad events use it.

#include <functional>
#include <vector>

namespace redline {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void Add(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAll() { listeners_.clear(); }
    /// Calls every listener present when the raise began; a listener may add or remove
    /// listeners, which takes effect at the next raise.
    void Raise(Args... args) const {
        auto listeners = listeners_;
        for (auto& l : listeners) l(args...);
    }
    size_t Count() const { return listeners_.size(); }
    bool Empty() const { return listeners_.empty(); }

private:
    std::vector<Listener> listeners_;
};

}  // namespace redline
