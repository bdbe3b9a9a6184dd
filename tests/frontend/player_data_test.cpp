#include "frontend/player_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/base/log.h"
#include "platform/storage/prefs.h"

namespace redline {
namespace {

using ::testing::ElementsAre;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Attach(store.get());
        PlayerData::currency = 0;
    }
    void TearDown() override { Prefs::Attach(nullptr); }

    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    LogCapture log;
};

TEST_F(PlayerDataTest, FirstRunResetLeavesOnlyAZeroBalance) {
    store->SetInt("gdpr", 1);
    PlayerData::currency = 75;
    PlayerData::LoadCurrency();

    EXPECT_THAT(store->Keys(), ElementsAre("Currency"));
    EXPECT_EQ(store->GetInt("Currency", -1), 0);
    EXPECT_EQ(PlayerData::currency, 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text, "Player data has been reset.");
}

TEST_F(PlayerDataTest, LoadCurrencyReadsTheSavedBalanceAndKeepsTheRest) {
    store->SetInt("Currency", 2500);
    store->SetInt("FalconUnlocked", 1);
    PlayerData::LoadCurrency();

    EXPECT_EQ(PlayerData::currency, 2500);
    EXPECT_THAT(store->Keys(), ElementsAre("Currency", "FalconUnlocked"));
    EXPECT_FALSE(log.Contains("Player data has been reset."));
}

TEST_F(PlayerDataTest, ClearDataDeletesEverythingAndSavesZero) {
    store->SetInt("Currency", 900);
    store->SetString("PlayerName", "Ann");
    PlayerData::currency = 900;
    PlayerData::ClearData();

    EXPECT_THAT(store->Keys(), ElementsAre("Currency"));
    EXPECT_EQ(store->GetInt("Currency", -1), 0);
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_TRUE(log.Contains("Player data has been reset."));
}

TEST_F(PlayerDataTest, AddCurrencyStartsFromTheSavedBalance) {
    store->SetInt("Currency", 100);
    PlayerData::currency = 5;  // stale: the saved balance wins
    PlayerData::AddCurrency(20);
    EXPECT_EQ(PlayerData::currency, 120);
    EXPECT_EQ(store->GetInt("Currency"), 120);

    store->DeleteAll();
    PlayerData::currency = 30;  // nothing saved: the balance in memory is the start
    PlayerData::AddCurrency(5);
    EXPECT_EQ(PlayerData::currency, 35);
    EXPECT_EQ(store->GetInt("Currency"), 35);
}

TEST_F(PlayerDataTest, BalanceSaturatesInsteadOfWrapping) {
    struct Case {
        int32_t saved;
        int amount;
        bool deduct;
        int32_t expected;
    };
    const Case cases[] = {
        {kMax - 10, 100, false, kMax},  // a reward past the top
        {kMax, kMax, false, kMax},      // the largest reward on the largest balance
        {kMin + 5, -100, false, kMin},  // a negative amount past the bottom
        {kMin, kMin, false, kMin},      // the most negative amount on the lowest balance
        {kMax - 1, -5, true, kMax},     // deducting a negative amount past the top
        {1, kMin, true, kMax},          // deducting the most negative amount
        {10, kMax, true, 10 - kMax},    // a price far above the balance stays in range
    };
    for (const Case& c : cases) {
        store->SetInt("Currency", c.saved);
        PlayerData::currency = c.saved;
        if (c.deduct)
            PlayerData::DeductCurrency(c.amount);
        else
            PlayerData::AddCurrency(c.amount);
        EXPECT_EQ(PlayerData::currency, c.expected)
            << (c.deduct ? "deduct " : "add ") << c.amount << " from " << c.saved;
        EXPECT_EQ(store->GetInt("Currency"), c.expected);
    }
}

TEST_F(PlayerDataTest, DeductCurrencyNeedsAPositiveBalanceButAlwaysSaves) {
    PlayerData::currency = 0;
    PlayerData::DeductCurrency(10);
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_EQ(store->GetInt("Currency", -1), 0);

    PlayerData::currency = 500;
    PlayerData::DeductCurrency(200);
    EXPECT_EQ(PlayerData::currency, 300);
    EXPECT_EQ(store->GetInt("Currency"), 300);

    // The price is the caller's to check: a balance of at least 1 pays whatever is asked.
    PlayerData::currency = 5;
    PlayerData::DeductCurrency(10);
    EXPECT_EQ(PlayerData::currency, -5);
    EXPECT_EQ(store->GetInt("Currency"), -5);
}

TEST_F(PlayerDataTest, UnlockSavesOne) {
    PlayerData::Unlock("FalconUnlocked");
    EXPECT_EQ(store->GetInt("FalconUnlocked"), 1);
}

}  // namespace
}  // namespace redline
