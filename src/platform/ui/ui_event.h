#pragma once
// UiEvent<Args...>: the event of a user-interface control (a click, a changed value, the end of
// an edit). It calls the bindings a scene file gave it, then the listeners code added, in the
// order they were added. RemoveAllListeners removes both kinds, so a caller that clears an event
// and adds one listener knows that listener is the only thing that runs.

#include <functional>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/field.h"
#include "platform/ui/ui_actions.h"

namespace redline {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.Add(std::move(listener)); }
    void RemoveAllListeners() {
        listeners_.RemoveAll();
        calls.clear();
    }
    /// Runs every binding and listener present when the call began.
    void Invoke(Args... args) const {
        const auto bound = calls;
        for (const PersistentCall& call : bound) call.Invoke();
        listeners_.Raise(args...);
    }
    /// Bindings from scene data plus listeners added in code.
    size_t ListenerCount() const { return calls.size() + listeners_.Count(); }

    /// Bindings to named actions, from scene data (see ui_actions.h).
    std::vector<PersistentCall> calls;

    void Fields(FieldVisitor& v) { v("calls", calls); }

private:
    Event<Args...> listeners_;
};

}  // namespace redline
