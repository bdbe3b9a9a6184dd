#pragma once
// Enumerations whose value names are known at run time: scene files name them, the saved store
// keeps them as text.
//
//   REDLINE_ENUM(RaceType, Circuit, LapKnockout, TimeTrial)      // at namespace scope
//   REDLINE_NESTED_ENUM(AnimSetupType, Intro, Loop, Outro)       // inside a class
//   REDLINE_ENUM(SpeedUnit, MPH = 0, KPH = 1)                    // explicit values
//
//   EnumName(RaceType::TimeTrial) == "TimeTrial"; ParseEnum<RaceType>("Circuit") -> Circuit

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace redline {

struct EnumEntry {
    std::string_view name;
    int64_t value;
};

/// Parses "A, B = 3, C" into names and values (C is then 4).
std::vector<EnumEntry> ParseEnumDeclaration(std::string_view text);

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { RedlineEnumText(e) } -> std::convertible_to<std::string_view>;
};

template <NamedEnum E>
std::span<const EnumEntry> EnumEntries() {
    static const std::vector<EnumEntry> entries = ParseEnumDeclaration(RedlineEnumText(E{}));
    return entries;
}

/// The value's name, or an empty text for a value outside the enumeration.
template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const EnumEntry& e : EnumEntries<E>())
        if (e.value == static_cast<int64_t>(value)) return e.name;
    return {};
}

/// The value named exactly `name`, if there is one.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view name) {
    for (const EnumEntry& e : EnumEntries<E>())
        if (e.name == name) return static_cast<E>(e.value);
    return std::nullopt;
}

}  // namespace redline

#define REDLINE_ENUM(Name, ...)                                                    \
    enum class Name { __VA_ARGS__ };                                               \
    constexpr std::string_view RedlineEnumText(Name) { return #__VA_ARGS__; }

#define REDLINE_NESTED_ENUM(Name, ...)                                             \
    enum class Name { __VA_ARGS__ };                                               \
    friend constexpr std::string_view RedlineEnumText(Name) { return #__VA_ARGS__; }
