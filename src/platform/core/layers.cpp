/*
 * Keeps one process-wide table of layer names and a collision matrix stored as one bit mask per
 * layer. The table is filled with defaults on first use and reached through Get. SetLayersCollide
 * writes both halves of a pair, so the matrix stays symmetric, and like Reset it advances version_
 * to tell holders of a mask to read it again. LoadSettings applies names before ignored pairs,
 * because pairs are looked up by name and may use a layer named in the same file.
 */
#include "platform/core/layers.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"

namespace redline {

namespace {

template <class State>
State Defaults() {
    State s;
    s.names[0] = "Default";
    s.names[1] = "TransparentFX";
    s.names[2] = "Ignore Raycast";
    s.names[4] = "Water";
    s.names[5] = "UI";
    s.names[LayerTable::kIgnoreCollision] = "IgnoreCollision";
    s.collide.fill(0xffffffffu);
    return s;
}

}  // namespace

LayerTable::State& LayerTable::Get() {
    static State state = Defaults<State>();
    return state;
}

void LayerTable::Reset() {
    Get() = Defaults<State>();
    ++version_;
}

int LayerTable::NameToLayer(std::string_view name) {
    const State& s = Get();
    // The lowest index wins when two layers share a name. Unnamed slots are skipped, so an empty
    // name gives -1 instead of the first unnamed layer.
    for (int i = 0; i < kCount; ++i)
        if (!s.names[i].empty() && s.names[i] == name) return i;
    return -1;
}

std::string_view LayerTable::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    // The view refers to the table's own string, so it holds only until this layer is renamed or
    // the table is reset.
    return Get().names[layer];
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Get().names[layer] = std::move(name);
}

uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

bool LayerTable::LayersCollide(int a, int b) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (Get().collide[a] >> b) & 1u;
}

void LayerTable::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    State& s = Get();
    // Advances even when the pair already had this setting; the cost is one needless reread of a
    // mask.
    ++version_;
    if (collide) {
        // For a = 4 and b = 8, bit 8 is set in row 4 and bit 4 in row 8. When a equals b, both
        // lines touch the same bit.
        s.collide[a] |= 1u << b;
        s.collide[b] |= 1u << a;
    } else {
        s.collide[a] &= ~(1u << b);
        s.collide[b] &= ~(1u << a);
    }
}

uint32_t LayerTable::CollisionMask(int layer) {
    return layer >= 0 && layer < kCount ? Get().collide[layer] : 0;
}

bool LayerTable::LoadSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, malformed text comes back as a discarded value and ends in the
    // logged failure below, before the table is touched.
    nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
    if (!in || data.is_discarded() || !data.is_object()) {
        Log::Error(file.string() + ": cannot read the layer settings");
        return false;
    }
    if (auto names = data.find("names"); names != data.end() && names->is_object()) {
        for (auto it = names->begin(); it != names->end(); ++it) {
            int layer = -1;
            // A key that is not a number, or is too large for an int, throws here; layer then
            // stays -1 and the range check rejects the entry.
            try {
                layer = std::stoi(it.key());
            } catch (...) {
            }
            if (layer < 0 || layer >= kCount || !it->is_string()) {
                Log::Error(file.string() + ": names: bad layer entry \"" + it.key() + "\"");
                continue;
            }
            SetName(layer, it->get<std::string>());
        }
    }
    if (auto ignore = data.find("ignore"); ignore != data.end() && ignore->is_array()) {
        for (const auto& pair : *ignore) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                Log::Error(file.string() + ": ignore: expected [\"layer\", \"layer\"]");
                continue;
            }
            const int a = NameToLayer(pair[0].get<std::string>());
            const int b = NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                Log::Error(file.string() + ": ignore: unknown layer in " + pair.dump());
                continue;
            }
            SetLayersCollide(a, b, false);
        }
    }
    // Also reached when single entries were rejected: those are logged and skipped while the rest
    // apply.
    return true;
}

}  // namespace redline
