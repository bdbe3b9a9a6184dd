// Image files: read where frames are drawn, and where nothing is (their pixels then wait in the
// file until something asks for them).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

class TextureFileTest : public EngineTest {};

TEST_F(TextureFileTest, WhereNothingIsDrawnAnImageIsMeasuredAndDecodedOnlyWhenAskedFor) {
    const std::filesystem::path file = ResourceDirectory() / "textures/grass.png";
    std::string error;
    const auto drawn = Texture2D::LoadFile(file, error);
    ASSERT_NE(drawn, nullptr) << error;
    EXPECT_FALSE(drawn->PixelsPending());

    engine->Service<RenderSystem>().SetPassesWithoutWindow(false);
    EXPECT_FALSE(RenderSystem::FramesDrawn());
    const auto measured = Texture2D::LoadFile(file, error);
    ASSERT_NE(measured, nullptr) << error;
    EXPECT_TRUE(measured->PixelsPending());
    EXPECT_EQ(measured->Width(), drawn->Width());
    EXPECT_EQ(measured->Height(), drawn->Height());
    EXPECT_EQ(measured->name, "grass");
    EXPECT_TRUE(measured->HasMipmaps());

    // Asked for, the pixels are the file's, the same as read at once.
    const Color32 a = measured->GetPixel32(3, 5), b = drawn->GetPixel32(3, 5);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.a, b.a);
    EXPECT_FALSE(measured->PixelsPending());
    const auto p = measured->Pixels32(), q = drawn->Pixels32();
    ASSERT_EQ(p.size(), q.size());
    EXPECT_TRUE(std::equal(p.begin(), p.end(), q.begin(), [](Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }));
}

TEST_F(TextureFileTest, WhereNothingIsDrawnABadImageIsStillRefusedAndOneThatChangesIsBlank) {
    engine->Service<RenderSystem>().SetPassesWithoutWindow(false);
    const TempDir dir;
    const std::filesystem::path bad = dir.Path() / "bad.png";
    std::ofstream(bad) << "not an image";
    std::string error;
    EXPECT_EQ(Texture2D::LoadFile(bad, error), nullptr);
    EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;

    // Measured, then gone from the disk before its pixels were asked for: transparent black of
    // the measured size, with a log line.
    const std::filesystem::path copy = dir.Path() / "copy.png";
    std::filesystem::copy_file(ResourceDirectory() / "textures/dirt.png", copy);
    const auto texture = Texture2D::LoadFile(copy, error);
    ASSERT_NE(texture, nullptr) << error;
    std::filesystem::remove(copy);
    LogCapture log;
    EXPECT_EQ(texture->Pixels32().size(),
              static_cast<size_t>(texture->Width()) * texture->Height());
    EXPECT_EQ(texture->GetPixel32(0, 0).a, 0);
    EXPECT_TRUE(log.ContainsPart("copy.png"));
}

}  // namespace
}  // namespace redline::test
