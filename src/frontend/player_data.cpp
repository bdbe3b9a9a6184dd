#include "frontend/player_data.h"

#include <algorithm>
#include <limits>

#include "platform/base/log.h"
#include "platform/storage/prefs.h"

namespace redline {
namespace {

constexpr std::string_view kCurrencyKey = "Currency";

// A balance clamps at the ends of its range instead of wrapping: one reward too many would
// otherwise turn the richest player's balance hugely negative, and saved at once, for good.
int32_t SaturatingAdd(int32_t balance, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(balance) + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t PlayerData::currency = 0;

void PlayerData::LoadCurrency() {
    if (!Prefs::HasKey(kCurrencyKey)) {
        ClearData();
        return;
    }
    currency = Prefs::GetInt(kCurrencyKey);
}

void PlayerData::SaveCurrency() {
    Prefs::SetInt(kCurrencyKey, currency);
}

void PlayerData::AddCurrency(int amount) {
    currency = SaturatingAdd(Prefs::GetInt(kCurrencyKey, currency), amount);
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    if (currency >= 1) currency = SaturatingAdd(currency, -static_cast<int64_t>(amount));
    SaveCurrency();
}

void PlayerData::ClearData() {
    Prefs::DeleteAll();
    currency = 0;
    SaveCurrency();
    Log::Info("Player data has been reset.");
}

void PlayerData::Unlock(std::string_view name) {
    Prefs::SetInt(name, 1);
}

}  // namespace redline
