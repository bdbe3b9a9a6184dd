// A store file that cannot be used is moved aside untouched and a fresh store takes its place;
// a place where no store can be written leaves the game running on a store in memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace redline {
namespace {

using test::TempDir;

namespace fs = std::filesystem;
using ::testing::IsEmpty;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void WriteRandomBytes(const fs::path& file, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    WriteBytes(file, bytes);
}

void WriteOtherProgramsDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE scores (name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES ('ann', 10);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// A real store whose table pages are overwritten, as a failing disk might leave it.
void WriteDamagedStore(const fs::path& file) {
    {
        auto store = KeyValueStore::Open(file);
        for (int i = 0; i < 200; ++i)
            store->SetString("k" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteBytes(file, bytes);
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(std::string(kStoreFileName) + ".corrupt-"))
            found.push_back(entry.path());
    }
    return found;
}

void ExpectWorkingFreshStore(const fs::path& file) {
    {
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), file);
        EXPECT_THAT(store->Keys(), IsEmpty());
        store->SetInt("Currency", 40);
    }
    LogCapture log;
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("Currency"), 40);
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST(StoreRecovery, AnUnusableFileIsMovedAsideAsFoundAndAFreshStoreStarts) {
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"random bytes", [](const fs::path& f) { WriteRandomBytes(f, 7); }},
        {"another program's database", WriteOtherProgramsDatabase},
        {"a store with damaged pages", WriteDamagedStore},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path file = dir / kStoreFileName;
        make(file);
        const std::string original = ReadBytes(file);

        LogCapture log;
        KeyValueStore::Open(file).reset();

        const auto aside = AsideFiles(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr("\"" + file.string() + "\""));
        EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr("\"" + aside[0].string() + "\""));
        ExpectWorkingFreshStore(file);
    }
}

TEST(StoreRecovery, EveryDamagedFileIsKept) {
    TempDir dir;
    const fs::path file = dir / kStoreFileName;
    std::vector<std::string> originals;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        WriteRandomBytes(file, seed);
        originals.push_back(ReadBytes(file));
        KeyValueStore::Open(file).reset();
    }
    std::vector<std::string> kept;
    for (const auto& path : AsideFiles(dir.Path())) kept.push_back(ReadBytes(path));
    EXPECT_THAT(kept, ::testing::UnorderedElementsAreArray(originals));
}

TEST(StoreRecovery, AnEmptyFileIsAFreshStoreNotDamage) {
    TempDir dir;
    const fs::path file = dir / kStoreFileName;
    WriteBytes(file, "");
    LogCapture log;
    KeyValueStore::Open(file).reset();
    EXPECT_THAT(log.Lines(), IsEmpty());
    EXPECT_THAT(AsideFiles(dir.Path()), IsEmpty());
    ExpectWorkingFreshStore(file);
}

TEST(StoreRecovery, NoWritablePlaceFallsBackToMemory) {
    TempDir dir;
    // A file where the folder should be: no store can be made there, whoever runs the test.
    const fs::path blocker = dir / "blocker";
    WriteBytes(blocker, "not a folder");
    const fs::path file = blocker / kStoreFileName;

    LogCapture log;
    auto store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr(file.string()));
    EXPECT_THAT(log.Lines()[0].text, ::testing::HasSubstr("progress will not be saved"));

    store->SetInt("Currency", 5);
    EXPECT_EQ(store->GetInt("Currency"), 5);
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
}

}  // namespace
}  // namespace redline
