/*
 * Turns the table's text records into the maintenance window's two lists, one line per record in
 * the same order: a fixed-width display line or an insert statement built from quoted literals.
 */
#include "texts/TextStatements.h"

#include "common/MachineFacts.h"
#include "common/Text.h"

namespace rr::texts {

std::vector<std::string> showTextLines(const std::vector<TextRecord>& records) {
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const TextRecord& r : records)
        lines.push_back(padText(r.window, 40) + padText(r.element, 40) + zeroPad(r.index, 3) + " " + r.text);
    return lines;
}

std::string sqlLiteral(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // It's becomes 'It''s': the extra quote goes in before the quote it doubles.
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::vector<std::string> createSqlLines(const std::vector<TextRecord>& records) {
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const TextRecord& r : records)
        lines.push_back(std::string(kInsertStart) + sqlLiteral("doZadov") + "," + sqlLiteral(getProgName()) +
                        "," + sqlLiteral(r.window) + "," + sqlLiteral(r.element) + "," +
                        std::to_string(r.index) + "," + sqlLiteral("EN") + "," + sqlLiteral(r.text) + ");");
    return lines;
}

} // namespace rr::texts
