// Panels without a pointer: focus moves with the arrows and the d-pad, confirm presses the
// focused button, back presses the back button, and the keys acted on are used up.

#include "platform/ui/focus_group.h"

#include <map>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace redline::test {
namespace {

class FocusGroupTest : public UiTest {
protected:
    /// A panel with three buttons in a column (Top, Middle, Bottom) and one to the right of
    /// Middle (Side); each counts its clicks.
    FocusGroupTest() {
        panel = &Rect("Panel", {0.5f, 0.5f}, {0, 0}, {800, 600})->GetGameObject();
        panel->SetActive(false);
        AddButton("Top", {0, 150});
        AddButton("Middle", {0, 0});
        AddButton("Bottom", {0, -150});
        AddButton("Side", {300, 10});
        group = panel->AddComponent<FocusGroup>();
        group->firstSelected = buttons["Middle"];
        group->backButton = buttons["Bottom"];
    }
    void AddButton(const std::string& name, Vector2 at) {
        GameObject& o = Rect(name, {0.5f, 0.5f}, at, {200, 80}, panel)->GetGameObject();
        o.AddComponent<UiImage>();
        Button* b = o.AddComponent<Button>();
        b->onClick.AddListener([this, name] { ++clicks[name]; });
        buttons[name] = b;
    }
    /// Presses `key` for one frame; true when the game could still read the press afterwards.
    bool Press(KeyCode key) {
        InputState& in = engine->Service<InputSystem>().State();
        bool seenByGame = false;
        InputTimeline timeline;
        timeline.Press(key, InputTimeline::At::Frame(Time::FrameCount() + 1));
        timeline.Release(key, InputTimeline::At::Frame(Time::FrameCount() + 2));
        engine->Service<InputSystem>().SetTimeline(std::move(timeline));
        Tick();
        seenByGame = in.KeyDown(key);
        Tick();
        return seenByGame;
    }
    std::string Focused() {
        for (const auto& [name, b] : buttons)
            if (ui().Selected() == &b->GetGameObject()) return name;
        return "";
    }

    GameObject* panel = nullptr;
    FocusGroup* group = nullptr;
    std::map<std::string, Button*> buttons;
    std::map<std::string, int> clicks;
};

TEST_F(FocusGroupTest, ShowingThePanelFocusesItsFirstButtonAndHidingItLetsGo) {
    panel->SetActive(true);
    Tick();
    EXPECT_EQ(Focused(), "Middle");
    panel->SetActive(false);
    EXPECT_EQ(ui().Selected(), nullptr);
}

TEST_F(FocusGroupTest, ArrowsAndTheDpadMoveToTheNearestButtonThatWay) {
    panel->SetActive(true);
    const struct {
        KeyCode key;
        const char* to;
    } moves[] = {{KeyCode::UpArrow, "Top"},          {KeyCode::UpArrow, "Top"},  // nothing above
                 {KeyCode::DownArrow, "Middle"},     {KeyCode::RightArrow, "Side"},
                 {KeyCode::JoystickButton13, "Middle"},  // d-pad left
                 {KeyCode::JoystickButton12, "Bottom"}};  // d-pad down
    for (const auto& m : moves) {
        EXPECT_FALSE(Press(m.key)) << "the game never sees a key the panel took";
        EXPECT_EQ(Focused(), m.to) << EnumName(m.key);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusGroupTest, ConfirmPressesTheFocusedButtonAndBackTheBackButton) {
    panel->SetActive(true);
    EXPECT_FALSE(Press(KeyCode::Return));
    EXPECT_EQ(clicks["Middle"], 1);
    EXPECT_FALSE(Press(KeyCode::JoystickButton0));  // pad A
    EXPECT_EQ(clicks["Middle"], 2);
    EXPECT_FALSE(Press(KeyCode::Escape));
    EXPECT_EQ(clicks["Bottom"], 1);
    // Keys the panel does not handle stay the game's.
    EXPECT_TRUE(Press(KeyCode::Space));
    // A group without a back button leaves back keys to the game.
    group->backButton = nullptr;
    EXPECT_TRUE(Press(KeyCode::Escape));
    // A hidden panel takes nothing.
    panel->SetActive(false);
    EXPECT_TRUE(Press(KeyCode::Return));
    EXPECT_EQ(clicks["Middle"], 2);
}

}  // namespace
}  // namespace redline::test
