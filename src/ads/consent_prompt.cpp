/*
 * Puts a yes-or-no question on screen and hands the answer to one callback. OnCreate builds the
 * panel if none was set and hides it, Ask stores the callback and opens the panel, and a button
 * press goes through Answer, which closes it again.
 */
#include "ads/consent_prompt.h"

#include "platform/adnet/ad_overlay.h"
#include "platform/adnet/ui_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace redline {

using namespace adnet;

void ConsentPrompt::OnCreate() {
    if (!panel) Build();
    panel->SetActive(false);
}

void ConsentPrompt::Build() {
    GameObject* root =
        MakeOverlayCanvas("ConsentPromptCanvas", AdOverlay::kSortingOrder + 10, &GetTransform());
    GameObject* scrim = MakeNode(*root, "Panel", {0, 0}, {1, 1});
    AddImage(*scrim, Color(0, 0, 0, 0.8f), true);
    GameObject* box = MakeBox(*scrim, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 620});
    AddImage(*box, Color(0.13f, 0.14f, 0.17f, 1), true);
    GameObject* title = MakeNode(*box, "Title", {0, 1}, {1, 1}, {50, -130}, {-50, -40});
    AddLabel(*title, kTitle, 60, TextAnchor::MiddleLeft);
    GameObject* text = MakeNode(*box, "Explanation", {0, 0}, {1, 1}, {50, 170}, {-50, -150});
    AddLabel(*text, kExplanation, 38, TextAnchor::UpperLeft, Color(0.9f, 0.9f, 0.9f));
    GameObject* decline = MakeBox(*box, "Decline", {0.5f, 0}, {1, 0}, {-30, 50}, {320, 96});
    buttonDecline = AddButton(*decline, "Decline", 42, Color(0.35f, 0.36f, 0.4f));
    GameObject* accept = MakeBox(*box, "Accept", {0.5f, 0}, {0, 0}, {30, 50}, {320, 96});
    buttonAccept = AddButton(*accept, "Accept", 42, Color(0.1f, 0.55f, 0.25f));
    buttonAccept->onClick.AddListener([this] { Answer(true); });
    buttonDecline->onClick.AddListener([this] { Answer(false); });
    panel = root;
}

// Call it after OnCreate, which makes the panel. A second Ask replaces a callback still waiting.
void ConsentPrompt::Ask(std::function<void(bool)> answered) {
    answered_ = std::move(answered);
    panel->SetActive(true);
}

void ConsentPrompt::Answer(bool consented) {
    // A second press finds the panel closed and is ignored, so one question gets one answer.
    if (!IsOpen()) return;
    panel->SetActive(false);
    // Moved out before the call, so a callback that calls Ask again keeps its new callback;
    // clearing afterwards would erase it.
    auto answered = std::move(answered_);
    answered_ = {};
    if (answered) answered(consented);
}

bool ConsentPrompt::IsOpen() const { return panel && panel->ActiveSelf(); }

void ConsentPrompt::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("panel", panel);
    v("buttonAccept", buttonAccept);
    v("buttonDecline", buttonDecline);
}

}  // namespace redline
