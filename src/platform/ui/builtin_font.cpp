/*
 * Keeps one shared fallback font, built on first use.
 */
#include "platform/ui/builtin_font.h"

namespace redline {

const BuiltinFont& BuiltinFont::Instance() {
    static const BuiltinFont font;
    return font;
}

}  // namespace redline
