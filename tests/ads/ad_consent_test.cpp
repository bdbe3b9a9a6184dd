/*
 * Checks that the player's consent answer is asked for, stored and passed on to networks B and C.
 * The fixture puts Prefs on a real temporary folder, StartManager starts the networks, and the
 * helpers read back what each network was told. An answer leaves two traces, the "gdpr" preference
 * and the consent file behind AdConsent, and the tests tell them apart by wiping or reading just
 * one. The prompt needs a window, so a test that wants it creates a WindowedRun before the
 * manager.
 */
#include "ads/ad_consent.h"

#include <fstream>

#include "ad_fixture.h"
#include "ads/consent_prompt.h"
#include "platform/adnet/network_b.h"
#include "platform/adnet/network_c.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

using adnet::b::Sdk;
using adnet::c::Advertisement;

/// The ad tests with the saved data in a real folder, so the consent file has a home.
class ConsentTest : public AdTest {
protected:
    ConsentTest() { AttachStore(); }
    // Points Prefs back at the inherited store first: this body runs before the members go, so
    // Prefs is not left holding the destroyed saved store.
    ~ConsentTest() override { Prefs::Attach(store.get()); }

    void AttachStore() {
        saved = KeyValueStore::Open(folder / "prefs.sqlite3");
        Prefs::Attach(saved.get());
    }
    /// A new run: a fresh engine over the same data folder.
    void Restart() {
        // The old engine has to be gone before the new one is built; the assignment alone would
        // build the new one first. manager is not renewed here, so call StartManager before using
        // it.
        engine.reset();
        engine = std::make_unique<Engine>();
        owner = CreateGameObject("Listener");
        ads().ForceAll(Fill::Empty);
    }
    // One entry per declaration to network B, in order, so a repeated declaration shows as a
    // longer list. The timestamp bound proves milliseconds: the same moment in seconds would be
    // about a thousand times smaller.
    std::vector<bool> Declared() {
        std::vector<bool> out;
        for (const auto& c : Sdk::Consents()) {
            EXPECT_EQ(c.type, "pas");
            EXPECT_GT(c.timestampMs, 1'600'000'000'000);
            out.push_back(c.consented);
        }
        return out;
    }
    std::string CConsent() { return Advertisement::GetMetaData("gdpr", "consent"); }

    // Declared before saved, so it is destroyed after it and the store closes while its folder
    // still exists.
    TempDir folder;
    std::unique_ptr<KeyValueStore> saved;
};

TEST_F(ConsentTest, ThePromptAsksFirstAndTheAnswerReachesBAndC) {
    WindowedRun window;
    AdManager& m = StartManager();
    ASSERT_TRUE(m.Prompt().IsOpen());
    EXPECT_TRUE(Declared().empty()) << "B was told something before the player answered";
    EXPECT_FALSE(Advertisement::IsInitialized());
    EXPECT_TRUE(m.AdNetworkA.Started()) << "network A does not wait for the answer";

    m.Prompt().buttonDecline->Press();
    EXPECT_FALSE(m.Prompt().IsOpen());
    EXPECT_EQ(Declared(), std::vector<bool>{false});
    EXPECT_EQ(CConsent(), "false");
    EXPECT_TRUE(Advertisement::IsInitialized());
    EXPECT_EQ(Prefs::GetInt("gdpr"), 1);
    EXPECT_EQ(AdConsent::ForSavedData().Load(), false);
}

TEST_F(ConsentTest, AChangedAnswerReachesBothNetworksPastTheirGuards) {
    AdConsent::ForSavedData().Save(true);
    AdManager& m = StartManager();
    EXPECT_EQ(Declared(), std::vector<bool>{true});
    EXPECT_EQ(CConsent(), "true");
    const int metadataWrites = Advertisement::MetaDataWrites();

    // Start-up has already set "gdpr" to 1, which makes Initialized skip the declaration, so a
    // changed answer must get past that guard.
    m.SetConsent(false);
    EXPECT_EQ(Declared(), (std::vector<bool>{true, false}));
    EXPECT_EQ(CConsent(), "false");
    EXPECT_EQ(Advertisement::MetaDataWrites(), metadataWrites + 1);
    EXPECT_EQ(AdConsent::ForSavedData().Load(), false);

    m.AdNetworkB.Initialized(false);  // a second start-up: "gdpr" is 1, nothing is declared
    EXPECT_EQ(Declared().size(), 2u);
}

TEST_F(ConsentTest, ARefusalSurvivesTheFirstRunResetAndIsDeclaredAgain) {
    {
        WindowedRun window;
        StartManager().Prompt().Answer(false);
    }
    ASSERT_EQ(Declared(), std::vector<bool>{false});
    // Wipes "gdpr" but not the consent file, so the second run can only take its answer from the
    // file.
    Prefs::DeleteAll();  // the menu's first-run reset
    ASSERT_FALSE(Prefs::HasKey("gdpr"));

    Restart();
    WindowedRun window;
    AdManager& m = StartManager();
    EXPECT_FALSE(m.Prompt().IsOpen()) << "asked again after the reset";
    EXPECT_EQ(Declared(), std::vector<bool>{false}) << "declared again, with the same answer";
    EXPECT_EQ(CConsent(), "false");
    EXPECT_EQ(Prefs::GetInt("gdpr"), 1);
}

TEST_F(ConsentTest, HeadlessRunsDeclareNoConsentWithoutRecordingAnAnswer) {
    AdManager& m = StartManager();
    // With nobody to ask, the networks are told false, yet no answer is stored that could pass for
    // the player's own.
    EXPECT_EQ(Declared(), std::vector<bool>{false});
    EXPECT_EQ(CConsent(), "false");
    EXPECT_FALSE(m.Consent().has_value());
    EXPECT_FALSE(AdConsent::ForSavedData().Load().has_value());
}

TEST_F(ConsentTest, TheSettingsFileKeepsOtherSettingsAndSurvivesDamage) {
    const auto file = folder / AdConsent::kFileName;
    // The unnamed stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(file) << R"({"language": "en"})";
    AdConsent consent(file);
    EXPECT_FALSE(consent.Load().has_value());
    ASSERT_TRUE(consent.Save(true));
    EXPECT_EQ(AdConsent(file).Load(), true);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"language\": \"en\""), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // The text stops inside a string. Load has to report no answer, which differs from a refusal.
    std::ofstream(file) << "{\"adConsent\": \"acc";  // cut short
    EXPECT_FALSE(AdConsent(file).Load().has_value());
}

}  // namespace
}  // namespace redline::test
