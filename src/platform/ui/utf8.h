#pragma once
// UTF-8 text as code points, for text layout and editing. Malformed bytes decode as U+FFFD each,
// so any byte string can be shown and edited without crashing.

#include <string>
#include <string_view>
#include <vector>

namespace redline {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace redline
