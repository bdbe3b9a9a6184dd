/*
 * Orders a pass's draw items and folds equal neighbours into runs. The two batching entry points
 * share one template that sorts by a key and then scans once, so a batch is an index range into
 * the sorted vector and goes stale if the items are reordered afterwards. Transparent items are
 * sorted without batches, since their depth order decides how they blend.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shader.h"

namespace redline {
namespace {

auto BatchKey(const DrawItem& d) {
    return std::make_tuple(d.queue, d.shader->Index(), d.material->SortId(),
                           reinterpret_cast<uintptr_t>(d.mesh), d.subMesh, d.receiveShadows);
}

auto MeshKey(const DrawItem& d) {
    return std::make_pair(reinterpret_cast<uintptr_t>(d.mesh), d.subMesh);
}

template <class Key>
void Group(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches, Key key) {
    std::stable_sort(items.begin(), items.end(),
                     [&key](const DrawItem& a, const DrawItem& b) { return key(a) < key(b); });
    batches.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        // Keys A, A, B give batches {0, 2} and {2, 1}; a batch's first item stands for its key.
        if (!batches.empty() && key(items[batches.back().first]) == key(items[i]))
            ++batches.back().count;
        else
            batches.push_back({i, 1});
    }
}

}  // namespace

void SortIntoBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches) {
    Group(items, batches, BatchKey);
}

void SortIntoMeshBatches(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches) {
    Group(items, batches, MeshKey);
}

void SortBackToFront(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.sortingOrder < b.sortingOrder;
    });
}

}  // namespace redline
