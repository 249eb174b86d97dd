#include "net/LogUploadMessages.h"

#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::net {

namespace {

// Cuts a long line into pieces of at most max bytes, never inside a UTF-8 character.
void appendPieces(std::string_view line, std::size_t max, std::vector<std::string>& out) {
    while (line.size() > max) {
        std::size_t cut = max;
        // Step back over continuation bytes (10xxxxxx) so the piece ends on a character boundary.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == 0) cut = max;
        out.emplace_back(line.substr(0, cut));
        line.remove_prefix(cut);
    }
    out.emplace_back(line);
}
} // namespace

std::string LogUploadMessages::startMessage(std::uint64_t fileSize, std::string_view name) {
    return CommandBuilder("LOGSEND")
        .raw("CLNTEXCEPTS")
        .number(static_cast<std::int64_t>(fileSize), 10)
        .number(static_cast<std::int64_t>(name.size()), 3)
        .raw(name)
        .str();
}

std::string LogUploadMessages::partMessage(int lineCount, std::string_view chunk) {
    return CommandBuilder("LOGSEND").raw("CLNTEXCEPTN").number(lineCount, 4).raw(chunk).str();
}

std::string LogUploadMessages::endMessage() {
    return CommandBuilder("LOGSEND").raw("CLNTEXCEPTE").str();
}

std::vector<std::string> LogUploadMessages::uploadLines(std::string_view bytes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            appendPieces(bytes.substr(pos), kMaxLineChars, out);
            break;
        }
        appendPieces(bytes.substr(pos, end - pos), kMaxLineChars, out);
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
    return out;
}

std::vector<std::string> LogUploadMessages::buildMessages(std::string_view bytes, std::string_view name) {
    std::vector<std::string> out;
    out.push_back(startMessage(bytes.size(), name));
    std::string chunk;
    int count = 0;
    for (const auto& line : uploadLines(bytes)) {
        chunk += zeroPad(static_cast<std::int64_t>(line.size()), 3);
        chunk += line;
        ++count;
        // Also at 9999 lines: a part of only empty lines would otherwise outgrow its 4-digit count.
        if (chunk.size() >= kPartChars || count == kMaxPartLines) {
            out.push_back(partMessage(count, chunk));
            chunk.clear();
            count = 0;
        }
    }
    if (count > 0) out.push_back(partMessage(count, chunk));
    out.push_back(endMessage());
    return out;
}

} // namespace rr::net
