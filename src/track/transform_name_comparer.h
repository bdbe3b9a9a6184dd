#pragma once
// TransformNameComparer: orders transforms by their object names the way the platform's standard
// text comparison does: letters compare without regard to case first (a lower-case letter goes
// before its capital only when the names are otherwise equal), and digits are plain characters,
// not numbers, so "wp10" sorts before "wp9".

#include <string_view>

#include "platform/core/transform.h"

namespace redline {

class TransformNameComparer {
public:
    /// Negative when x's name sorts first, 0 when the names are equal, positive otherwise.
    static int Compare(const Transform& x, const Transform& y);
    static int CompareNames(std::string_view x, std::string_view y);

    bool operator()(const Transform* x, const Transform* y) const { return Compare(*x, *y) < 0; }
};

}  // namespace redline
