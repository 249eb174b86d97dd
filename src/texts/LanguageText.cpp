/*
 * Reads the language text file line by line and puts the texts of one language into the open
 * windows of a TextTable. parseLanguageLine sorts each line into header, element, skipped or bad
 * by fixed positions. applyLanguageText keeps the window of the last header as state for the lines
 * under it. languageBaseName and languageFileName build the file name from the program base name
 * and the text date.
 */
#include "texts/LanguageText.h"

#include <optional>

#include "common/Charset.h"
#include "common/ConversionError.h"
#include "common/Text.h"

namespace rr::texts {

namespace {

constexpr std::string_view kHeaderStart = "<!#-", kHeaderEnd = "-#!>";

bool digitsAt(std::string_view line, std::size_t pos, std::size_t count) {
    // A field that would run past the end counts as no digit field.
    if (pos + count > line.size()) return false;
    for (std::size_t i = pos; i < pos + count; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}

std::string_view cut(std::string_view line, std::size_t pos, std::size_t count) {
    // cut gives an empty view for a start at or past the end, where substr would throw for a start
    // past the size.
    if (pos >= line.size()) return {};
    return line.substr(pos, count);
}

} // namespace

std::string languageBaseName(std::string_view programBaseName) {
    std::string name(programBaseName);
    // "TEST" is removed before "DEV", so "PGMDEVTEST" becomes "PGMDEV" and then "PGM", while
    // "PGMTESTDEV" loses only "DEV" and keeps "PGMTEST".
    for (std::string_view suffix : {std::string_view("TEST"), std::string_view("DEV")})
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.resize(name.size() - suffix.size());
    return name;
}

std::string languageFileName(std::string_view programBaseName, std::string_view textDate) {
    return "langText-" + languageBaseName(programBaseName) + "-" + trim(textDate);
}

LanguageLine parseLanguageLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LanguageLine out;
    // Both markers are needed, so "<!#--#!>" with 8 characters is a header with an empty window
    // name.
    if (line.size() >= kHeaderStart.size() + kHeaderEnd.size() && line.substr(0, 4) == kHeaderStart &&
        line.substr(line.size() - 4) == kHeaderEnd) {
        out.kind = LanguageLine::Kind::Header;
        out.window = std::string(line.substr(4, line.size() - 8));
        return out;
    }
    // Lines of 10 characters or fewer, and lines that do not start with two digits, stay Skipped.
    if (line.size() <= 10 || !digitsAt(line, 0, 2)) return out;
    const std::size_t n = static_cast<std::size_t>((line[0] - '0') * 10 + (line[1] - '0'));
    // For n = 5, counted from 0: name at 2 to 6, index at 7 to 9, language at 10 to 14, length at
    // 15 to 18 and text from 19.
    const std::size_t indexAt = 2 + n, languageAt = indexAt + 3, lengthAt = languageAt + 5,
                      textAt = lengthAt + 4;
    // Without four length digits at their place the line is Skipped, not Bad.
    if (!digitsAt(line, lengthAt, 4)) return out;
    const std::string_view indexField = cut(line, indexAt, 3);
    try {
        out.index = static_cast<int>(toInt(indexField));
    } catch (const ConversionError&) {
        out.kind = LanguageLine::Kind::Bad;
        out.problem = "index \"" + escapeControls(indexField) + "\" is no number";
        return out;
    }
    out.kind = LanguageLine::Kind::Element;
    out.element = lowerAscii(cut(line, 2, n));
    out.language = trim(cut(line, languageAt, 5));
    // The four digits were checked above, so this conversion cannot fail.
    const std::size_t m = static_cast<std::size_t>(toInt(line.substr(lengthAt, 4)));
    out.text = convertCharset(cut(line, textAt, m), "WIN");
    return out;
}

AppliedTexts applyLanguageText(std::string_view content, std::string_view language, TextTable& table) {
    AppliedTexts applied;
    if (language.empty()) return applied;
    std::optional<std::size_t> window;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // A final "\n" ends the loop without an extra empty line, and a last line without "\n" is
    // still read.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = content.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        LanguageLine l = parseLanguageLine(line);
        switch (l.kind) {
        case LanguageLine::Kind::Header:
            // A header whose window the table does not find leaves window empty, so the lines up
            // to the next header are ignored, bad ones included.
            window = table.findWindow(l.window);
            break;
        case LanguageLine::Kind::Bad:
            // lineNumber counts from 1.
            if (window) applied.problems.push_back("line " + std::to_string(lineNumber) + ": " + l.problem);
            break;
        case LanguageLine::Kind::Element:
            if (window && l.language == language)
                if (auto change = table.setElementText(*window, l.element, l.index, std::move(l.text)))
                    applied.changes.push_back(std::move(*change));
            break;
        case LanguageLine::Kind::Skipped:
            break;
        }
    }
    return applied;
}

} // namespace rr::texts
