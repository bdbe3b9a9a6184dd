#pragma once
// The one SDL event pump of a windowed run. Services that care about SDL events (the window,
// the input devices) add a handler; the pump drains SDL's queue at the start of every frame and
// hands each event to every handler in the order they were added. Headless runs never start it.

#include <functional>
#include <vector>

#include "platform/core/engine.h"

union SDL_Event;

namespace redline {

class SdlEventPump : public EngineService {
public:
    explicit SdlEventPump(Engine&) {}
    using Handler = std::function<void(const SDL_Event&)>;
    void AddHandler(Handler handler) { handlers_.push_back(std::move(handler)); }
    /// Drains the queue; SDL must have been initialised by whoever made the pump.
    void PollInput() override;

private:
    std::vector<Handler> handlers_;
};

}  // namespace redline
