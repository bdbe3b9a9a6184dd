// Typing into a text field through SDL's own event queue, as in a windowed run: text input
// events and editing keys reach the field being edited, and nothing else.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/sdl_events.h"
#include "platform/input/input_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace redline::test {
namespace {

class SdlTextInputTest : public UiTest {
protected:
    SdlTextInputTest() {
        SdlEventPump& pump = engine->Service<SdlEventPump>();
        engine->Service<InputSystem>().OpenDevices(pump);  // starts SDL's event queue
        ui().OpenTextInput(pump);
        RectTransform* rt = Rect("Name", {0.5f, 0.5f}, {}, {400, 60});
        rt->GetGameObject().AddComponent<UiImage>();
        field = rt->GetGameObject().AddComponent<InputField>();
    }
    void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
    }
    void PushKey(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    InputField* field;
};

TEST_F(SdlTextInputTest, TypedTextAndEditingKeysReachTheFieldBeingEdited) {
    PushText("ignored");  // no field is being edited
    Tick();
    EXPECT_EQ(field->text, "");

    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
    Click({960, 540});
    ASSERT_TRUE(field->IsFocused());
    PushText("Rider");
    PushKey(SDLK_BACKSPACE);
    PushText("\xC3\xA9");  // é
    PushKey(SDLK_RETURN);
    Tick();
    EXPECT_EQ(field->text, "Ride\xC3\xA9");
    EXPECT_EQ(ended, std::vector<std::string>{"Ride\xC3\xA9"});
    EXPECT_FALSE(ui().TextInputRequested());
}

}  // namespace
}  // namespace redline::test
