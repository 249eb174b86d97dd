/*
 * Parses the server's "SETVALUE  " and "ALIVE     " command texts into plain message structs, then
 * applies them to the client's ServerValues, so reading the fixed text positions stays apart from
 * the state it changes. The parse functions read fields by position through FieldReader. apply
 * then branches on the message kind: it stores numbers and flags, or hands a new server address
 * back for the caller to store.
 */
#include "net/ServerValues.h"

#include <algorithm>

#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::net {

SetValueMessage parseSetValue(std::string_view commandText) {
    const FieldReader f(commandText);
    SetValueMessage m;
    // The kind word sits at positions 11-20. It is trimmed, so "CONFIG" and "NEWSERVIP" match with
    // their trailing blanks, and any other word is read as a single named value.
    const std::string kind = trim(f.raw(11, 10));
    if (kind == "CONFIG") {
        m.kind = SetValueMessage::Kind::Config;
        const std::int64_t count = f.numberOr(21, 3, 0);
        std::size_t pos = 31;
        // The loop ends at the announced count or when pos passes the end of the text, whichever
        // comes first. A count that is not a number gives 0 entries.
        for (std::int64_t i = 0; i < count && pos <= f.size(); ++i) {
            // Each entry is a 2-digit key length, the key, a 3-character type, a 3-digit value
            // length, the value and a 10-character number. Example: keyLen 19 moves pos from 31 to
            // 33, then past 19+3 characters to 55, where the value length is read.
            const std::int64_t keyLen = f.numberOr(pos, 2, -1);
            if (keyLen < 0) break;
            pos += 2;
            SetValueMessage::ConfigEntry e;
            e.key = f.field(pos, static_cast<std::size_t>(keyLen));
            pos += static_cast<std::size_t>(keyLen) + 3; // the type field is not used
            const std::int64_t valueLen = f.numberOr(pos, 3, -1);
            if (valueLen < 0) break;
            pos += 3;
            e.value = f.field(pos, static_cast<std::size_t>(valueLen));
            pos += static_cast<std::size_t>(valueLen);
            e.numberText = std::string(f.raw(pos, 10));
            pos += 10;
            m.entries.push_back(std::move(e));
        }
    } else if (kind == "NEWSERVIP") {
        m.kind = SetValueMessage::Kind::NewServerIP;
        m.newServerIP = std::string(f.raw(21, 74));
    } else {
        m.kind = SetValueMessage::Kind::Single;
        m.name = std::string(f.raw(21, 10));
        // This single value carries a 74-character address at position 31 instead of a number, so
        // it fills the same field as the NEWSERVIP kind.
        if (m.name == "NEWSERVIP ")
            m.newServerIP = std::string(f.raw(31, 74));
        else
            m.numberText = std::string(f.raw(31, 10));
    }
    return m;
}

AliveMessage parseAlive(std::string_view commandText, std::size_t frameLength) {
    const FieldReader f(commandText);
    AliveMessage m;
    // The whole frame's length decides which fields exist: more than 36 for the 13-character
    // version, and more than 40 for the 4-digit build.
    if (frameLength > 36) {
        m.serverVersion = std::string(f.raw(11, 13));
        m.shownVersion = std::string(f.raw(11, 8));
        // A build that is not a number leaves the shown build as it was: a keep-alive never ends the
        // client.
        if (frameLength > 40)
            if (const auto build = f.numberOr(29, 4, -1); build >= 0) m.serverBuild = static_cast<int>(build);
    }
    return m;
}

std::string aliveReply() {
    return "ALIVE     00000";
}

std::optional<std::string> ServerValues::apply(const SetValueMessage& m) {
    switch (m.kind) {
    case SetValueMessage::Kind::Config:
        // Entries apply in order, and keys other than these two are skipped. relocateClient is
        // true only for the exact trimmed value "Y".
        for (const auto& e : m.entries) {
            if (e.key == "reportSearchMaxDays")
                reportSearchMaxDays_ = static_cast<int>(toInt(trim(e.numberText)));
            else if (e.key == "relocateClient")
                relocateRequested_ = e.value == "Y";
        }
        return std::nullopt;
    case SetValueMessage::Kind::NewServerIP:
        return m.newServerIP;
    case SetValueMessage::Kind::Single:
        break;
    }
    // Both names return before the number conversion below, because neither carries a number in
    // numberText.
    if (m.name == "CHKQUEINT ") return std::nullopt;
    if (m.name == "NEWSERVIP ") return m.newServerIP;
    const auto value = static_cast<int>(toInt(trim(m.numberText)));
    if (m.name == "WAITPRTQUA")
        printWaitA_ = value;
    else if (m.name == "WAITPRTQUG")
        printWaitG_ = value;
    else if (m.name == "WAITPRTQUS")
        printWaitS_ = value;
    else if (m.name == "ALIVETIME ")
        maxAliveMissing_ = value;
    return std::nullopt;
}

// Each field changes only when the keep-alive carried it, so a short frame keeps the version and
// build seen before.
void ServerValues::apply(const AliveMessage& m) {
    if (m.serverVersion) serverVersion_ = *m.serverVersion;
    if (m.serverBuild) serverBuild_ = *m.serverBuild;
}

} // namespace rr::net
