/*
 * Reads the server's fixed-column update commands into their structures and builds the client's
 * requests. Parsers read fields by position with net::FieldReader and mark bad fields with a flag
 * or -1 instead of failing.
 */
#include "update/UpdateMessages.h"

#include <algorithm>

#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::update {

namespace {
// Needs exactly len digits, so a space-padded field or one cut off by the text's end sets bad; bad
// is never cleared, so fields can share one flag.
int numberOr(const net::FieldReader& f, std::size_t pos, std::size_t len, int fallback, bool& bad) {
    const std::string_view raw = f.raw(pos, len);
    if (raw.size() != len || !isDigits(raw)) {
        bad = true;
        return fallback;
    }
    return static_cast<int>(toInt(raw));
}
} // namespace

Announcement parseAnnouncement(std::string_view commandText) {
    const net::FieldReader f(commandText);
    Announcement a;
    a.offered = f.raw(11, 1) == "Y" && f.raw(12, 2) == "V1";
    if (!a.offered) return a;
    a.intervalMs = numberOr(f, 22, 5, 0, a.malformed);
    a.fileId = numberOr(f, 27, 5, 0, a.malformed);
    a.partCount = numberOr(f, 32, 5, 0, a.malformed);
    // Part i starts at 37 + 5·i, the third (i = 2) at 47; the loop ends at the first bad number,
    // and an earlier bad field stops it before any part.
    for (int i = 0; i < a.partCount && !a.malformed; ++i) {
        const int nr = numberOr(f, 37 + static_cast<std::size_t>(i) * 5, 5, 0, a.malformed);
        if (!a.malformed) a.parts.push_back(nr);
    }
    return a;
}

PartAnswer parsePartAnswer(std::string_view commandText) {
    const net::FieldReader f(commandText);
    PartAnswer p;
    bool bad = false;
    p.partNr = numberOr(f, 16, 5, -1, bad);
    const int len = numberOr(f, 21, 5, 0, bad);
    // Either bad field makes partNr -1, with length left at 0.
    if (bad) {
        p.partNr = -1;
        return p;
    }
    p.length = static_cast<std::size_t>(len);
    const std::string_view rest = f.rawFrom(26);
    // bytes points into commandText; fewer bytes than length, e.g. 15990 of 16000, set shortPiece.
    p.bytes = rest.substr(0, std::min(rest.size(), p.length));
    p.shortPiece = p.bytes.size() < p.length;
    return p;
}

TransferChunk parseTransferChunk(std::string_view commandText, TransferForm form) {
    const net::FieldReader f(commandText);
    TransferChunk c;
    // The installation file carries its size and name ten positions later than the other two.
    const std::size_t sizeAt = form == TransferForm::Installation ? 22 : 12;
    const std::size_t nameAt = form == TransferForm::Installation ? 30 : 20;
    const std::size_t dataAt = form == TransferForm::Installation ? 22 : 12;
    const std::string_view kind = f.raw(11, 1);
    if (kind == "S") {
        c.kind = TransferChunk::Kind::Start;
        const std::string_view size = f.raw(sizeAt, 8);
        // Trimmed digits of the full 8 columns give the size; blanks or a cut-off field give -1.
        c.announcedSize =
            size.size() == 8 && isDigits(trim(size)) && !trim(size).empty() ? toInt(trim(size)) : -1;
        c.name = f.fieldFrom(nameAt);
    } else if (kind == "N") {
        c.kind = TransferChunk::Kind::Next;
        c.bytes = f.rawFrom(dataAt);
    } else if (kind == "E") {
        c.kind = TransferChunk::Kind::End;
    }
    return c;
}

NoUpdate parseNoUpdate(std::string_view commandText) {
    NoUpdate n;
    n.length = commandText.size();
    if (n.length > 25) n.updateProgramVersion = net::FieldReader(commandText).field(11, 13);
    return n;
}

std::string updateCheckRequest() {
    return net::CommandBuilder("CHKUPDATE2").sub("V1").str();
}

std::string partRequest(int fileId, int partNr) {
    return net::CommandBuilder("GETSWPART").number(fileId, 5).number(partNr, 5).str();
}

std::string updateProgramRequest() {
    return "GETUPDPROG";
}

std::string aliveAfterUpdate() {
    return net::CommandBuilder("ALIVE").raw("00000").str();
}

std::vector<std::string> updateProgramArguments(const std::filesystem::path& program,
                                                const std::filesystem::path& newProgram, long long handle) {
    // Parameter order is free, since parseUpdateProgramArgs accepts keys in any order.
    return {"action=UPDATE", "pgmhex=" + toHex(program.string()), "newpgmhex=" + toHex(newProgram.string()),
            "handle=" + std::to_string(handle), "version=2"};
}

} // namespace rr::update
