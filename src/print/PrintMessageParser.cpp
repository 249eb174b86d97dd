/*
 * Parses the fixed-column command text of print frames into label messages, page parts, page
 * starts and line lists. Positions are 1-based, as the label data's substr(dataStart - 1) shows,
 * and a number field that holds no integer becomes 0. Fields of variable length are preceded by a
 * three-digit length, so each later position is found by adding that length while the parse moves
 * on.
 */
#include "print/PrintMessageParser.h"

#include "common/Text.h"

namespace rr::print {

namespace {

std::string field(std::string_view text, std::size_t position, std::size_t length, bool trimIt = true) {
    return takeField(text, position, length, trimIt);
}

// A number field: 0 when it holds no integer.
std::int64_t number(std::string_view text, std::size_t position, std::size_t length) {
    return toIntOr(field(text, position, length), 0);
}

std::int32_t number32(std::string_view text, std::size_t position, std::size_t length) {
    const std::int64_t v = number(text, position, length);
    // Values beyond 32 bits become 0 instead of being truncated.
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    return static_cast<std::int32_t>(v);
}

// A length field: never negative.
std::size_t length3(std::string_view text, std::size_t position) {
    const std::int64_t v = number(text, position, 3);
    // A negative length counts as 0, so the position never moves back.
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

// An image block is 40 characters: a 16-character name, a 14-character timestamp and a
// 10-character size. The timestamp is kept untrimmed because it becomes part of the cache file
// name.
ImageBlock imageBlock(std::string_view text, std::size_t position) {
    ImageBlock b;
    b.name = field(text, position, 16);
    b.timestamp = field(text, position + 16, 14, false);
    b.size = number32(text, position + 30, 10);
    return b;
}

} // namespace

LabelMessage parseLabelMessage(std::string_view text, bool isFile) {
    LabelMessage m;
    // A PRINTFILE label carries its part letter at 11, which moves every field one character to
    // the right.
    const std::size_t shift = isFile ? 1 : 0;
    std::size_t pos = 11 + shift;
    const std::string order = field(text, pos, 10);
    // The order is tested trimmed but kept untrimmed as the order text.
    if (isNumber(order)) {
        m.orderText = field(text, pos, 10, false);
        m.orderNumber = toIntOr(order, 0);
        pos += 10;
    } else {
        // No order field: everything after it moves ten positions to the left.
        m.orderText = "0000000000";
    }
    // Example: "007PRINTER" gives a length of 7 and the name "PRINTER", and the fixed fields
    // follow right after it.
    const std::size_t l = length3(text, pos);
    pos += 3;
    m.printerName = field(text, pos, l);
    pos += l;
    m.sixDigitValue = number32(text, pos, 6);
    m.text32 = field(text, pos + 6, 32);
    m.text16 = field(text, pos + 38, 16);
    m.text50 = field(text, pos + 54, 50);
    // The label data begins at 128 + L whatever the variant.
    const std::size_t dataStart = 128 + l; // 1-based
    // A text shorter than dataStart has no label data. Example: 600 characters of data give chunks
    // of 250, 250 and 100.
    if (text.size() >= dataStart) {
        std::string_view data = text.substr(dataStart - 1);
        while (!data.empty()) {
            const std::size_t n = std::min<std::size_t>(250, data.size());
            m.chunks.emplace_back(data.substr(0, n));
            data.remove_prefix(n);
        }
    }
    return m;
}

PagePart parsePagePart(std::string_view text) {
    PagePart p;
    const std::string part = field(text, 11, 1, false);
    // A missing part becomes a blank, which createPCL rejects.
    p.part = part.empty() ? ' ' : part[0];
    p.orderText = field(text, 16, 10, false);
    p.orderNumber = number(text, 16, 10);
    p.jobNumber = number(text, 26, 10);
    return p;
}

PageStart parsePageStart(std::string_view text, bool isLinePrinter) {
    PageStart s;
    const PagePart part = parsePagePart(text);
    s.orderText = part.orderText;
    s.orderNumber = part.orderNumber;
    s.jobNumber = part.jobNumber;
    auto& h = s.header;
    h.orderText = part.orderText;
    h.jobNumberValue = part.jobNumber;
    // The background kind: F for a form image, Y for one image, 2 for two images.
    const std::string kind = field(text, 12, 1, false);
    s.backgroundKind = kind.empty() ? ' ' : kind[0];
    h.orientation = field(text, 13, 1);
    h.markup = field(text, 14, 1, false) == "Y";
    h.isLinePrinter = isLinePrinter;
    if (isLinePrinter) {
        const std::string ff = field(text, 15, 1, false);
        // Form-feed digit: 1 feeds on each new page, 2 only at the end, 3 both.
        h.formFeedOnNewPage = ff == "1" || ff == "3";
        h.formFeedAtEnd = ff == "2" || ff == "3";
    }
    std::size_t pos = 36;
    // "RST" at 36 moves the printer-name length field three characters on, to 39.
    if (field(text, 36, 3, false) == "RST") pos = 39;
    const std::size_t l1 = length3(text, pos);
    pos += 3;
    h.printerName = field(text, pos, l1);
    pos += l1;
    if (!isLinePrinter) {
        const std::size_t l2 = length3(text, pos);
        pos += 3;
        h.fontName = field(text, pos, l2);
        pos += l2;
        // Seven five-character numbers in this order, each read at the position the previous one
        // ended.
        std::int32_t* numbers[] = {&h.fontSize,  &h.topMargin,  &h.leftMargin, &h.imageTop,
                                   &h.imageLeft, &h.imageWidth, &h.imageHeight};
        for (std::int32_t* n : numbers) {
            *n = number32(text, pos, 5);
            pos += 5;
        }
        h.boldFont = field(text, pos, 1);
        pos += 1;
        h.lineHeight = number32(text, pos, 5);
        pos += 5;
        if (s.backgroundKind == 'F') {
            s.formImage = imageBlock(text, pos);
            pos += 40;
        }
        if (s.backgroundKind == 'Y' || s.backgroundKind == '2') {
            s.image1 = imageBlock(text, pos);
            pos += 40;
        }
        if (s.backgroundKind == '2') {
            // The second background image block is read whole, 40 characters like the others, so
            // that its size comes from its own last ten characters and the fields after it keep
            // their places; the simulator sends it that way.
            s.image2 = imageBlock(text, pos);
            pos += 40;
        }
    }
    h.sixDigitValue = number32(text, pos, 6);
    pos += 6;
    h.text32 = field(text, pos, 32);
    pos += 32;
    h.text16 = field(text, pos, 16);
    pos += 16;
    h.text50 = field(text, pos, 50);
    pos += 50;
    // The default is 66 lines on portrait pages and 48 otherwise. A longer text replaces it only
    // with three digits at the current position.
    h.linesPerPage = h.orientation == "P" ? 66 : 48;
    if (text.size() > 204) {
        const std::string lpp = field(text, pos, 3, false);
        if (lpp.size() == 3 && isNumber(lpp)) {
            h.linesPerPage = static_cast<std::int32_t>(toIntOr(lpp, h.linesPerPage));
            s.linesPerPageGiven = true;
        }
    }
    return s;
}

std::vector<std::string> parseLineList(std::string_view text, bool isLinePrinter) {
    std::vector<std::string> lines;
    // Line-printer lines start at 41. Page jobs read a five-digit skip count at 36 and start at 46
    // plus that count.
    std::size_t pos = 41;
    if (!isLinePrinter) {
        const std::int64_t skip = number(text, 36, 5);
        pos = 46 + static_cast<std::size_t>(skip > 0 ? skip : 0);
    }
    // Each line is a three-digit length followed by that many characters, and the parse stops at a
    // length that is no number. Example: "005hello003abc" gives "hello" and "abc".
    while (pos <= text.size()) {
        const std::string len = field(text, pos, 3, false);
        if (!isNumber(len)) break;
        const std::int64_t n = toIntOr(len, -1);
        if (n < 0) break;
        pos += 3;
        lines.push_back(field(text, pos, static_cast<std::size_t>(n), false));
        pos += static_cast<std::size_t>(n);
    }
    return lines;
}

} // namespace rr::print
