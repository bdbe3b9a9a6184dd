// Cost of the saved-data store. A file-backed write commits and syncs to disk (synchronous=FULL),
// so its cost is mostly the fsync of the device under the temporary folder; the in-memory write
// shows what the store itself costs.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_store.h"

namespace redline {
namespace {

class StoreFolder {
public:
    StoreFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("redline-storage-bench-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        Log::SetQuiet(true);
        store = KeyValueStore::Open(path_ / kStoreFileName);
    }
    ~StoreFolder() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    std::unique_ptr<KeyValueStore> store;

private:
    std::filesystem::path path_;
};

void BM_SetIntFile(benchmark::State& state) {
    StoreFolder folder;
    int32_t i = 0;
    for (auto _ : state) folder.store->SetInt("Currency", i++);
}
BENCHMARK(BM_SetIntFile)->Unit(benchmark::kMicrosecond);

void BM_SetIntMemory(benchmark::State& state) {
    auto store = KeyValueStore::OpenInMemory();
    int32_t i = 0;
    for (auto _ : state) store->SetInt("Currency", i++);
}
BENCHMARK(BM_SetIntMemory)->Unit(benchmark::kMicrosecond);

void BM_SetStringFile(benchmark::State& state) {
    StoreFolder folder;
    // Two texts in turn: SQLite skips rewriting a row whose bytes do not change.
    const std::string names[] = {"Player " + std::string(24, 'x'),
                                 "Player " + std::string(24, 'y')};
    int i = 0;
    for (auto _ : state) folder.store->SetString("PlayerName", names[i++ & 1]);
}
BENCHMARK(BM_SetStringFile)->Unit(benchmark::kMicrosecond);

// A menu load reads a few dozen keys from a store of about this size.
void BM_GetIntFile(benchmark::State& state) {
    StoreFolder folder;
    for (int i = 0; i < 50; ++i) folder.store->SetInt("Item" + std::to_string(i) + "Unlocked", 1);
    int i = 0;
    const std::string keys[] = {"Item7Unlocked", "Item31Unlocked", "Missing"};
    for (auto _ : state) benchmark::DoNotOptimize(folder.store->GetInt(keys[i++ % 3]));
}
BENCHMARK(BM_GetIntFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();
