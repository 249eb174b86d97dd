// The language text file: for every window, the texts of its elements in each interface language,
// in the server character set. A header line "<!#-" + window name + "-#!>" starts the lines of a
// window; an element line holds, with no separator: name length n (2 digits), element name (n),
// index (3 digits), language (5, padded with blanks), text length m (4 digits), text (m); anything
// after the text is ignored. The file is "langText-" + name + "-" + text date in the cache folder,
// where name is the program base name with a final "TEST", then a final "DEV", removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "texts/TextTable.h"

namespace rr::texts {

// The program base name the language file is named after.
std::string languageBaseName(std::string_view programBaseName);
std::string languageFileName(std::string_view programBaseName, std::string_view textDate);

struct LanguageLine {
    enum class Kind {
        Header,  // window holds the window name
        Element, // element (lower case), index, language (trimmed), text (the interface's UTF-8)
        Skipped, // 10 characters or fewer, no length digits: not an element line
        Bad,     // the index is no number: problem says so
    };
    Kind kind = Kind::Skipped;
    std::string window;
    std::string element;
    int index = 0;
    std::string language;
    std::string text;
    std::string problem;
};
// One line (a final carriage return is no part of it). A length that points beyond the end of the
// line gives a shorter text.
LanguageLine parseLanguageLine(std::string_view line);

struct AppliedTexts {
    std::vector<TextChange> changes;
    std::vector<std::string> problems; // lines passed over because a number field was no number
};
// Applies the element lines of `language` (compared exactly) to the windows of the table that the
// headers name; lines under a header of a window that is not open count for nothing. An empty
// language applies nothing.
AppliedTexts applyLanguageText(std::string_view content, std::string_view language, TextTable& table);

} // namespace rr::texts
