// Writes must outlast the process: a kill right after a write returns, and a disk that fills up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_store.h"
#include "support/temp_dir.h"

namespace redline {
namespace {

using test::TempDir;

// A pipe may hand over fewer bytes than asked for, so this reads on until the whole index is in.
// End of file or an error gives false, and the caller then ignores the index.
bool ReadIndex(int fd, int32_t& index) {
    char* out = reinterpret_cast<char*>(&index);
    size_t got = 0;
    while (got < sizeof index) {
        const ssize_t n = read(fd, out + got, sizeof index - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Sends an index only after SetInt for it has returned, so whatever the parent reads stands for a
// finished write. It leaves only through _exit or a kill, so the store's destructor never gets to
// tidy up.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int ackFd) {
    Log::SetQuiet(true);
    auto store = KeyValueStore::Open(file);
    if (!store->IsPersistent()) _exit(2);
    for (int32_t i = 0;; ++i) {
        store->SetInt("k" + std::to_string(i), i);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

TEST(StoreDurability, TheStoreRunsWithAWriteAheadLogAndFullSync) {
    TempDir dir;
    const auto store = KeyValueStore::Open(dir / "prefs.sqlite3");
    ASSERT_TRUE(store->IsPersistent());
    const KeyValueStore::Durability d = store->ReadDurability();
    EXPECT_EQ(d.journalMode, "wal");
    EXPECT_EQ(d.synchronous, 2) << "synchronous must be FULL";

    // Reopened, the settings hold again (the journal mode lives in the file, the sync level in
    // the connection).
    const auto again = KeyValueStore::Open(dir / "prefs.sqlite3");
    EXPECT_EQ(again->ReadDurability().journalMode, "wal");
    EXPECT_EQ(again->ReadDurability().synchronous, 2);
}

TEST(StoreDurability, EveryAcknowledgedWriteSurvivesAKill) {
    constexpr int32_t kAcknowledgementsBeforeKill = 300;
    TempDir dir;
    const auto file = dir / kStoreFileName;
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ack[0]);
        WriteUntilKilled(file, ack[1]);
    }
    // The parent's copy of the write end has to go: while it is open, the draining loop below
    // would wait forever instead of seeing end of file once the child is dead.
    close(ack[1]);

    int32_t acknowledged = -1;
    int32_t index = 0;
    bool inOrder = true;
    // Starting from -1, the first index expected is 0 and each later one is one higher; a gap or a
    // repeat clears inOrder for good.
    auto takeAcknowledgement = [&] {
        if (!ReadIndex(ack[0], index)) return false;
        inOrder = inOrder && index == acknowledged + 1;
        acknowledged = index;
        return true;
    };
    // Stops once index 299, the 300th, has arrived, or earlier if the child exits and closes the
    // pipe.
    while (acknowledged + 1 < kAcknowledgementsBeforeKill && takeAcknowledgement()) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Acknowledgements still in the pipe were given before the kill as well.
    while (takeAcknowledgement()) {
    }
    close(ack[0]);
    // An exit code of 2 or 3 here means that the child had no persistent store or could not write
    // to the pipe.
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer stopped by itself, exit status " << WEXITSTATUS(status);
    ASSERT_GE(acknowledged + 1, kAcknowledgementsBeforeKill);
    EXPECT_TRUE(inOrder);

    auto store = KeyValueStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    std::vector<int32_t> lost;
    // The fallback of -1 equals no index, so a missing key counts as lost just like a wrong value.
    // A write finished but not yet acknowledged at the kill is left out of the check.
    for (int32_t i = 0; i <= acknowledged; ++i)
        if (store->GetInt("k" + std::to_string(i), -1) != i) lost.push_back(i);
    EXPECT_THAT(lost, ::testing::IsEmpty()) << "of " << acknowledged + 1 << " acknowledged writes";
}

/// Runs in a child process whose file size limit stands in for a full disk. Returns 0 when the
/// store behaved, otherwise the number of the check that failed.
int FillTheDisk(const std::filesystem::path& file) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing
    Log::SetQuiet(true);
    auto store = KeyValueStore::Open(file);
    LogCapture log;
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit full = normal;
    // Only the soft limit is lowered, so the process may raise it again later. A hundred values of
    // 16 KiB come to 1600 KiB, far more than a file of 256 KiB can take, so the loop must meet a
    // failure.
    full.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &full);

    const std::string big(16 * 1024, 'x');
    int failedAt = -1;
    for (int i = 0; i < 100 && failedAt < 0; ++i) {
        store->SetString("big" + std::to_string(i), big);
        // SetString's result is not looked at; a failed write shows by its key being absent.
        if (!store->HasKey("big" + std::to_string(i))) failedAt = i;
    }
    if (failedAt < 0) return 1;
    for (int i = 0; i < 3; ++i) store->SetString("more" + std::to_string(i), big);
    // The three writes after the first failure must add no error line, so the count stays at one,
    // and that line names the first key that failed.
    int errors = 0;
    for (const auto& line : log.Lines()) errors += line.level == LogLevel::Error ? 1 : 0;
    if (errors != 1) return 2;
    if (!log.ContainsPart("\"big" + std::to_string(failedAt) + "\"")) return 3;
    if (store->HasKey("more0") || store->HasKey("more2")) return 4;
    // Values stored before the failure, by the parent or by this process, must still be readable.
    if (store->GetString("before") != "kept" || !store->HasKey("big0")) return 5;

    // With room again, the same open store has to accept writes without being reopened.
    setrlimit(RLIMIT_FSIZE, &normal);
    store->SetString("after", "saved");
    return store->GetString("after") == "saved" ? 0 : 6;
}

TEST(StoreDurability, AFailedWriteIsLoggedOnceAndNeverReadsAsStored) {
    TempDir dir;
    const auto file = dir / kStoreFileName;
    // The temporary store closes at the end of this statement, so no open SQLite connection is
    // carried across the fork.
    KeyValueStore::Open(file)->SetString("before", "kept");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit keeps the child from running the parent's cleanup, such as the destructor of the
    // shared folder's TempDir.
    if (child == 0) _exit(FillTheDisk(file));
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check number that failed in the child";

    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetString("before"), "kept");
    EXPECT_EQ(store->GetString("after"), "saved");
    EXPECT_FALSE(store->HasKey("more0"));
}

}  // namespace
}  // namespace redline
