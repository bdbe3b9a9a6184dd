// Interface components as scene files write them: fields, records, enumerations and references
// load into the widgets, and bad values are refused with the field named.

#include <gmock/gmock.h>

#include "platform/data/scene_loader.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/gallery.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace redline::test {
namespace {

using UiSceneDataTest = EngineTest;

// One scene holds a canvas with four children, one for each component under test, and each is then
// looked up by its path in the object tree. The ASSERT stops the test when the load fails, before
// any lookup is dereferenced.
TEST_F(UiSceneDataTest, UiComponentsLoadTheirFieldsFromSceneData) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pause", "components": [
          {"type": "RectTransform"},
          {"type": "PanelAnimator", "fields": {"useRealTime": true,
             "intro": {"duration": 0.25, "ease": "Linear", "slide": true, "startOffset": [0, -100]},
             "outro": {"duration": 0.2, "fade": true, "startAlpha": 1, "endAlpha": 0}}}]},
        {"name": "Tracks", "components": [
          {"type": "RectTransform"},
          {"type": "Gallery", "fields": {"itemSpacing": 420, "colorTransition": true,
                                         "startColor": "#ffffff", "endColor": [0.2, 0.2, 0.2, 1]}}]},
        {"name": "Volume", "components": [
          {"type": "RectTransform"},
          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0.4}}]},
        {"name": "Quality", "components": [
          {"type": "RectTransform"},
          {"type": "Dropdown", "fields": {"options": ["Low", "High"], "value": 9,
                                          "captionText": {"ref": "UI/Quality/Caption"}}}],
         "children": [{"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
    ]})"));
    auto* anim = FindByName("UI/Pause")->GetComponent<PanelAnimator>();
    EXPECT_FLOAT_EQ(anim->intro.duration, 0.25f);
    EXPECT_EQ(anim->intro.ease, UiEase::Linear);
    EXPECT_TRUE(anim->intro.slide);
    EXPECT_FLOAT_EQ(anim->intro.startOffset.y, -100);
    // The two records carry different durations, 0.25 and 0.2, so loading one into the other's
    // place would show here.
    EXPECT_FLOAT_EQ(anim->outro.duration, 0.2f);

    auto* gallery = FindByName("UI/Tracks")->GetComponent<Gallery>();
    EXPECT_FLOAT_EQ(gallery->itemSpacing, 420);
    EXPECT_TRUE(gallery->colorTransition);
    // A colour may be written as a hex string, as startColor is, or as an array of channels, as
    // here.
    EXPECT_FLOAT_EQ(gallery->endColor.r, 0.2f);

    EXPECT_FLOAT_EQ(FindByName("UI/Volume")->GetComponent<Slider>()->Value(), 0.4f);
    auto* quality = FindByName("UI/Quality")->GetComponent<Dropdown>();
    // The scene asks for index 9 with two options, so the value comes down to the last index, 1.
    EXPECT_EQ(quality->Value(), 1);  // brought into the options' range
    // The scene gives the caption no text, so "High" can only come from the dropdown. Its
    // reference names a child written later in the scene text than the dropdown itself.
    EXPECT_EQ(quality->captionText->text, "High");
}

TEST_F(UiSceneDataTest, AnUnknownEaseOrAnimationNameIsRefusedWithItsField) {
    const auto errors = RefuseSceneText(R"({"objects": [
      {"name": "Panel", "components": [
        {"type": "PanelAnimator", "fields": {"intro": {"ease": "Bouncy"}}}]}]})");
    ASSERT_FALSE(errors.empty());
    // The message has to name the component and its top-level field, so the bad "ease" inside the
    // record is reported under "intro".
    EXPECT_THAT(JoinErrors(errors), ::testing::HasSubstr("PanelAnimator.intro"));
}

}  // namespace
}  // namespace redline::test
