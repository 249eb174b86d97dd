/*
 * Builds the fixed-width command strings the viewer sends to ask for report pages, time stamps,
 * converted reports, annotations and single pages. Each request function starts a CommandBuilder
 * with the command and subcommand, then appends its fields in a fixed order. Text fields go
 * through serverField, which converts with toServerText and pads to a byte width. Numbers go
 * through zeroPad or number with a width, so each request keeps the length listed in the header.
 */
#include "viewer/ReportRequests.h"

#include <array>

#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::viewer {

using net::CommandBuilder;

namespace {

// A field of server text: one byte per character, padded with blanks to width bytes, never cut.
std::string serverField(std::string_view utf8, std::size_t width) {
    // Padding is counted after conversion, so a two-byte letter that maps to one byte takes one
    // byte of the width. Example: "ab" at width 3 gives "ab ". A text longer than the width is
    // kept whole.
    std::string s = toServerText(utf8);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

} // namespace

std::string toServerText(std::string_view utf8) {
    // The two UTF-8 bytes of each letter and its Windows-1252 byte (the letters "WIN" maps).
    static constexpr std::array<std::pair<unsigned char, unsigned char>, 12> kLetters{{{0x84, 0xC4},
                                                                                       {0x85, 0xC5},
                                                                                       {0x86, 0xC6},
                                                                                       {0x96, 0xD6},
                                                                                       {0x98, 0xD8},
                                                                                       {0x9C, 0xDC},
                                                                                       {0xA4, 0xE4},
                                                                                       {0xA5, 0xE5},
                                                                                       {0xA6, 0xE6},
                                                                                       {0xB6, 0xF6},
                                                                                       {0xB8, 0xF8},
                                                                                       {0xBC, 0xFC}}};
    std::string out;
    // The output is never longer than the input: each pair either becomes one byte or is copied
    // unchanged.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // A 0xC3 as the last byte has no second byte and is copied as it is.
        if (c == 0xC3 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            bool mapped = false;
            // Linear search of the twelve pairs. When the second byte is not in the table, the
            // 0xC3 is copied here and the next byte on the following pass.
            for (const auto& [second, single] : kLetters) {
                if (next == second) {
                    out.push_back(static_cast<char>(single));
                    mapped = true;
                    break;
                }
            }
            if (mapped) {
                // Skips the second byte, which has already become part of the single output byte.
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string reportPagesRequest(std::string_view userId, std::string_view company, std::string_view reportNr10,
                               std::string_view orderNr10, std::int64_t firstPage, std::int64_t pageCount) {
    // The field widths here (16, 3, 10, 10, 8, 8) follow the field order of the request; changing
    // one changes the position of every field after it.
    return CommandBuilder("RIRORIDI")
        .sub("GETREPORT")
        .raw(serverField(userId, 16))
        .raw(serverField(company, 3))
        .raw(zeroPad(reportNr10, 10))
        .raw(zeroPad(orderNr10, 10))
        .number(firstPage, 8)
        .number(pageCount, 8)
        .str();
}

std::string timestampRequest(std::string_view orderNr10, std::string_view viewCode, std::int64_t row) {
    return CommandBuilder("RIRORIDI")
        .sub("REPORTTS")
        .raw(zeroPad(orderNr10, 10))
        .raw(serverField(viewCode, 2))
        .number(row, 5)
        .raw("   ")
        .str();
}

std::string convertedRequest(std::string_view userId, std::string_view company, std::string_view reportNr10,
                             std::string_view orderNr10) {
    return CommandBuilder("RIRORIDI")
        .sub("GETREPCONV")
        .raw(serverField(userId, 16))
        .raw(serverField(company, 3))
        .raw(zeroPad(reportNr10, 10))
        .raw(zeroPad(orderNr10, 10))
        .str();
}

std::string annotationRequest(std::string_view company, std::string_view orderNr10) {
    return CommandBuilder("RIRORIDI")
        .sub("GETANNO")
        .raw(serverField(company, 3))
        .raw(zeroPad(orderNr10, 10))
        .str();
}

std::string pageRequest(std::string_view userId, std::string_view company, std::string_view orderNr10,
                        std::int64_t page) {
    return CommandBuilder("RIRORIDI")
        .sub("GETPAGE")
        .raw(serverField(userId, 16))
        .raw(serverField(company, 3))
        .raw("0000000000")
        .raw(zeroPad(orderNr10, 10))
        .number(page, 8)
        .str();
}

} // namespace rr::viewer
