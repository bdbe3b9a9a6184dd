// The controls: button listeners and scene-file bindings, the text input field, slider,
// dropdown and toggle, driven through pointer events and typing.

#include <gmock/gmock.h>

#include "platform/base/log.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_actions.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace redline::test {

/// A target for scene-file bindings.
class ClickCounter : public Behaviour {
    REDLINE_COMPONENT(ClickCounter)
public:
    int count = 0;
    void Bump() { ++count; }
    void Add(int n) { count += n; }
};
// Registering a method lets a binding name it as text, class and method joined by a dot, such as
// "ClickCounter.Bump". A method without such a line is not found when the event fires.
REDLINE_UI_ACTION(ClickCounter, Bump);
REDLINE_UI_ACTION(ClickCounter, Add);

namespace {

using ::testing::ElementsAre;

// Builds controls straight from code, so that a test needs no scene file. Positions count from the
// middle of the screen, which pointer events address as {960, 540}, with y growing upwards.
class WidgetTest : public UiTest {
protected:
    // The picture goes on the same object as the control. It gives the pointer something to hit,
    // and it is the one Button::GetImage is expected to return.
    template <class T>
    T* Widget(const std::string& name, Vector2 position, Vector2 size) {
        RectTransform* rt = Rect(name, {0.5f, 0.5f}, position, size);
        rt->GetGameObject().AddComponent<UiImage>();
        return rt->GetGameObject().AddComponent<T>();
    }
    // Anchors on opposite corners with a zero sizeDelta make the label exactly as large as its
    // parent, whatever size that has.
    Text* LabelUnder(GameObject& parent) {
        RectTransform* rt = Rect("Text", {0, 0}, {}, {}, &parent);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->sizeDelta = {};
        return rt->GetGameObject().AddComponent<Text>();
    }
};

TEST_F(WidgetTest, RemovingAllListenersBeforeAddingOneLeavesExactlyOne) {
    Button* b = Widget<Button>("Accept", {}, {200, 80});
    std::vector<std::string> calls;
    b->onClick.AddListener([&] { calls.push_back("first"); });
    b->onClick.AddListener([&] { calls.push_back("second"); });
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { calls.push_back("only"); });
    EXPECT_EQ(b->onClick.ListenerCount(), 1u);
    Click({960, 540});
    EXPECT_THAT(calls, ElementsAre("only"));
}

TEST_F(WidgetTest, SceneFileBindingsRunOnClickAndAreClearedWithTheListeners) {
    // The second binding carries its argument as the text "10", which has to reach Add as an int.
    // One click therefore gives 1 from Bump plus 10 from Add, 11 in all.
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Menu", "components": [{"type": "ClickCounter"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
                {"type": "UiImage"},
                {"type": "Button", "fields": {"onClick": {"calls": [
                    {"target": {"ref": "Menu"}, "method": "ClickCounter.Bump"},
                    {"target": {"ref": "Menu"}, "method": "ClickCounter.Add", "argument": "10"}]}}}]}]}
    ]})"));
    auto* counter = FindByName("Menu")->GetComponent<ClickCounter>();
    auto* button = FindByName("UI/Play")->GetComponent<Button>();
    Click({960, 540});
    EXPECT_EQ(counter->count, 11);

    button->onClick.RemoveAllListeners();
    int mine = 0;
    button->onClick.AddListener([&] { ++mine; });
    Click({960, 540});
    // Still 11 after a second click: RemoveAllListeners drops the bindings read from the scene as
    // well as listeners added in code.
    EXPECT_EQ(counter->count, 11);
    EXPECT_EQ(mine, 1);
}

TEST_F(WidgetTest, ABadBindingIsLoggedAndTheOtherListenersStillRun) {
    Button* b = Widget<Button>("Play", {}, {200, 80});
    // Pushed straight into the list of bindings, with a target that exists but a method name that
    // was never registered. The name is looked up on the click, so the log capture has to be in
    // place before it.
    b->onClick.calls.push_back({Ref<GameObject>(&b->GetGameObject()), "ClickCounter.Nothing", ""});
    int mine = 0;
    b->onClick.AddListener([&] { ++mine; });
    LogCapture log;
    Click({960, 540});
    EXPECT_EQ(mine, 1);
    EXPECT_TRUE(log.ContainsPart("no action named \"ClickCounter.Nothing\""));
}

TEST_F(WidgetTest, ButtonFindsItsPictureAndItsLabel) {
    Button* b = Widget<Button>("Buy", {}, {200, 80});
    Text* label = LabelUnder(b->GetGameObject());
    EXPECT_EQ(b->GetImage(), b->GetGameObject().GetComponent<UiImage>());
    EXPECT_EQ(b->GetLabel(), label);
}

class InputFieldTest : public WidgetTest {
protected:
    // GoogleTest runs this before SetUp, so the base fixtures must be ready for Rect once they are
    // constructed. The listener keeps the text of each finished edit, which lets tests check how
    // often an edit ended as well as with what.
    InputFieldTest() {
        field = Widget<InputField>("Name", {}, {400, 60});
        field->textComponent = LabelUnder(field->GetGameObject());
        field->onEndEdit.AddListener([this](std::string text) { ended.push_back(text); });
    }
    InputField* field;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingGoesInAtTheCaretUpToTheLimitAndReturnEndsTheEditOnce) {
    field->characterLimit = 8;
    ui().TypeText("ignored");  // not focused yet
    Click({960, 540});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(ui().TextInputRequested());
    ui().TypeText("Zoë");
    ui().PressKey(UiKey::Home);
    ui().TypeText("Ri");
    ui().TypeText("der 99");  // only three more characters fit: "der"
    // "Ri" typed at the start gives "RiZoë", five characters, so three of the next six fit. The
    // limit counts characters and not bytes: "ë" takes two bytes in UTF-8, so the full field holds
    // nine.
    EXPECT_EQ(field->text, "RiderZoë");
    EXPECT_EQ(field->CaretPosition(), 5u);
    ui().PressKey(UiKey::Backspace);
    ui().PressKey(UiKey::End);
    ui().PressKey(UiKey::Backspace);
    // The first Backspace takes the "r" before the caret, leaving "RideZoë". The one after End
    // takes the whole "ë", both bytes at once.
    EXPECT_EQ(field->text, "RideZo");
    ui().PressKey(UiKey::Return);
    // Clicking elsewhere afterwards does not end it again.
    Click({10, 10});
    Tick();
    EXPECT_THAT(ended, ElementsAre("RideZo"));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(ui().TextInputRequested());
    EXPECT_EQ(field->textComponent->text, "RideZo");
}

TEST_F(InputFieldTest, ClickingElsewhereEndsTheEditAndEscapeRestoresTheText) {
    field->text = "Ace";
    Click({960, 540});
    // The "!" lands after "Ace", so focusing the field by a click put the caret at the end of the
    // text.
    ui().TypeText("!");
    Click({10, 10});
    EXPECT_THAT(ended, ElementsAre("Ace!"));

    Click({960, 540});
    ui().PressKey(UiKey::Backspace);
    ui().PressKey(UiKey::Backspace);
    ui().PressKey(UiKey::Escape);
    // Two Backspaces had left "Ac". Escape goes back to the text the edit began with, "Ace!" and
    // not the older "Ace", and still reports an end of edit with it.
    EXPECT_EQ(field->text, "Ace!");
    EXPECT_THAT(ended, ElementsAre("Ace!", "Ace!"));
}

TEST_F(InputFieldTest, ControlCharactersAndBadBytesNeverBreakTheField) {
    Click({960, 540});
    ui().TypeText("a\nb\tc\x7f");
    ui().TypeText("\xff");
    ui().PressKey(UiKey::Delete);  // nothing after the caret
    // The line feed, tab and delete characters are dropped from typed text. The line feed does not
    // end the edit either, since the Return key below accounts for the single entry in `ended`.
    EXPECT_EQ(field->text, "abc\xEF\xBF\xBD");  // U+FFFD for the bad byte
    ui().PressKey(UiKey::Return);
    Tick();  // the caret and layout of an ended edit
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
    field->interactable = false;
    Click({960, 540});
    ui().TypeText("x");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->text, "");
}

TEST_F(WidgetTest, SliderClampsReportsOnlyChangesAndFollowsThePointer) {
    Slider* s = Widget<Slider>("Volume", {}, {400, 40});
    s->minValue = 0;
    s->maxValue = 1;
    std::vector<float> values;
    s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // 2 is clamped to 1 and reported, 1 is then no change, -1 is clamped to 0 and reported, and
    // 0.5 is set silently. That leaves the two events 1 and 0.
    s->SetValue(2);
    s->SetValue(1);  // unchanged: no event
    s->SetValue(-1);
    s->SetValueWithoutNotify(0.5f);
    EXPECT_THAT(values, ElementsAre(1.0f, 0.0f));

    // A press three quarters along the slider, then a drag to its right end and past it.
    ui().PointerDown(kMousePointerId, {960 + 100, 540});
    // The slider is 400 wide around x = 960, so it runs from 760 to 1160. A press at 1060 is 300
    // of 400 along, which is 0.75; the move to 1360 is 200 past the end and stays at 1.
    EXPECT_NEAR(s->Value(), 0.75f, 1e-4f);
    ui().PointerMove(kMousePointerId, {960 + 400, 540});
    ui().PointerUp(kMousePointerId, {960 + 400, 540});
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);

    s->maxValue = 10;
    s->wholeNumbers = true;
    s->SetValue(3.6f);
    EXPECT_FLOAT_EQ(s->Value(), 4.0f);
}

TEST_F(WidgetTest, DropdownValueIsClampedToItsOptionsAndPickedFromItsList) {
    Dropdown* d = Widget<Dropdown>("Quality", {0, 200}, {300, 50});
    d->captionText = LabelUnder(d->GetGameObject());
    d->options = {"Low", "Medium", "High"};
    std::vector<int> values;
    d->onValueChanged.AddListener([&](int v) { values.push_back(v); });
    // Three options allow the values 0 to 2, so 7 becomes 2 and -3 becomes 0.
    d->SetValue(7);
    d->SetValue(-3);
    EXPECT_THAT(values, ElementsAre(2, 0));
    EXPECT_EQ(d->captionText->text, "Low");

    // Open the list below it, pick the second row.
    Click({960, 740});
    ASSERT_TRUE(d->IsExpanded());
    // From the middle of the control, 25 down is its lower edge, 50 more passes the first row and
    // 25 more reaches the middle of the second, at y = 640.
    Click({960, 740 - 25 - 50 - 25});
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->Value(), 1);
    EXPECT_EQ(d->captionText->text, "Medium");
    Tick();  // the list goes at the end of the frame

    // Opened again, a click beside the list closes it with the value kept.
    Click({960, 740});
    ASSERT_TRUE(d->IsExpanded());
    Click({100, 100});
    EXPECT_FALSE(d->IsExpanded());
    // Closing without a pick adds no event; the 1 comes from the earlier pick of "Medium".
    EXPECT_THAT(values, ElementsAre(2, 0, 1));

    d->options.clear();
    d->SetValue(5);
    // With no options there is no valid index. The value falls back to 0 and the caption goes
    // blank instead of keeping "Low" or "Medium".
    EXPECT_EQ(d->Value(), 0);
    EXPECT_EQ(d->captionText->text, "");
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsMark) {
    Toggle* t = Widget<Toggle>("AutoAccel", {}, {60, 60});
    RectTransform* mark = Rect("Mark", {0.5f, 0.5f}, {}, {40, 40}, &t->GetGameObject());
    t->graphic = mark->GetGameObject().AddComponent<UiImage>();
    // The mark lies over the point that is clicked. Taking it out of hit testing lets the click
    // land on the toggle's own picture.
    mark->GetGameObject().GetComponent<UiImage>()->raycastTarget = false;
    std::vector<bool> values;
    t->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    // Sets a known starting state without an event, so that the two clicks give true and then
    // false and nothing comes before them.
    t->SetIsOnWithoutNotify(false);
    Click({960, 540});
    Click({960, 540});
    EXPECT_THAT(values, ElementsAre(true, false));
    EXPECT_FALSE(t->graphic->Enabled());
}

}  // namespace
}  // namespace redline::test
