/*
 * Connects a button to a replay operation chosen by name, looking up manager and operation at each
 * click rather than at creation.
 */
#include "race_ui/replay_button.h"

#include "platform/base/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_actions.h"
#include "replay/replay_manager.h"

namespace redline {

void ReplayButton::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("method", method);
    v("argument", argument);
}

void ReplayButton::OnCreate() {
    Button* button = GetComponent<Button>();
    if (!button) return;
    // Holds a Ref instead of a bare `this`, so a click after this component is gone does nothing.
    button->onClick.AddListener([self = Ref<ReplayButton>(this)] {
        if (!self) return;
        ReplayManager* replay = ReplayManager::instance.Get();
        const UiActions::Action* action = UiActions::Find(ReplayManager::kTypeName, self->method);
        if (!replay || !action) {
            Log::Warning("No replay to run \"" + self->method + "\" on");
            return;
        }
        (*action)(*replay, self->argument);
    });
}

}  // namespace redline
