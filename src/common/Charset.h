#pragma once

#include <string>
#include <string_view>

namespace rr {

// "WIN": server text (Windows-1252) to the interface's UTF-8, only the twelve Nordic and German
// letters are mapped; "OEM": Windows-1252 to code page 850 for label and line printers;
// "SERVER": unchanged. Any other target gives empty text.
std::string convertCharset(std::string_view text, std::string_view target);

// The system code page form of a text of this machine (user name, computer name, what the user
// typed): UTF-8 to Windows-1252, one byte per character. Characters Windows-1252 cannot hold
// become "?"; a byte that is no part of a UTF-8 sequence is kept as it is (it is most likely
// Latin-1 already). Fields of such text are padded by bytes, not by UTF-8 characters.
std::string toWindows1252(std::string_view utf8);

} // namespace rr
