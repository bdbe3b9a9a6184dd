/*
 * Exercises a store of typed values under string keys, mostly through a file on disk. The fixture
 * opens a store in a fresh temporary directory, and tests write to it, call Reopen and read again,
 * so that the values must come from the file and not from memory. The other tests cover reads that
 * fall back to a default, replacement, deletion, awkward keys and the variant without a file.
 */
#include "platform/storage/key_value_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/storage/data_dir.h"
#include "support/temp_dir.h"

namespace redline {
namespace {

using test::TempDir;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class KeyValueStoreTest : public ::testing::Test {
protected:
    void Reopen() {
        // Closes the old store first. Assigning directly would open the file a second time while
        // the old store still had it.
        store.reset();
        store = KeyValueStore::Open(file);
    }

    // The order of these members matters: each initialiser uses the one above it, and destruction
    // runs backwards, so the store closes before its directory object goes away.
    TempDir dir;
    std::filesystem::path file = dir / kStoreFileName;
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
};

TEST_F(KeyValueStoreTest, ValuesOfEachKindSurviveReopening) {
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Path(), file);
    EXPECT_THAT(store->Keys(), IsEmpty());

    store->SetInt("Currency", -123456789);
    store->SetInt("Max", std::numeric_limits<int32_t>::max());
    store->SetInt("Min", std::numeric_limits<int32_t>::min());
    store->SetFloat("MasterVolume", 0.7f);
    store->SetString("PlayerName", "Zoë \"Rocket\" O'Neil");
    store->SetString("Empty", "");
    // The explicit length keeps all three bytes; without it the string would end at the zero byte
    // and hold just "a".
    store->SetString("Binary", std::string("a\0b", 3));
    Reopen();

    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(store->GetInt("Currency"), -123456789);
    EXPECT_EQ(store->GetInt("Max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->GetInt("Min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetFloat("MasterVolume"), 0.7f);
    EXPECT_EQ(store->GetString("PlayerName"), "Zoë \"Rocket\" O'Neil");
    EXPECT_TRUE(store->HasKey("Empty"));
    // A stored empty string is a value, so it wins over the default.
    EXPECT_EQ(store->GetString("Empty", "default"), "");
    EXPECT_EQ(store->GetString("Binary"), std::string("a\0b", 3));
    // Keys come back sorted, not in the order they were written: Currency was set first but Binary
    // leads.
    EXPECT_THAT(store->Keys(), ElementsAre("Binary", "Currency", "Empty", "MasterVolume", "Max",
                                           "Min", "PlayerName"));
}

TEST_F(KeyValueStoreTest, FloatsReadBackBitForBit) {
    // Includes the extremes where text or a rounded form would lose bits. 16777217 is 2^24 + 1,
    // which a float cannot hold, so the literal itself is already rounded to 16777216.
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            0.0f,
                            16777217.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::epsilon(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < std::size(values); ++i)
        store->SetFloat("f" + std::to_string(i), values[i]);
    // Kept out of the table because NaN has many bit patterns, and only its being NaN is checked.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen();

    for (size_t i = 0; i < std::size(values); ++i) {
        // The default differs from all the table's values, so a key that was lost cannot pass as a
        // match.
        const float read = store->GetFloat("f" + std::to_string(i), 12345.0f);
        // Compares bits because -0.0 == 0.0 is true for floats, although their patterns are
        // 80000000 and 00000000 in hex.
        EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(values[i]))
            << "value " << values[i] << " read back as " << read;
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "Touch"), "Touch");

    // Values are not converted between kinds: the text "42" does not read as an integer, nor the
    // integer 5 as a float. HasKey ignores the kind, so a key can exist while a getter still
    // returns its default.
    store->SetInt("int", 5);
    store->SetFloat("float", 2.0f);
    store->SetString("text", "42");
    EXPECT_TRUE(store->HasKey("int") && store->HasKey("float") && store->HasKey("text"));
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetFloat("text", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "none"), "none");
    EXPECT_EQ(store->GetString("float", "none"), "none");
}

TEST_F(KeyValueStoreTest, SetReplacesTheValueAndItsKind) {
    store->SetInt("key", 1);
    store->SetInt("key", 2);
    EXPECT_EQ(store->GetInt("key"), 2);

    // A key holds one value of one kind, so storing text makes the earlier integer unreadable.
    store->SetString("key", "text");
    EXPECT_EQ(store->GetString("key"), "text");
    EXPECT_EQ(store->GetInt("key", -1), -1);

    store->SetFloat("key", 0.25f);
    Reopen();
    EXPECT_EQ(store->GetFloat("key"), 0.25f);
    EXPECT_EQ(store->GetString("key", "none"), "none");
    // Four writes of three kinds leave a single entry, in the file as well.
    EXPECT_THAT(store->Keys(), ElementsAre("key"));
}

TEST_F(KeyValueStoreTest, DeleteAllRemovesEveryKeyForGood) {
    store->SetInt("gdpr", 1);
    store->SetFloat("MasterVolume", 0.5f);
    store->SetString("PlayerName", "Ann");
    store->DeleteAll();
    EXPECT_THAT(store->Keys(), IsEmpty());
    EXPECT_FALSE(store->HasKey("gdpr"));

    // Shows that the store still accepts writes after being emptied; reopening then proves that
    // the deleted keys do not return from the file.
    store->SetInt("Currency", 0);
    Reopen();
    EXPECT_THAT(store->Keys(), ElementsAre("Currency"));
}

TEST_F(KeyValueStoreTest, KeysAndTextsAreStoredLiterally) {
    // Covers quotes, SQL fragments, the LIKE wildcards, a parameter marker, the empty key and
    // non-ASCII text. Each must act as plain data.
    const std::string keys[] = {"it's",
                                "\"; DROP TABLE entries; --",
                                "x'); DELETE FROM entries; --",
                                "%",
                                "_",
                                "?1",
                                "with space",
                                "",
                                "BestTimeFloatTrack \xE2\x80\x94 2"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        // The index serves as the value, so two keys mistaken for one another would show up as a
        // wrong number.
        store->SetInt(keys[i], static_cast<int32_t>(i));
        store->SetString(keys[i] + "#text", keys[i]);
    }
    Reopen();

    // Nine keys, each with a "#text" partner, make 18 entries; fewer would mean that some had
    // merged or been lost.
    EXPECT_EQ(store->Keys().size(), 2 * std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(i)) << keys[i];
        EXPECT_EQ(store->GetString(keys[i] + "#text"), keys[i]);
    }
    // These are the parts of two keys before their quote, which would exist if a key had been cut
    // off there.
    EXPECT_FALSE(store->HasKey("it"));
    EXPECT_FALSE(store->HasKey("x"));
}

TEST(KeyValueStoreInMemory, WorksButKeepsNothingOnDisk) {
    auto first = KeyValueStore::OpenInMemory();
    first->SetInt("Laps", 3);
    first->SetString("RaceType", "Drift");
    EXPECT_EQ(first->GetInt("Laps"), 3);
    EXPECT_EQ(first->GetString("RaceType"), "Drift");
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_TRUE(first->Path().empty());

    // Opened while the first store is still alive, so the empty key list shows that stores in
    // memory share nothing.
    auto second = KeyValueStore::OpenInMemory();
    EXPECT_THAT(second->Keys(), IsEmpty());
}

}  // namespace
}  // namespace redline
