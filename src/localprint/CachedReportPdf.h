// A PDF file of every page of a cached report text file (the PDF icon of a report list row): the
// report is not shown, its file goes straight into a new PDF in the temporary folder.
//
// The text file: line 1 is the header record. Its field delimiter is "|", or the header's
// character 23 when characters 16 to 19 are "PRFX". Without such a header, a first line that has
// no delimiter makes the file's own delimiter (the one the viewer finds from line 2) the
// delimiter. A line with three delimiters becomes its carriage-control character (the one after
// the second delimiter, a blank when there is none between) and at most 199 characters after the
// third; any other line is used whole, its first character being the carriage control. Empty
// lines are passed over. Carriage control "1" starts a new page from the third counted line on.
// When the first non-empty line after the header contains "<html>", the report is marked up: that
// line is passed over and the tags are removed from every line.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/Color.h"

namespace rr::localprint {

class CachedReportPdf {
public:
    static constexpr std::size_t kMaxDelimitedText = 199;

    struct Options {
        char orientation = ' '; // "P" portrait, anything else landscape
        bool withBackground = false;
        Color stripeColor = rgb(216, 216, 216);
        // Removes the tags of a marked-up line; without it the plain removal of "<...>" is used.
        std::function<std::string(std::string_view)> stripTags;
        // Set from outside to stop; the PDF is then not written.
        const std::atomic<bool>* cancel = nullptr;
    };
    struct Result {
        int pages = 0;
        bool markedUp = false;
        bool cancelled = false;
    };

    // The free file name for the task's PDF in the folder: "<task>.pdf", else "<task>-1.pdf",
    // "<task>-2.pdf" ... Characters that would lead out of the folder ("/", "\", "?", "*" and
    // control characters) become "_". An empty path when the name gives no free file name (at most
    // ConfinedFolder::kMaxNameTries numbers are tried).
    static std::filesystem::path outputPath(const std::filesystem::path& folder, std::string_view taskName);

    // Writes the PDF. Throws std::runtime_error when the text file cannot be read or the PDF not
    // written.
    static Result write(const std::filesystem::path& textFile, const std::filesystem::path& pdfFile,
                        const Options& options);

    // A line of the file as carriage control and text, with the delimiter.
    static std::string recordText(std::string_view line, char delimiter);
    // The plain removal of tags: everything from "<" to the next ">".
    static std::string removeTags(std::string_view line);
};

} // namespace rr::localprint
