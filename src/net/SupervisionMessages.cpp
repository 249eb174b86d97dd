/*
 * Builds the client's supervision command texts and parses the server's address-bearing texts into
 * HostPort or NewServerIP. The parsed texts are REQSERVER, the newServerIP setting and CHNGSERV.
 * Any field that cannot be read gives an empty or marked result instead of an error.
 */
#include "net/SupervisionMessages.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::net {

std::string greetingText(const GreetingFacts& f) {
    // The widths add up to 119: 10 for the word, 3 for "REP", then 13+32+32+5+12+12. The names are
    // converted to Windows-1252 before padding, so their widths count bytes, not UTF-8 characters.
    return CommandBuilder("INITC")
        .raw("REP")
        .text(f.version, 13)
        .bytes(toWindows1252(f.computerName), 32)
        .bytes(toWindows1252(f.userName), 32)
        .number(f.listenPort, 5)
        .text(f.volumeSerial, 12)
        .text(f.token, 12)
        .str();
}

std::string aliveText(int listenPort) {
    return CommandBuilder("ALIVE").number(listenPort, 5).str();
}

std::string disconnectText() {
    return "DISCONNECT";
}

HostPort parseRequestServer(std::string_view commandText) {
    const FieldReader f(commandText);
    if (f.raw(11, 3) != "ON ") return {};
    const auto port = f.numberOr(14, 5, -1);
    if (port <= 0 || port > 65535) return {};
    return HostPort{f.fieldFrom(19), static_cast<int>(port)};
}

NewServerIP parseNewServerIP(std::string_view value) {
    NewServerIP r;
    // At least 16 characters are needed: the 10-character date plus at least one character after
    // it.
    if (value.size() <= 15) return r;
    const std::string_view date = value.substr(0, 10);
    r.dateText = std::string(date);
    if (date[4] != '-' || date[7] != '-' || !isDigits(date.substr(0, 4)) || !isDigits(date.substr(5, 2)) ||
        !isDigits(date.substr(8, 2))) {
        r.kind = NewServerIP::Kind::UnreadableDate;
        return r;
    }
    r.kind = NewServerIP::Kind::Address;
    // year*10000 + month*100 + day gives an integer that grows with the date, so the caller can
    // compare it with today's date as a number.
    r.dueDate = static_cast<int>(toIntOr(date.substr(0, 4), 0) * 10000 + toIntOr(date.substr(5, 2), 0) * 100 +
                                 toIntOr(date.substr(8, 2), 0));
    r.host = trim(value.substr(10, 64));
    return r;
}

HostPort parseChangeServer(std::string_view parameter) {
    const FieldReader f(parameter);
    const auto port = f.numberOr(1, 5, -1);
    if (port <= 0 || port > 65535) return {};
    std::string host = f.fieldFrom(6);
    // A host that starts with the mapped prefix is read again from position 13: the 5-digit port,
    // then the 7 prefix characters.
    if (host.rfind("::ffff:", 0) == 0) host = trim(f.rawFrom(13));
    return HostPort{host, static_cast<int>(port)};
}

} // namespace rr::net
