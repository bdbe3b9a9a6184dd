/*
 * Ranks two names in three passes, first by case-folded characters, then by length, then by case,
 * so two names tie just when they are identical.
 */
#include "track/transform_name_comparer.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace redline {
namespace {

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

int TransformNameComparer::CompareNames(std::string_view x, std::string_view y) {
    const size_t n = std::min(x.size(), y.size());
    for (size_t k = 0; k < n; ++k) {
        // Comparing as unsigned bytes puts non-ASCII bytes after all ASCII ones; a signed char
        // could make them negative and sort them first.
        const unsigned char a = static_cast<unsigned char>(Fold(x[k]));
        const unsigned char b = static_cast<unsigned char>(Fold(y[k]));
        if (a != b) return a < b ? -1 : 1;
    }
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // Equal but for case: the first lower-case letter against a capital decides.
    for (size_t k = 0; k < n; ++k)
        if (x[k] != y[k]) return IsUpper(x[k]) ? 1 : -1;
    return 0;
}

int TransformNameComparer::Compare(const Transform& x, const Transform& y) {
    return CompareNames(x.GetGameObject().Name(), y.GetGameObject().Name());
}

}  // namespace redline
