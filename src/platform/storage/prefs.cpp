/*
 * Keeps one unguarded pointer to the current store, which the header's accessors reach through
 * Store().
 */
#include "platform/storage/prefs.h"

#include <memory>

#include "platform/base/log.h"

namespace redline {
namespace {

KeyValueStore* attached = nullptr;

}  // namespace

void Prefs::Attach(KeyValueStore* store) {
    attached = store;
}

KeyValueStore& Prefs::Store() {
    if (!attached) {
        // Survives a detach: after Attach(nullptr) the next Store() call attaches this same store
        // again, earlier values included.
        static std::unique_ptr<KeyValueStore> fallback;
        if (!fallback) {
            fallback = KeyValueStore::OpenInMemory();
            Log::Warning(
                "No saved-data store is attached; using one in memory, so progress will "
                "not be saved.");
        }
        attached = fallback.get();
    }
    return *attached;
}

}  // namespace redline
