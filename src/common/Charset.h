#pragma once

#include <string>
#include <string_view>

namespace rr {

// "WIN": server text (Windows-1252) to the interface's UTF-8, only the twelve Nordic and German
// letters are mapped; "OEM": Windows-1252 to code page 850 for label and line printers;
// "SERVER": unchanged. Any other target gives empty text.
std::string convertCharset(std::string_view text, std::string_view target);

} // namespace rr
