#pragma once
// ConsentPrompt: the question asked on the first start-up, before ad networks B and C are told
// anything: may they use the player's data to pick ads? Two buttons, "Accept" and "Decline",
// under a short plain explanation; the answer goes to the callback given to Ask.

#include <functional>
#include <string>

#include "platform/core/behaviour.h"

namespace redline {

class Button;

class ConsentPrompt : public Behaviour {
    REDLINE_COMPONENT(ConsentPrompt)

    static constexpr const char* kTitle = "Ads and your data";
    static constexpr const char* kExplanation =
        "Redline is free because it shows ads. Our ad partners can use data about this device "
        "to choose ads that suit you. If you decline, you still get ads, just not personalised "
        "ones. You can change this at any time in Settings.";

    Ref<GameObject> panel;
    Ref<Button> buttonAccept;
    Ref<Button> buttonDecline;

    /// Opens the prompt; `answered` gets true (accept) or false (decline), once.
    void Ask(std::function<void(bool)> answered);
    /// As if the player pressed a button.
    void Answer(bool consented);
    bool IsOpen() const;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    void Build();
    std::function<void(bool)> answered_;
};

}  // namespace redline
