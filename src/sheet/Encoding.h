// Character sets of the spreadsheet files: the task CSV is ISO-8859-1, the cached CSV and every
// workbook UTF-8. Server text reaches the cached CSV through the "WIN" conversion, which maps
// only twelve letters, so other bytes above 7F may stand there as they came; the writers make
// such text valid UTF-8 before a workbook gets it.
#pragma once

#include <string>
#include <string_view>

namespace rr::sheet {

// Every byte as the ISO-8859-1 character of that code.
std::string latin1ToUtf8(std::string_view text);
// UTF-8 characters up to U+00FF become their ISO-8859-1 byte, others "?"; a byte that is not part
// of a valid UTF-8 sequence is kept as it is (it came from the server that way).
std::string utf8ToLatin1(std::string_view text);
// Valid UTF-8 sequences stay; every other byte is read as ISO-8859-1. Control characters other
// than tab are dropped (no workbook format can hold them).
std::string validUtf8(std::string_view text);

} // namespace rr::sheet
