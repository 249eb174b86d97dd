/*
 * Builds the command texts of print jobs from fixed-width fields. Texts are cut or padded to their
 * widths, and lengths and numbers are zero-filled. Page jobs share one 35-character head: the word
 * padded to 10, a part letter ('S', 'N' or 'E') at 11, four blanks at 12-15, and then the order
 * and job number of 10 digits each. pageStartMessage overwrites those four blanks with its
 * options, while the lines and end messages keep them blank.
 */
#include "PrintJobPayloads.h"

#include "WireText.h"

namespace rr::sim {

namespace {
// A 3-digit length prefix, as used in front of the printer name, the font and each line.
std::string three(std::size_t n) {
    return zeroFill(n, 3);
}
std::string five(int n) {
    // Negative values become 0, so the field is always digits.
    return zeroFill(static_cast<std::uint64_t>(n < 0 ? 0 : n), 5);
}
std::string block(const SimImageBlock& b) {
    // One image block is 16 + 14 + 10 = 40 characters: the name and time stamp are cut or padded,
    // and the size is 10 digits.
    return padBytes(cutBytes(b.name, 16), 16) + padBytes(cutBytes(b.timestamp, 14), 14) +
           zeroFill(b.size, 10);
}
std::string head(const SimPageJob& job, char part) {
    std::string t = job.word;
    // Longer words are cut and shorter ones padded, so the part letter always lands at position
    // 11.
    t.resize(10, ' ');
    t += part;
    t += "    "; // 12-15: only a start fills them
    t += zeroFill(job.order, 10) + zeroFill(job.jobNumber, 10);
    return t;
}
} // namespace

std::string labelMessage(const SimLabelJob& job) {
    std::string t;
    // The shared fields are the printer with its 3-digit length, 6 digits, then 32, 16 and 50
    // padded characters, which makes 107 + printer length.
    std::string fields = three(job.printer.size()) + job.printer + zeroFill(job.sixDigit, 6) +
                         padBytes(cutBytes(job.text32, 32), 32) + padBytes(cutBytes(job.text16, 16), 16) +
                         padBytes(cutBytes(job.text50, 50), 50);
    switch (job.variant) {
    case SimLabelJob::Variant::Normal:
        // Normal gives 10 + 10 + 107 + p = 127 + p characters, so the resize below leaves it
        // unchanged. NoOrder is 10 shorter and gets 10 blanks.
        t = "PRTLABEL  " + zeroFill(job.order, 10) + fields;
        break;
    case SimLabelJob::Variant::NoOrder:
        t = "PRTLABEL  " + fields;
        break;
    case SimLabelJob::Variant::File:
        t = "PRINTFILE L" + zeroFill(job.order, 10) + fields;
        break;
    }
    // The label data begins at position 128 + the printer-name length in every variant.
    t.resize(127 + job.printer.size(), ' ');
    return t + job.data;
}

std::string pageStartMessage(const SimPageJob& job) {
    std::string t = head(job, 'S');
    // Indices 11 to 14 are positions 12 to 15 of the head. They take the background kind,
    // orientation, markup flag and line option.
    t[11] = job.backgroundKind;
    t[12] = job.orientation;
    t[13] = job.markup ? 'Y' : 'N';
    t[14] = job.lineOption;
    if (job.rst) t += "RST";
    t += three(job.printer.size()) + job.printer;
    // Line-printer jobs carry no font, measures or image blocks, only the printer and the trailing
    // fields.
    if (job.word != "PRINTPCLLP") {
        t += three(job.font.size()) + job.font;
        for (int n : {job.fontSize, job.topMargin, job.leftMargin, job.imageTop, job.imageLeft,
                      job.imageWidth, job.imageHeight})
            t += five(n);
        t += job.bold;
        t += five(job.lineHeight);
        const SimImageBlock none;
        // A missing image still fills its 40 characters from a default block: a blank name and
        // time stamp, and size 0.
        if (job.backgroundKind == 'F' || job.backgroundKind == 'Y' || job.backgroundKind == '2')
            t += block(job.image1.value_or(none));
        // The second background block goes out whole, 40 characters like the others.
        if (job.backgroundKind == '2') t += block(job.image2.value_or(none));
    }
    t += zeroFill(job.sixDigit, 6) + padBytes(cutBytes(job.text32, 32), 32) +
         padBytes(cutBytes(job.text16, 16), 16) + padBytes(cutBytes(job.text50, 50), 50);
    // The 3-digit lines-per-page field is appended only when it is set.
    if (job.linesPerPage) t += zeroFill(static_cast<std::uint64_t>(*job.linesPerPage), 3);
    return t;
}

std::string pageLinesMessage(const SimPageJob& job, const std::vector<std::string>& lines,
                             std::string_view skipBlock) {
    std::string t = head(job, 'N');
    // For line-printer jobs, five blanks take the place of the skip-block length and its blanks.
    if (job.word == "PRINTPCLLP") {
        t += std::string(5, ' ');
    } else {
        // The skip block's length (5 digits), then 5 blanks, then the block itself.
        t += zeroFill(skipBlock.size(), 5) + std::string(5, ' ') + std::string(skipBlock);
    }
    // Each line goes out as its 3-digit length followed by its text.
    for (const auto& line : lines)
        t += three(line.size()) + line;
    return t;
}

std::vector<std::string> pageLinesMessages(const SimPageJob& job, const std::vector<std::string>& lines,
                                           std::size_t maxLines) {
    std::vector<std::string> out;
    // For example, 250 lines with maxLines 100 give messages of 100, 100 and 50 lines. No lines
    // gives no message at all.
    for (std::size_t i = 0; i < lines.size(); i += maxLines) {
        const auto end = std::min(lines.size(), i + maxLines);
        // Each message uses the default empty skip block.
        out.push_back(
            pageLinesMessage(job, std::vector<std::string>(lines.begin() + static_cast<long>(i),
                                                           lines.begin() + static_cast<long>(end))));
    }
    return out;
}

std::string pageEndMessage(const SimPageJob& job) {
    // The end message is only the 35-character head with 'E'.
    return head(job, 'E');
}

} // namespace rr::sim
