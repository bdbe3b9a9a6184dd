#pragma once
// The font every label falls back to when its own font cannot be had: fixed-width measures,
// so layout still works and nothing crashes.

#include "platform/ui/font_face.h"

namespace redline {

class BuiltinFont final : public FontFace {
public:
    static const BuiltinFont& Instance();

    float Ascent() const override { return 0.8f; }
    float Descent() const override { return -0.2f; }
    float LineGap() const override { return 0.15f; }
    /// Every character is 0.6 em wide; control characters take no room.
    float Advance(char32_t c) const override { return c < 0x20 ? 0.0f : 0.6f; }
};

}  // namespace redline
