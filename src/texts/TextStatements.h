// The maintenance window's lists of the running client's texts: "show text" (window name and
// element name padded to 40 characters each, the index in 3 digits, a blank, the text) and
// "create sql" (one statement per text that fills the server's text table, in English).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "texts/TextTable.h"

namespace rr::texts {

std::vector<std::string> showTextLines(const std::vector<TextRecord>& records);

// The beginning every statement shares.
inline constexpr std::string_view kInsertStart =
    "insert ignore into zttext "
    "(zttext.system,zttext.program,zttext.component,zttext.element,zttext.index,zttext.language,zttext.text) "
    "values(";
// An SQL string literal: the text in single quotes, every single quote inside it doubled. A line
// break or any other byte stays as it is inside the quotes.
std::string sqlLiteral(std::string_view text);
// One statement per record: system "doZadov", the program name, window, element, the index as a
// number, the language "EN" and the text. Everything but the index is a literal.
std::vector<std::string> createSqlLines(const std::vector<TextRecord>& records);

} // namespace rr::texts
