// A store file that cannot be used is moved aside untouched and a fresh store takes its place,
// holding every key that could still be read from it; a place where no store can be written
// leaves the game running on a store in memory, with what a read-only file there holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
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

// Binary mode keeps each byte as it is on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes can be read back as
    // soon as this returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A fixed seed gives the same bytes on every run, while different seeds let the tests tell the
// files apart.
void WriteRandomBytes(const fs::path& file, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    WriteBytes(file, bytes);
}

// Makes a valid SQLite file that lacks the store's own layout, so being readable as a database is
// not enough to be accepted.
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
        // The inner block closes the store before its bytes are read; SQLite then folds the
        // write-ahead log into the main file, which is the only one copied and damaged here.
        auto store = KeyValueStore::Open(file);
        for (int i = 0; i < 200; ++i)
            store->SetString("k" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Spares the first 4096 bytes, where the SQLite header sits, so the file still looks like a
    // database and the damage shows up only further in. The pattern varies with the position: byte
    // 4096 becomes 0xA5, byte 4097 becomes 0xA4.
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteBytes(file, bytes);
}

// Finds files by the store's name followed by ".corrupt-". Directory order is unspecified, so
// callers compare the contents without regard to order or expect a single file.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(std::string(kStoreFileName) + ".corrupt-"))
            found.push_back(entry.path());
    }
    return found;
}

// Opens the store twice: the first time to write a key, the second to see that it was saved and
// that opening logs nothing, so recovery does not run again. Salvaged keys lift only the demand
// that the store start empty.
void ExpectWorkingFreshStore(const fs::path& file, bool holdsSalvagedKeys = false) {
    {
        auto store = KeyValueStore::Open(file);
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), file);
        EXPECT_EQ(store->NotSavedReason(), "");
        if (!holdsSalvagedKeys) {
            EXPECT_THAT(store->Keys(), IsEmpty());
        }
        store->SetInt("Currency", 40);
    }
    LogCapture log;
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("Currency"), 40);
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST(StoreRecovery, AnUnusableFileIsMovedAsideAsFoundAndAFreshStoreStarts) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool salvaged;
    } cases[] = {
        {"random bytes", [](const fs::path& f) { WriteRandomBytes(f, 7); }, false},
        {"another program's database", WriteOtherProgramsDatabase, false},
        {"a store with damaged pages", WriteDamagedStore, true},
    };
    for (const auto& [name, make, salvaged] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path file = dir / kStoreFileName;
        make(file);
        // Taken before the store is opened, because afterwards a fresh store stands under this
        // name.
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
        ExpectWorkingFreshStore(file, salvaged);
    }
}

TEST(StoreRecovery, EveryDamagedFileIsKept) {
    TempDir dir;
    const fs::path file = dir / kStoreFileName;
    std::vector<std::string> originals;
    // Each round puts new damage over the fresh store left by the round before, so three files are
    // moved aside in one folder and their names must not collide.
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

    // The store in memory still has to work for the session, and the file in the way must stay as
    // it was.
    store->SetInt("Currency", 5);
    EXPECT_EQ(store->GetInt("Currency"), 5);
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
}

// Going through uint8_t keeps bytes above 0x7F from turning negative. The bytes 0x10 0x00 give
// 0x10 << 8 | 0x00 = 4096.
uint32_t BigEndian16(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) << 8 |
                                 static_cast<uint8_t>(bytes[at + 1]));
}

TEST(StoreRecovery, ADamagedPageCostsOnlyTheKeysOnIt) {
    TempDir dir;
    const fs::path file = dir / kStoreFileName;
    // Three-digit names, so that no key is a part of another in the file's bytes.
    std::map<std::string, std::string> times;
    {
        auto store = KeyValueStore::Open(file);
        store->SetInt("Currency", 4200);
        store->SetFloat("MasterVolume", 0.25f);
        store->SetString("PlayerName", "Ada");
        for (int i = 100; i < 400; ++i) {
            const std::string key = "BestTimeTrack" + std::to_string(i);
            times[key] = "01:" + std::to_string(i % 60) + ":" + std::to_string(i);
            store->SetString(key, times[key]);
        }
    }
    // The table's leaf page that holds BestTimeTrack250, found with the file's own page size.
    std::string bytes = ReadBytes(file);
    // SQLite keeps the page size as two big-endian bytes at offset 16 of the file. The checks
    // below make sure that it is plausible and divides the file evenly.
    const size_t pageSize = BigEndian16(bytes, 16);
    ASSERT_GE(pageSize, 512u);
    ASSERT_EQ(bytes.size() % pageSize, 0u);
    // Zero can mean "not found" because the search starts at page 1: the first page opens with the
    // file header, not with a page type.
    size_t damaged = 0;
    for (size_t page = 1; page < bytes.size() / pageSize && damaged == 0; ++page) {
        const std::string_view content = std::string_view(bytes).substr(page * pageSize, pageSize);
        // 0x0A is SQLite's type byte for a leaf of an index tree, the form in which a table
        // WITHOUT ROWID keeps its rows. Testing it passes over inner pages, which can hold keys
        // too.
        if (content[0] == 0x0A && content.find("BestTimeTrack250") != std::string_view::npos)
            damaged = page;
    }
    ASSERT_GT(damaged, 0u) << "no leaf page holds the key";
    const std::string page = bytes.substr(damaged * pageSize, pageSize);
    std::set<std::string> onPage;
    for (const auto& [key, value] : times)
        if (page.find(key) != std::string::npos) onPage.insert(key);
    // Bytes 3 and 4 of a page's header count its cells. When that count equals the track keys
    // found, none of the cells belongs to Currency, MasterVolume or PlayerName, so those three can
    // be expected to survive below.
    ASSERT_EQ(onPage.size(), BigEndian16(page, 3)) << "every cell of the page is one key";
    // The first byte becomes 0xA5, which is no valid page type, so SQLite cannot take the page for
    // a sound one.
    for (size_t i = 0; i < pageSize; ++i)
        bytes[damaged * pageSize + i] = static_cast<char>(0xA5 ^ i);
    WriteBytes(file, bytes);

    LogCapture log;
    auto store = KeyValueStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("Currency"), 4200);
    EXPECT_EQ(store->GetFloat("MasterVolume"), 0.25f);
    EXPECT_EQ(store->GetString("PlayerName"), "Ada");
    for (const auto& [key, value] : times) {
        if (onPage.count(key))
            EXPECT_FALSE(store->HasKey(key)) << key;
        else
            EXPECT_EQ(store->GetString(key), value) << key;
    }
    // Three single keys and 300 track times were stored. If the page held 40 of them, 3 + 300 - 40
    // = 263 must remain.
    EXPECT_EQ(store->Keys().size(), 3 + times.size() - onPage.size());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0].text,
                ::testing::HasSubstr("with the " + std::to_string(store->Keys().size()) +
                                     " keys that could still be read (lost: 1 damaged page)"));
    const auto aside = AsideFiles(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    // The file set aside must equal the damaged bytes, not a repaired form of them.
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
}

// Runs `check` in a child process that cannot write where the test can; as root, the child runs
// as nobody. Returns the child's exit code.
int RunUnprivileged(const std::function<int()>& check) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Root is not held back by permission bits, so it has to step down for the check to mean
        // anything. The group goes first, since after setuid the process may no longer change it.
        // Exit code 100 tells a failed switch from a failed check.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, as a failed fork does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StoreRecovery, AReadOnlyFolderShowsTheSavedProgressAndKeepsNoChanges) {
    TempDir dir;
    const fs::path file = dir / kStoreFileName;
    {
        auto store = KeyValueStore::Open(file);
        store->SetInt("Currency", 1500);
        store->SetInt("FalconUnlocked", 1);
    }
    const std::string before = ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder, nothing can be created or renamed in it, so neither
    // a log beside the store nor a move aside is possible.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // The child reports by number, 0 for success, because a test failure recorded in its own
    // memory would not reach the parent.
    const int result = RunUnprivileged([&] {
        LogCapture log;
        auto store = KeyValueStore::Open(file);
        if (store->IsPersistent()) return 1;
        if (store->GetInt("Currency") != 1500 || store->GetInt("FalconUnlocked") != 1) return 2;
        if (store->NotSavedReason().find(file.string()) == std::string::npos) return 3;
        if (!log.ContainsPart("the saved progress is shown, but changes will not be kept")) return 4;
        // The change must be visible in this session, while the comparison with the earlier bytes
        // below shows that it never reached the file.
        store->SetInt("Currency", 1600);
        return store->GetInt("Currency") == 1600 ? 0 : 5;
    });
    // Adds the owner's rights back, since files cannot be deleted from a folder without write
    // permission.
    fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(result, 0) << "check number that failed in the child";
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_THAT(AsideFiles(dir.Path()), IsEmpty());
}

}  // namespace
}  // namespace redline
