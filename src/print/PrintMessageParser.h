// Readers of the print messages the server pushes ("PRTLABEL  ", "PRINTPCL  ", "PRINTPCLLP",
// "PRINTFILE "). Every reader is safe on any byte string: fields past the end read empty, numbers
// that are no numbers read 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/TPrintPCLInfoRec.h"

namespace rr::print {

// A label job: one message carries it whole.
struct LabelMessage {
    std::string orderText; // "0000000000" when the message has no order field
    std::int64_t orderNumber = 0;
    std::string printerName;
    std::int32_t sixDigitValue = 0;
    std::string text32, text16, text50; // trimmed
    std::vector<std::string> chunks;    // the label data in pieces of 250 characters, as received
};
// isFile: "PRINTFILE " with "L" at position 11 (every field one position to the right).
LabelMessage parseLabelMessage(std::string_view commandText, bool isFile);

// An image block of a page start: name (16, trimmed), timestamp (14), file size (10).
struct ImageBlock {
    std::string name;
    std::string timestamp;
    std::int32_t size = 0;
};

// The start of a page job ("S"). header holds every field the message carries; the image file
// names, the fetch flags and the client id are the caller's.
struct PageStart {
    std::string orderText;
    std::int64_t orderNumber = 0;
    std::int64_t jobNumber = 0;
    char backgroundKind = ' '; // 'F' form image, 'Y' one background image, '2' two
    std::optional<ImageBlock> formImage, image1, image2;
    TPrintPCLInfoRec header;
    bool linesPerPageGiven = false; // the optional 3-digit field was there
};
PageStart parsePageStart(std::string_view commandText, bool isLinePrinter);

// Positions 11 (part), 16-25 (order) and 26-35 (job number) of a page job message.
struct PagePart {
    char part = ' ';
    std::string orderText;
    std::int64_t orderNumber = 0;
    std::int64_t jobNumber = 0;
};
PagePart parsePagePart(std::string_view commandText);

// The line list of a lines message ("N"): entries of a 3-digit length n and n characters, from
// position 41 (line printers) or 46 + the block length at 36-40; it ends at the first length that
// is no number or is negative.
std::vector<std::string> parseLineList(std::string_view commandText, bool isLinePrinter);

} // namespace rr::print
