/*
 * Checks that the static preference calls act on whichever store is attached, and that with none
 * attached they share one store in memory. The attachment outlives a test, so each test ends by
 * setting it back to null.
 */
#include "platform/storage/prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/log.h"

namespace redline {
namespace {

TEST(Prefs, ForwardsToTheAttachedStore) {
    auto store = KeyValueStore::OpenInMemory();
    Prefs::Attach(store.get());
    EXPECT_EQ(&Prefs::Store(), store.get());

    Prefs::SetInt("Laps", 3);
    Prefs::SetFloat("MasterVolume", 0.5f);
    Prefs::SetString("RaceType", "Drift");
    EXPECT_EQ(store->GetInt("Laps"), 3);
    EXPECT_EQ(store->GetFloat("MasterVolume"), 0.5f);
    EXPECT_EQ(store->GetString("RaceType"), "Drift");
    EXPECT_TRUE(Prefs::HasKey("Laps"));
    EXPECT_EQ(Prefs::GetInt("Opponents", 4), 4);
    EXPECT_EQ(Prefs::GetFloat("MasterVolume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("MobileControlType", "Touch"), "Touch");

    Prefs::DeleteAll();
    EXPECT_THAT(store->Keys(), ::testing::IsEmpty());
    // The local store dies with this test, so the raw pointer to it must be dropped first.
    Prefs::Attach(nullptr);
}

TEST(Prefs, WithNothingAttachedUsesOneStoreInMemoryAndWarnsOnce) {
    Prefs::Attach(nullptr);
    LogCapture log;
    Prefs::SetInt("gdpr", 1);
    // A second null attach must neither replace the store in memory nor repeat the warning.
    Prefs::Attach(nullptr);
    EXPECT_EQ(Prefs::GetInt("gdpr"), 1);
    EXPECT_FALSE(Prefs::Store().IsPersistent());

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr("will not be saved"));
    Prefs::DeleteAll();
    Prefs::Attach(nullptr);
}

}  // namespace
}  // namespace redline
