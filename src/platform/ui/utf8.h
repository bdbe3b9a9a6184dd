#pragma once
// UTF-8 text as code points, for text layout and editing. Malformed bytes decode as U+FFFD each
// (DecodeUtf8, from the font), so any byte string can be shown and edited without crashing.

#include <string>
#include <string_view>
#include <vector>

// DecodeUtf8 lives with the font's glyph lookup.
#include "platform/render/font.h"

namespace redline {

std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace redline
