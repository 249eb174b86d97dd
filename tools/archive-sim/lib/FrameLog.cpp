/*
 * Builds the one-line log text of a frame and blanks its secrets. maskedText copies the command
 * text and overwrites fixed position ranges with '*', chosen by word and direction. Raw frames are
 * shown as their bytes, without masking.
 */
#include "FrameLog.h"

#include "WireText.h"

namespace rr::sim {

namespace {
// Positions 1-based, inclusive, within the command text; to = 0 means to the end.
void blank(std::string& text, std::size_t from, std::size_t to) {
    // A range that starts past the end of the text blanks nothing. For example, a 50-character
    // LOGIN text blanked from 46 to 109 loses positions 46 to 50, which are indices 45 to 49.
    if (from > text.size()) return;
    const std::size_t end = to == 0 || to > text.size() ? text.size() : to;
    for (std::size_t i = from - 1; i < end; ++i)
        text[i] = '*';
}
} // namespace

std::string FrameLog::maskedText(const SimFrame& f) {
    std::string t = f.raw ? f.bytes : f.text;
    // Raw frames have no word layout to mask, so their bytes are returned as they are.
    if (f.raw) return t;
    if (f.direction == SimDirection::Received) {
        if (f.word == "LOGIN") blank(t, 46, 109);
        if (f.word == "AUTOLOGIN") blank(t, 11, 22);
        if (f.word == "INITC") blank(t, 108, 119);
    } else {
        if (f.word == "SETCKEY" || f.word == "SETNEWCKEY") blank(t, 11, 0);
        // Only sent LOGIN and AUTOLOGIN frames whose code lies from 0 up to, but not including,
        // kCodeCommand have positions 27 to 38 blanked.
        if ((f.word == "LOGIN" || f.word == "AUTOLOGIN") && f.code >= 0 && f.code < kCodeCommand)
            blank(t, 27, 38);
    }
    return t;
}

std::string FrameLog::line(const SimFrame& f) {
    std::string out = "[" + std::to_string(f.connection) + "] ";
    out += f.direction == SimDirection::Received ? "<- " : "-> ";
    if (f.raw) {
        out += "raw " + printable(f.bytes);
    } else {
        // A negative code means no code is shown; other codes are written as 3 zero-filled digits.
        if (f.code >= 0) out += zeroFill(static_cast<std::uint64_t>(f.code), 3) + " ";
        out += printable(maskedText(f));
    }
    return out;
}

} // namespace rr::sim
