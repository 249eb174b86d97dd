/*
 * Reads the language and company texts from two TSV files and builds their wire forms: the
 * language file grouped by window, and one SETCOMPTXT message per window of a company. Each row
 * whose fields would not fit the wire layout is dropped and reported in problems. Text is
 * converted to Windows-1252 before any length is measured, because every length on the wire counts
 * bytes.
 */
#include "SimTexts.h"

#include <algorithm>

#include "SimTsv.h"
#include "WireText.h"
#include "common/Text.h"

namespace rr::sim {

namespace {

// A field with its length in front, the length as `digits` digits; Windows-1252 bytes.
std::string counted(std::string_view utf8, std::size_t digits) {
    // The length is taken after conversion, so a character that is two UTF-8 bytes counts once;
    // e.g. element "Ø" with 2 digits becomes "01" followed by one byte.
    const std::string bytes = utf8ToCp1252(utf8);
    return zeroFill(bytes.size(), digits) + bytes;
}

bool validIndex(const std::string& text, int max, int& index) {
    // Only all-digit text gets this far, so a sign or a blank rejects the row; if toIntOr falls
    // back to -1, the range test rejects that too.
    if (text.empty() || !isDigits(text)) return false;
    index = static_cast<int>(toIntOr(text, -1));
    return index >= 0 && index <= max;
}

} // namespace

SimTexts SimTexts::load(const std::filesystem::path& folder, std::vector<std::string>& problems) {
    SimTexts t;
    SimTsv language;
    // A file that cannot be read leaves its kind of text empty and adds no problem.
    if (language.read(folder / "texts.tsv")) {
        for (const auto& row : language.rows()) {
            SimLanguageText l{language.get(row, "window"), language.get(row, "element"), 0,
                              language.get(row, "language"), language.get(row, "text")};
            // The limits match the widths in languageFile: element length in 2 digits, index in 3,
            // language padded to 5 bytes, and text length in 4 digits counted in Windows-1252
            // bytes.
            if (l.window.empty() || l.element.size() < 1 || l.element.size() > 99 || l.language.size() > 5 ||
                !validIndex(language.get(row, "index"), 999, l.index) || utf8ToCp1252(l.text).size() > 9999) {
                problems.push_back(language.where(row) +
                                   "needs window, element (1-99), index (0-999), language and text; skipped");
                continue;
            }
            t.language.push_back(std::move(l));
        }
    }
    SimTsv company;
    if (company.read(folder / "companytexts.tsv")) {
        for (const auto& row : company.rows()) {
            SimCompanyText c{company.get(row, "company"), company.get(row, "window"),
                             company.get(row, "element"), 0, company.get(row, "text")};
            // These limits match companyMessage: window padded to 32 bytes, index in 2 digits,
            // element length in 2 and text length in 4.
            if (c.company.size() != 3 || c.window.empty() || c.window.size() > 32 || c.element.empty() ||
                c.element.size() > 99 || !validIndex(company.get(row, "index"), 99, c.index) ||
                utf8ToCp1252(c.text).size() > 9999) {
                problems.push_back(company.where(row) +
                                   "needs company (3), window (1-32), element (1-99), index (0-99) and text; "
                                   "skipped");
                continue;
            }
            t.company.push_back(std::move(c));
        }
    }
    return t;
}

std::string SimTexts::languageFileName(std::string_view textDate) {
    return "langText-riroridi-" + std::string(textDate);
}

std::string SimTexts::languageFile() const {
    std::vector<std::string> windows;
    for (const auto& l : language)
        if (std::find(windows.begin(), windows.end(), l.window) == windows.end()) windows.push_back(l.window);
    std::string out;
    for (const auto& w : windows) {
        out += "<!#-" + utf8ToCp1252(w) + "-#!>\r\n";
        // Example: element "title", index 7, language "EN" and text "Report" give "05title",
        // "007", "EN" padded to 5 bytes, then "0006Report".
        for (const auto& l : language)
            if (l.window == w)
                out += counted(l.element, 2) + zeroFill(static_cast<std::uint64_t>(l.index), 3) +
                       padBytes(l.language, 5) + counted(l.text, 4) + "\r\n";
    }
    return out;
}

std::vector<std::string> SimTexts::companyMessages(std::string_view companyNumber) const {
    std::vector<std::string> windows;
    // Only windows of the given company are gathered, so an unknown company number gives an empty
    // vector.
    for (const auto& c : company)
        if (c.company == companyNumber &&
            std::find(windows.begin(), windows.end(), c.window) == windows.end())
            windows.push_back(c.window);
    std::vector<std::string> out;
    for (const auto& w : windows) {
        std::vector<SimCompanyText> texts;
        for (const auto& c : company)
            if (c.company == companyNumber && c.window == w) texts.push_back(c);
        out.push_back(companyMessage(w, texts));
    }
    return out;
}

std::string SimTexts::companyMessage(std::string_view window, const std::vector<SimCompanyText>& texts) {
    // Header: the command word in 10 bytes, the window in 32 bytes and the number of texts in 4
    // digits, then each text as a 2-digit index, a counted element and a counted text.
    std::string out =
        padBytes("SETCOMPTXT", 10) + padBytes(utf8ToCp1252(window), 32) + zeroFill(texts.size(), 4);
    for (const auto& t : texts)
        out += zeroFill(static_cast<std::uint64_t>(t.index), 2) + counted(t.element, 2) + counted(t.text, 4);
    return out;
}

} // namespace rr::sim
