/*
 * Builds the ad catalogue from a JSON file, laid over built-in defaults. Load walks the networks
 * and their ad kinds by name, and small readers check each value and throw on a bad one. Load
 * turns those exceptions into an error text and hands back the built-in catalogue, so a half-read
 * file is never used. LoadDefault logs that text as a warning.
 */
#include "platform/adnet/ad_catalogue.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/data/asset.h"

namespace redline::adnet {
namespace {

// Both tables are indexed by enum value and also serve as the JSON keys, so their order must
// follow NetworkId and AdKind.
constexpr const char* kNetworkNames[kNetworkCount] = {"A", "B", "C"};
constexpr const char* kKindNames[kAdKindCount] = {"interstitial", "rewarded", "banner", "splash"};

float Unit(const nlohmann::json& j, const char* key, float fallback, const std::string& where) {
    const float v = j.value(key, fallback);
    // Written as a negation so that NaN, which fails both comparisons, is rejected too.
    if (!(v >= 0 && v <= 1))
        throw std::runtime_error(where + "." + key + " must lie between 0 and 1");
    return v;
}

float Seconds(const nlohmann::json& j, const char* key, float fallback, const std::string& where,
              bool allowNegative = false) {
    const float v = j.value(key, fallback);
    // Only NaN differs from itself, so the first test catches it even where negatives are allowed.
    if (!(v == v) || (!allowNegative && v < 0))
        throw std::runtime_error(where + "." + key + " must be a number of seconds, 0 or more");
    return v;
}

AdKindSettings ReadKind(const nlohmann::json& j, const std::string& where) {
    // Fields absent from the JSON keep the defaults of AdKindSettings.
    AdKindSettings s;
    s.loadDelay = Seconds(j, "loadDelay", s.loadDelay, where);
    s.fillRate = Unit(j, "fillRate", s.fillRate, where);
    s.failureRate = Unit(j, "failureRate", s.failureRate, where);
    s.duration = Seconds(j, "duration", s.duration, where);
    s.rewardAfter = Seconds(j, "rewardAfter", s.rewardAfter, where);
    // Negative is legal here: it means no close control until the ad has played.
    s.skipAfter = Seconds(j, "skipAfter", s.skipAfter, where, true);
    return s;
}

Color ReadColour(const nlohmann::json& j) {
    if (!j.is_array() || j.size() < 3) throw std::runtime_error("a colour is [r, g, b] in 0..1");
    return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

}  // namespace

const char* NetworkName(NetworkId network) { return kNetworkNames[static_cast<int>(network)]; }
const char* AdKindName(AdKind kind) { return kKindNames[static_cast<int>(kind)]; }

AdCatalogue AdCatalogue::BuiltIn() {
    AdCatalogue c;
    // Only the card is set; the timings and rates stay at their struct defaults.
    c.creatives.push_back({"Redline", "Ride faster.", Color(0.8f, 0.1f, 0.1f)});
    return c;
}

AdCatalogue AdCatalogue::Load(const std::filesystem::path& file, std::string& error) {
    AdCatalogue c = BuiltIn();
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return c;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        const nlohmann::json& networks = j.at("networks");
        for (int n = 0; n < kNetworkCount; ++n) {
            if (!networks.contains(kNetworkNames[n])) continue;
            const nlohmann::json& net = networks.at(kNetworkNames[n]);
            for (int k = 0; k < kAdKindCount; ++k)
                if (net.contains(kKindNames[k]))
                    c.settings[n][k] = ReadKind(net.at(kKindNames[k]),
                                                std::string("networks.") + kNetworkNames[n] + "." +
                                                    kKindNames[k]);
        }
        if (j.contains("creatives")) {
            // Cards in the file replace the built-in one instead of joining it.
            c.creatives.clear();
            for (const auto& e : j.at("creatives"))
                c.creatives.push_back({e.at("title").get<std::string>(),
                                       e.value("tagline", std::string()),
                                       ReadColour(e.at("colour"))});
        }
        // An empty list in the file gets the built-in card back, so a loaded catalogue has at
        // least one.
        if (c.creatives.empty()) c.creatives = BuiltIn().creatives;
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return BuiltIn();
    }
    return c;
}

AdCatalogue AdCatalogue::LoadDefault() {
    std::string error;
    AdCatalogue c = Load(ResourceDirectory() / "ads.json", error);
    // Load writes the text only on failure, so an empty string means success.
    if (!error.empty()) Log::Warning("Ad catalogue: " + error + "; using the built-in one");
    return c;
}

}  // namespace redline::adnet
