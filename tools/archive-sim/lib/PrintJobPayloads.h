// The print jobs the simulated print server pushes, built field by field: label jobs
// ("PRTLABEL  ", "PRINTFILE L"), and the start, lines and end messages of page jobs ("PRINTPCL  ",
// "PRINTPCLLP", "PRINTFILE "). Texts are Windows-1252 bytes; every builder gives the command text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

struct SimLabelJob {
    enum class Variant { Normal, NoOrder, File };
    Variant variant = Variant::Normal;
    std::uint64_t order = 0;
    std::string printer;
    std::uint32_t sixDigit = 0;
    std::string text32, text16, text50;
    std::string data; // label-printer data, as it goes to the printer (without the added "^XZ")
};
std::string labelMessage(const SimLabelJob& job);

struct SimImageBlock {
    std::string name;      // up to 16 characters
    std::string timestamp; // 14 characters, "yyyymmddhhnnss"
    std::uint64_t size = 0;
};

// The start of a page job. word is "PRINTPCL  ", "PRINTPCLLP" or "PRINTFILE ".
struct SimPageJob {
    std::string word = "PRINTPCL  ";
    std::uint64_t order = 0;
    std::uint64_t jobNumber = 0;
    char backgroundKind = 'N'; // 'F' form image, 'Y' one background image, '2' two, other: none
    char orientation = 'P';
    bool markup = false;
    char lineOption = ' '; // line printers: '1' form feed at new pages, '2' at the end, '3' both
    bool rst = false;      // the optional "RST" before the printer name
    std::string printer;
    std::string font = "Arial";
    int fontSize = 10, topMargin = 0, leftMargin = 0, imageTop = 0, imageLeft = 0, imageWidth = 0,
        imageHeight = 0;
    char bold = 'N';
    int lineHeight = 0;
    std::optional<SimImageBlock> image1, image2; // form image: image1 with kind 'F'
    std::uint32_t sixDigit = 0;
    std::string text32, text16, text50;
    std::optional<int> linesPerPage; // the optional 3-digit field
};
std::string pageStartMessage(const SimPageJob& job);
// Lines messages: as many as needed so that no message grows beyond maxLines lines.
std::vector<std::string> pageLinesMessages(const SimPageJob& job, const std::vector<std::string>& lines,
                                           std::size_t maxLines = 100);
// One lines message; skipBlock is the block of graphical jobs that the client skips.
std::string pageLinesMessage(const SimPageJob& job, const std::vector<std::string>& lines,
                             std::string_view skipBlock = {});
std::string pageEndMessage(const SimPageJob& job);

} // namespace rr::sim
