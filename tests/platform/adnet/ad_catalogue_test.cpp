/*
 * Feeds JSON files to AdCatalogue::Load, which reports trouble through its error argument and
 * returns a catalogue either way, so the checks cover both the message and what is returned.
 */
#include "platform/adnet/ad_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/asset.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

using adnet::AdCatalogue;
using adnet::AdKind;
using adnet::NetworkId;

TEST(AdCatalogue, TheShippedCatalogueReads) {
    std::string error;
    const AdCatalogue c = AdCatalogue::Load(ResourceDirectory() / "ads.json", error);
    EXPECT_EQ(error, "");
    EXPECT_GE(c.creatives.size(), 2u);
    const auto& rewarded = c.Settings(NetworkId::C, AdKind::Rewarded);
    // The reward may fall due at the very end of the ad, but neither at zero nor after the end.
    EXPECT_GT(rewarded.rewardAfter, 0);
    EXPECT_LE(rewarded.rewardAfter, rewarded.duration);
}

TEST(AdCatalogue, ABadEntryIsNamedAndTheBuiltInCatalogueServes) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* named;
    };
    for (const Case& c : {Case{R"({"networks": {"B": {"banner": {"fillRate": 1.5}}}})", "networks.B.banner.fillRate"},
                          Case{R"({"networks": {"A": {"rewarded": {"duration": -2}}}})", "networks.A.rewarded.duration"},
                          Case{R"({"networks": {}, "creatives": [{"title": "X", "colour": [1]}]})", "colour"},
                          Case{R"({"creatives": []})", "networks"}, Case{"{", "parse"}}) {
        const auto file = dir / "ads.json";
        std::ofstream(file) << c.text;
        std::string error;
        const AdCatalogue loaded = AdCatalogue::Load(file, error);
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " -> " << error;
        // The first text asks for 1.5 and the fourth for an empty creative list, so a full rate
        // and a non-empty list show that nothing from a rejected file is kept.
        EXPECT_EQ(loaded.Settings(NetworkId::B, AdKind::Banner).fillRate, 1.0f) << c.text;
        EXPECT_FALSE(loaded.creatives.empty()) << c.text;
    }
}

}  // namespace
}  // namespace redline::test
