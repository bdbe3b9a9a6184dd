// Quality levels: a list from fast to fancy whose settings change real costs, switched at run
// time with or without the expensive changes.

#include "platform/render/quality_settings.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace redline::test {
namespace {

class QualitySettingsTest : public EngineTest {};

TEST_F(QualitySettingsTest, LevelsRiseInCost) {
    const auto& levels = QualitySettings::Levels();
    ASSERT_GE(levels.size(), 4u);
    EXPECT_EQ(QualitySettings::Names().front(), levels.front().name);
    // Starts at 1 because each level is compared with the one before it. Equal neighbours are
    // allowed, so a level may raise only some of the settings.
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].renderScale, levels[i - 1].renderScale) << levels[i].name;
        EXPECT_GE(levels[i].antiAliasing, levels[i - 1].antiAliasing) << levels[i].name;
        EXPECT_GE(levels[i].particleBudget, levels[i - 1].particleBudget) << levels[i].name;
        EXPECT_GE(levels[i].pixelLightCount, levels[i - 1].pixelLightCount) << levels[i].name;
        // Compares the numeric enum values, so the enumerators of ShadowQuality must stay declared
        // from cheapest to dearest.
        EXPECT_GE(static_cast<int>(levels[i].shadows), static_cast<int>(levels[i - 1].shadows));
    }
    // The loop would also pass if all levels were alike; these checks demand a real difference
    // between the two ends.
    EXPECT_EQ(levels.front().shadows, ShadowQuality::Off);
    EXPECT_NE(levels.back().shadows, ShadowQuality::Off);
    EXPECT_LT(levels.front().renderScale, 1.0f);
}

TEST_F(QualitySettingsTest, ExpensiveChangesWaitUnlessAsked) {
    const int last = static_cast<int>(QualitySettings::Levels().size()) - 1;
    // Passing true applies the expensive settings immediately, giving a known starting point for
    // the deferred switch below.
    QualitySettings::SetQualityLevel(last, true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), last);
    const QualityLevel& fancy = QualitySettings::Levels().back();
    EXPECT_EQ(QualitySettings::AntiAliasing(), fancy.antiAliasing);

    // Without the flag the cheap settings apply at once, the render targets' wait.
    QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::PixelLightCount(), QualitySettings::Levels()[0].pixelLightCount);
    EXPECT_EQ(QualitySettings::Shadows(), ShadowQuality::Off);
    // The level already reads 0, but the render scale is still that of the last level until
    // ApplyPending runs.
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), fancy.renderScale);
    engine->Service<QualityState>().ApplyPending();
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), QualitySettings::Levels()[0].renderScale);

    // A level past the end is clamped to the last one.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), last);
    // A single setting can be overridden without choosing another level, and zero is a valid
    // value.
    QualitySettings::SetPixelLightCount(0);
    EXPECT_EQ(QualitySettings::PixelLightCount(), 0);
}

}  // namespace
}  // namespace redline::test
