#pragma once
// The named layer table (32 layers) and which layers collide with which. Project-wide settings:
// the defaults below, then resources/layers.json when the app loads it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace redline {

class LayerTable {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreCollision = 8;

    /// The layer's index, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name; empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    static void SetName(int layer, std::string name);
    /// A bit mask with the named layers set (unknown names are left out).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);

    static bool LayersCollide(int a, int b);
    static void SetLayersCollide(int a, int b, bool collide);
    /// Bit i set: `layer` collides with layer i.
    static uint32_t CollisionMask(int layer);
    /// Counts the changes to which layers collide: a mask read at one version holds until the next.
    static uint64_t Version() { return version_; }

    /// Back to the built-in defaults: "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2),
    /// "Water" (4), "UI" (5), "IgnoreCollision" (8); every layer collides with every layer.
    static void Reset();
    /// Applies {"names": {"9": "Track"}, "ignore": [["A", "B"], ...]}; false with a log line naming
    /// the file when it cannot be read.
    static bool LoadSettings(const std::filesystem::path& file);

private:
    struct State {
        std::array<std::string, kCount> names;
        std::array<uint32_t, kCount> collide;
    };
    static State& Get();
    static inline uint64_t version_ = 0;
};

}  // namespace redline
