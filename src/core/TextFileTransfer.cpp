/*
 * Fetches the language text file from the server into the cache folder. CHECK TEXTDATE stores the
 * server's text date and sends GETTXTFILE when the cached file named after that date is missing or
 * short. The server then answers with GETTXTFILE commands of kind S (start), N (next chunk) and E
 * (end). getTextFile gathers the chunks in state_ between a start and an end and writes the joined
 * bytes when the end arrives.
 */
#include "core/TextFileTransfer.h"

#include <algorithm>

#include "common/ConfinedFolder.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "net/CommandText.h"
#include "net/Frame.h"

namespace rr::core {

TextFileChunk parseTextFileChunk(std::string_view commandText) {
    const net::FieldReader f(commandText);
    TextFileChunk c;
    // The kind letter sits at position 11; any other letter leaves the chunk with its default
    // kind.
    const std::string_view kind = f.raw(11, 1);
    if (kind == "S") {
        c.kind = TextFileChunk::Kind::Start;
        // The size is an 8-byte field at position 12; a negative value is clamped to 0 before the
        // cast, so it cannot wrap to a huge size_t.
        c.announcedSize = static_cast<std::size_t>(std::max<std::int64_t>(0, f.numberOr(12, 8, 0)));
        c.name = f.field(20, 99);
    } else if (kind == "N") {
        c.kind = TextFileChunk::Kind::Next;
        // A chunk carries its bytes from position 12 to the end of the text, untrimmed, because
        // they are file content.
        c.bytes = f.rawFrom(12);
    } else if (kind == "E") {
        c.kind = TextFileChunk::Kind::End;
    }
    return c;
}

std::string textFileRequest() {
    return "GETTXTFILE";
}

std::string textFileName(std::string_view programBaseName, std::string_view textDate) {
    // Only the date is trimmed: base "riroridi" and date " abc " give "langText-riroridi-abc".
    return "langText-" + std::string(programBaseName) + "-" + trim(textDate);
}

TextFileTransfer::TextFileTransfer(net::CommandSender& sender, const Clock& clock, net::ServerValues& values,
                                   std::filesystem::path cacheFolder, std::string programBaseName,
                                   std::function<void(const std::string&)> log)
    : sender_(sender), clock_(clock), values_(values), cacheFolder_(std::move(cacheFolder)),
      programBaseName_(std::move(programBaseName)), log_(std::move(log)) {}

void TextFileTransfer::attach(Registry& registry) {
    registry.command("CHECK", "TEXTDATE", [this](std::string_view frame) { checkTextDate(frame); });
    registry.command("GETTXTFILE", [this](std::string_view frame) { getTextFile(frame); });
}

void TextFileTransfer::log(const std::string& line) const {
    if (log_) log_(line);
}

void TextFileTransfer::checkTextDate(std::string_view frame) {
    const net::FieldReader f(net::commandText(frame));
    // The text date is stored even when there is no cache folder to check it against.
    values_.setTextDate(std::string(f.raw(21, 10)));
    if (cacheFolder_.empty()) return;
    const std::string name = textFileName(programBaseName_, values_.textDate());
    // The name must pass the folder check and hold no slash, because the date comes from the
    // server and could otherwise name a subfolder.
    if (auto why = ConfinedFolder::checkName(name); why || name.find('/') != std::string::npos) {
        log("CHECK TEXTDATE: refused text date \"" + trim(values_.textDate()) +
            "\": " + (why ? *why : std::string("it names a folder")));
        return;
    }
    const auto size = ConfinedFolder(cacheFolder_).fileSize(name);
    // A file with no size or a size under 100 bytes is requested again; a file of 100 bytes or
    // more is kept.
    if (!size || *size < 100) sender_.sendTcpData(textFileRequest(), "-none-");
}

void TextFileTransfer::getTextFile(std::string_view frame) {
    const TextFileChunk c = parseTextFileChunk(net::commandText(frame));
    switch (c.kind) {
    case TextFileChunk::Kind::Start:
        // A new start drops any transfer in progress, even when this start is then refused.
        state_ = State{};
        if (auto why = ConfinedFolder::checkName(c.name); why || cacheFolder_.empty()) {
            log("GETTXTFILE: refused file name \"" + c.name +
                "\": " + (why ? *why : std::string("no cache folder")));
            return;
        }
        state_.active = true;
        state_.announcedSize = c.announcedSize;
        state_.name = c.name;
        state_.startTime = clock_.now();
        break;
    case TextFileChunk::Kind::Next:
        // Chunks that arrive without an accepted start are dropped.
        if (!state_.active) return;
        // The number of chunks is capped at kMaxChunks; reaching the cap discards everything
        // received for this file.
        if (state_.chunks.size() >= kMaxChunks) {
            log("GETTXTFILE: more than " + std::to_string(kMaxChunks) + " chunks for " + state_.name +
                ": transfer abandoned");
            state_ = State{};
            return;
        }
        state_.chunks.emplace_back(c.bytes);
        state_.byteCount += c.bytes.size();
        state_.startTime = clock_.now();
        break;
    case TextFileChunk::Kind::End: {
        if (!state_.active) return;
        std::string bytes;
        bytes.reserve(state_.byteCount);
        for (const auto& chunk : state_.chunks)
            bytes += chunk;
        const std::string fileName = state_.name;
        // The state is reset before the write, so a failed write leaves no active transfer and the
        // next start begins empty.
        state_ = State{};
        // The name is checked again as the file is written, relative to the cache folder and
        // without following a link: a folder swapped for a link since the start is refused.
        if (auto r = ConfinedFolder(cacheFolder_).writeFile(fileName, bytes); !r)
            log("GETTXTFILE: cannot write \"" + fileName + "\": " + r.reason);
        break;
    }
    case TextFileChunk::Kind::Unknown:
        break;
    }
}

} // namespace rr::core
