#pragma once
// The player's currency balance and unlocks, kept in the saved preferences.

#include <cstdint>
#include <string_view>

namespace redline {

/// The currency store: the balance in memory, with "Currency" in the saved preferences as its
/// durable copy. Every change is saved at once.
class PlayerData {
public:
    /// The balance in memory.
    static int32_t currency;

    /// Reads the saved balance; on a first run (no "Currency" saved) resets all saved data.
    static void LoadCurrency();
    static void SaveCurrency();
    /// Adds `amount` (may be negative) to the saved balance, falling back to the one in memory
    /// when none is saved, and saves the result.
    static void AddCurrency(int amount);
    /// Subtracts `amount` only while the balance is at least 1 (callers check the price first);
    /// saves the balance either way.
    static void DeductCurrency(int amount);
    /// Deletes every saved key and every track's saved ghost, and starts again from a zero
    /// balance.
    static void ClearData();
    /// Marks `name` as unlocked (saves the integer 1 under it).
    static void Unlock(std::string_view name);
};

}  // namespace redline
