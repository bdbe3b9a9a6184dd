// The sample canvas drawn for real through OpenGL: a panel with a title, a half-filled bar and
// a button, built from scene data at 16:9 and 4:3. The frame is checked pixel by pixel and
// written to <build>/ui_sample_canvas_<w>x<h>.png for a look. Without a display SDL draws
// off-screen (Mesa), so this runs on CI machines too.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/log.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/gl_window.h"
#include "support/leak_check.h"

namespace redline::test {
namespace {

// Loads two interface scenes from JSON text, draws them in a real window and judges the result
// from the captured frame. Each test runs once per window size: set-up opens the window, the body
// loads a scene, asks for a capture and ticks the engine so that a frame is drawn. Widget
// positions come from the live layout, not from fixed numbers, so the same checks hold at both
// aspect ratios. Object names and paths in the JSON are looked up again by the tests, and its
// colours decide their thresholds, so change the two together.
constexpr const char* kSampleCanvas = R"({"objects": [
  {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
   "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                            "sizeDelta": [900, 560]}},
       {"type": "UiImage", "fields": {"color": [0.08, 0.09, 0.12, 0.92]}}],
     "children": [
      {"name": "Title", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                              "pivot": [0.5, 1], "anchoredPosition": [0, -30],
                                              "sizeDelta": [-60, 90]}},
         {"type": "Text", "fields": {"text": "RACE COMPLETED", "fontSize": 64,
                                     "alignment": "MiddleCenter", "color": [1, 0.85, 0.1, 1]}}]},
      {"name": "Info", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                              "pivot": [0.5, 1], "anchoredPosition": [0, -130],
                                              "sizeDelta": [-60, 60]}},
         {"type": "Text", "fields": {"text": "Pos 1/6   Best 01:23:45   You won : 1,000 Cr",
                                     "fontSize": 34, "alignment": "MiddleCenter"}}]},
      {"name": "Small", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                                              "pivot": [0.5, 1], "anchoredPosition": [0, -190],
                                              "sizeDelta": [-60, 40]}},
         {"type": "Text", "fields": {"text": "Lap 2/3   Current 00:41:07   Last --:--:--",
                                     "fontSize": 22, "alignment": "MiddleCenter",
                                     "color": [0.8, 0.85, 0.9, 1]}}]},
      {"name": "BarBack", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                              "anchoredPosition": [0, 0], "sizeDelta": [700, 44]}},
         {"type": "UiImage", "fields": {"color": [0.25, 0.25, 0.28, 1]}}],
       "children": [
        {"name": "Fill", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [0, 0]}},
           {"type": "UiImage", "fields": {"color": [0.1, 0.8, 0.2, 1], "type": "Filled",
                                          "fillMethod": "Horizontal", "fillAmount": 0.5}}]}]},
      {"name": "Button", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                              "pivot": [0.5, 0], "anchoredPosition": [0, 50],
                                              "sizeDelta": [360, 100]}},
         {"type": "UiImage", "fields": {"color": [0.85, 0.15, 0.1, 1]}},
         {"type": "Button"}],
       "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [0, 0]}},
           {"type": "Text", "fields": {"text": "Restart", "fontSize": 48,
                                       "alignment": "MiddleCenter"}}]}]}]}]}
]})";

// A settings panel: a name field being edited, a volume slider, an open quality dropdown and
// a toggle.
constexpr const char* kSettingsCanvas = R"({"objects": [
  {"name": "Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "fields": {"sizeDelta": [1000, 700]}},
       {"type": "UiImage", "fields": {"color": [0.1, 0.11, 0.14, 0.95]}}],
     "children": [
      {"name": "Name", "components": [
         {"type": "RectTransform", "fields": {"anchoredPosition": [0, 220], "sizeDelta": [600, 80]}},
         {"type": "UiImage", "fields": {"color": [0.95, 0.95, 0.95, 1]}},
         {"type": "InputField", "fields": {"text": "Rider", "characterLimit": 12,
                                           "textComponent": {"ref": "Canvas/Panel/Name/Text"},
                                           "caretBlinkRate": 0}}],
       "children": [
        {"name": "Text", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [-40, 0]}},
           {"type": "Text", "fields": {"fontSize": 44, "alignment": "MiddleLeft",
                                       "color": [0.1, 0.1, 0.1, 1]}}]}]},
      {"name": "Volume", "components": [
         {"type": "RectTransform", "fields": {"anchoredPosition": [0, 90], "sizeDelta": [600, 30]}},
         {"type": "UiImage", "fields": {"color": [0.3, 0.3, 0.33, 1]}},
         {"type": "Slider", "fields": {"value": 0.7, "fillRect": {"ref": "Canvas/Panel/Volume/Fill"},
                                       "handleRect": {"ref": "Canvas/Panel/Volume/Handle"}}}],
       "children": [
        {"name": "Fill", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                "pivot": [0, 0.5], "sizeDelta": [0, 0]}},
           {"type": "UiImage", "fields": {"color": [0.2, 0.6, 1, 1]}}]},
        {"name": "Handle", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                "sizeDelta": [30, 24]}},
           {"type": "UiImage"}]}]},
      {"name": "Auto", "components": [
         {"type": "RectTransform", "fields": {"anchoredPosition": [-270, -290], "sizeDelta": [60, 60]}},
         {"type": "UiImage", "fields": {"color": [0.95, 0.95, 0.95, 1]}},
         {"type": "Toggle", "fields": {"graphic": {"ref": "Canvas/Panel/Auto/Check"}}}],
       "children": [
        {"name": "Check", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [36, 36]}},
           {"type": "UiImage", "fields": {"color": [0.1, 0.7, 0.2, 1], "raycastTarget": false}}]},
        {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"anchoredPosition": [230, 0], "sizeDelta": [360, 60]}},
           {"type": "Text", "fields": {"text": "Auto accelerate", "fontSize": 36,
                                       "alignment": "MiddleLeft"}}]}]},
      {"name": "Quality", "components": [
         {"type": "RectTransform", "fields": {"anchoredPosition": [0, -30], "sizeDelta": [600, 70]}},
         {"type": "UiImage", "fields": {"color": [0.95, 0.95, 0.95, 1]}},
         {"type": "Dropdown", "fields": {"options": ["Low", "Medium", "High"], "value": 1,
                                         "captionText": {"ref": "Canvas/Panel/Quality/Caption"}}}],
       "children": [
        {"name": "Caption", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [-40, 0]}},
           {"type": "Text", "fields": {"fontSize": 36, "alignment": "MiddleLeft",
                                       "color": [0.1, 0.1, 0.1, 1]}}]}]}]}]}
]})";

// The test parameter: the size asked for when the window is opened. It also ends up in the test's
// name, so two equal sizes would clash.
struct WindowSize {
    int width;
    int height;
};

// Opens a window of the parameter's size before each test body and drops the engine after it. Both
// tests rely on this order, because loading a scene and capturing a frame come after the window is
// there.
class UiGlTest : public EngineTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Being a member of the derived class, it is made before SetUp runs and destroyed before the
    // base class's engine member would be. TearDown therefore has to end the engine explicitly for
    // the pause to cover the engine's destruction as well.
    LeakCheckPause pause_;
    void SetUp() override {
        // Has to come before OpenWindow, since SDL picks its video driver when its video part
        // starts.
        UseOffscreenDriverWithoutDisplay();
        WindowSettings settings;
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        // Without vsync a tick need not wait for the display's refresh.
        settings.vsync = false;
        settings.highDpi = false;
        settings.title = "Redline UI test";
        // Lives until SetUp returns, so it is in place while the window is being opened, including
        // when that fails.
        LogCapture quiet;
        // A machine that can't give a window skips the test instead of failing it. After a skip in
        // SetUp googletest leaves out the test body but still calls TearDown.
        if (!RenderSystem::Get().OpenWindow(settings))
            GTEST_SKIP() << "No OpenGL 3.3 window could be made here";
    }
    // Runs while pause_ is still alive; leaving the engine to the base destructor would destroy it
    // after pause_ is gone.
    void TearDown() override { engine.reset(); }
};

/// The pixel at a screen point (y from the bottom) of a capture (rows from the top).
Color32 At(const Image& image, Vector2 screen) {
    // Screen y counts upwards and image rows count downwards, hence the flip: with 720 rows, y = 0
    // reads row 719 and y = 360 reads row 359. The casts drop the fraction, and nothing is clamped
    // here, so the point must lie inside the image.
    return image.At(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
}

// Checks the bar at two sample points, but the label by counting pixels over the whole button, so
// that the exact shape and place of the glyphs don't matter.
TEST_P(UiGlTest, SampleCanvasShowsItsPanelBarButtonAndLegibleText) {
    ASSERT_TRUE(LoadSceneText(kSampleCanvas));
    // The request comes before the tick, because the tick is what draws the frame to be captured.
    RenderSystem::Get().CaptureNextFrame();
    Tick();
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);
    // Screen coordinates are used directly as pixel coordinates below, which only works if the
    // capture is as wide as the screen.
    ASSERT_EQ(image->width, Screen::Width());

    const UiRect bar = FindByName("Canvas/Panel/BarBack")->GetComponent<RectTransform>()->ScreenBounds();
    // The fill amount is 0.5, so a quarter of the way along is well inside the fill and three
    // quarters is well outside it. At 1280x720 the scale is 2/3: the bar is about 467 pixels wide
    // from x = 407, and the samples fall near x = 523 and x = 757.
    const Color32 filled = At(*image, {bar.x + bar.width * 0.25f, bar.Center().y});
    const Color32 empty = At(*image, {bar.x + bar.width * 0.75f, bar.Center().y});
    // The fill's green is 0.8, about 204 of 255, and its red 0.1, about 26. The background's green
    // is 0.25, about 64, so the limits leave room for rounding on both sides.
    EXPECT_GT(filled.g, 180);
    EXPECT_LT(filled.r, 60);
    EXPECT_LT(empty.g, 90);

    // The button's label: white glyph pixels on the red face, and red around them.
    const UiRect button = FindByName("Canvas/Panel/Button")->GetComponent<RectTransform>()->ScreenBounds();
    int white = 0, red = 0;
    // Two pixels are left out along each edge, where the face may be blended with the panel. At
    // 1280x720 the button is 240 by about 67 pixels, so roughly 236 by 63 are counted.
    for (int y = static_cast<int>(button.y) + 2; y < static_cast<int>(button.y + button.height) - 2; ++y)
        for (int x = static_cast<int>(button.x) + 2; x < static_cast<int>(button.x + button.width) - 2; ++x) {
            const Color32 c = At(*image, {static_cast<float>(x), static_cast<float>(y)});
            // No pixel can count as both, since white needs green above 230 and red needs it below
            // 60. Blended pixels on glyph edges may count as neither. The face's own colour is
            // about (217, 38, 26).
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
            if (c.r > 180 && c.g < 60) ++red;
        }
    EXPECT_GT(white, 200) << "the label's glyphs";
    // Guards against a face that is mostly white, which would pass the glyph count alone.
    EXPECT_GT(red, white) << "the button's face";

    // The variable names the output directory; when it is not set, the pictures go to the system's
    // temporary directory.
    const char* bin = std::getenv("REDLINE_TEST_BINARY_DIR");
    const std::filesystem::path dir = bin ? bin : std::filesystem::temp_directory_path();
    std::error_code ec;
    // The overload with an error code doesn't throw. A directory that could not be made shows up
    // as a failed SavePng below.
    std::filesystem::create_directories(dir, ec);
    // The size is part of the file name, so the runs at different sizes don't overwrite each
    // other's picture.
    EXPECT_TRUE(image->SavePng(dir / ("ui_sample_canvas_" + std::to_string(image->width) + "x" +
                                      std::to_string(image->height) + ".png")));
}

// Drives the controls through the pointer, typed text and a direct call, then checks the label's
// text, the objects made at run time and the caret's pixel.
TEST_P(UiGlTest, SettingsControlsShowTheirStateCaretAndOpenList) {
    ASSERT_TRUE(LoadSceneText(kSettingsCanvas));
    UiSystem& ui = engine->Service<UiSystem>();
    // Looks the object up and measures it at the time of the call. A wrong path is not caught
    // here, as the result of FindByName is used without a null check.
    auto centre = [](const char* path) {
        return FindByName(path)->GetComponent<RectTransform>()->ScreenBounds().Center();
    };
    // Press and release at the same point start editing the field. This must come before TypeText,
    // because typed text goes to the field being edited.
    ui.PointerDown(kMousePointerId, centre("Canvas/Panel/Name"));
    ui.PointerUp(kMousePointerId, centre("Canvas/Panel/Name"));
    ui.TypeText(" 42");
    // Opened from code: a press on it would take the focus from the field.
    FindByName("Canvas/Panel/Quality")->GetComponent<Dropdown>()->Show();
    // One full frame passes before the captured one, so the components get an update after the
    // typing and the opening of the list before the picture is taken.
    Tick();
    RenderSystem::Get().CaptureNextFrame();
    Tick();
    const Image* image = RenderSystem::Get().LastCapture();
    ASSERT_NE(image, nullptr);

    // The caret: a dark bar right after the typed text.
    auto* label = FindByName("Canvas/Panel/Name/Text")->GetComponent<Text>();
    // The scene starts with "Rider" and the typed " 42" is added at its end. That makes 8
    // characters, within the field's limit of 12, so nothing is cut off.
    EXPECT_EQ(label->text, "Rider 42");
    // The scene data has no Caret object, so finding one shows that it was made at run time, under
    // the field's text object.
    const GameObject* caret = FindByName("Canvas/Panel/Name/Text/Caret");
    ASSERT_NE(caret, nullptr);
    const Color32 c = At(*image, caret->GetComponent<RectTransform>()->ScreenBounds().Center());
    // The field's face is 0.95, about 242 of 255, so a caret that was not drawn would read far
    // above this limit.
    EXPECT_LT(c.r, 80) << "caret";
    // The open list shows the picked row highlighted below the dropdown.
    EXPECT_NE(FindByName("Canvas/Dropdown List"), nullptr);

    // Same choice of directory as in the sample canvas test; the different file prefix keeps the
    // pictures of both tests side by side.
    const char* bin = std::getenv("REDLINE_TEST_BINARY_DIR");
    const std::filesystem::path dir = bin ? bin : std::filesystem::temp_directory_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    EXPECT_TRUE(image->SavePng(dir / ("ui_settings_canvas_" + std::to_string(image->width) + "x" +
                                      std::to_string(image->height) + ".png")));
}

// One 16:9 and one 4:3 window. Against the 1920 x 1080 reference the first scales by 2/3 and the
// second by about 0.616, the square root of 0.533 times 0.711.
INSTANTIATE_TEST_SUITE_P(Screens, UiGlTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1024, 768}),
                         [](const auto& info) {
                             // Gives names such as "1280x720" instead of a running index.
                             // Googletest accepts only letters, digits and underscores here, which
                             // is why the separator is a plain x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace redline::test
