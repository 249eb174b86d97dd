/*
 * Builds the text of the administration commands the server sends and parses the clients' answers,
 * all laid out as fixed-width fields at fixed offsets. Builders start with a 10-character tag and
 * pad ids with fixed. Parsers check the tag, take the 10-character request id or 5-character log
 * id after it, and decode the rest. consoleCommand maps a typed console line onto one of the
 * builders, and isAnswer sorts a client's frames into answers and others. None of the functions
 * keep state between calls.
 */
#include "AdminPayloads.h"

#include <cctype>

namespace rr::sim {

namespace {

// Cuts to width, then pads with blanks: fixed("42", 5) gives "42   " and fixed("1234567", 5) gives
// "12345".
std::string fixed(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// The cast to unsigned char keeps isspace defined for bytes above 127.
std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// Empty pieces are kept and at least one piece always comes back: split("a||b", '|') gives "a",
// "", "b", and split("", '|') gives one empty string.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return out;
        }
        out.emplace_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// An empty field counts as not numeric, so a blank count or length is rejected before stoi sees
// it.
bool digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string AdminPayloads::clientInfoRequest(std::string_view requestId) {
    return "GETCLNINFO" + fixed(requestId, 10);
}

std::string AdminPayloads::printerListRequest(std::string_view requestId) {
    return "GETCLNPRT " + fixed(requestId, 10);
}

std::string AdminPayloads::command(std::string_view logId, std::string_view commandLine) {
    return "COMMAND   " + fixed(logId, 5) + std::string(commandLine);
}

std::string AdminPayloads::changeServer(int port, std::string_view host) {
    std::string p = std::to_string(port);
    // Zero-pads to five digits, so port 80 becomes "00080"; a longer number is left as it is.
    if (p.size() < 5) p.insert(0, 5 - p.size(), '0');
    return "CHNGSERV  " + p + std::string(host);
}

std::optional<std::string> AdminPayloads::ClientInfo::value(std::string_view label) const {
    const std::string wanted = trimmed(label);
    for (const auto& [l, v] : fields)
        if (trimmed(l) == wanted) return v;
    return std::nullopt;
}

std::optional<AdminPayloads::ClientInfo> AdminPayloads::parseClientInfo(std::string_view text) {
    // Needs at least the tag and the 10-character request id; the body after them may be empty.
    if (text.size() < 20 || text.substr(0, 10) != "RPTCLNINF2") return std::nullopt;
    ClientInfo info;
    info.requestId = std::string(text.substr(10, 10));
    const std::string_view body = text.substr(20);
    // The closing "|" is stripped before splitting, so it produces no empty label. Example: body
    // "Name|Ann|Ver|3|" is complete and gives two fields, while "Name|Ann|Ver" gives the pair
    // Name/Ann, drops "Ver" and stays incomplete.
    info.complete = !body.empty() && body.back() == '|';
    std::vector<std::string> parts = split(info.complete ? body.substr(0, body.size() - 1) : body, '|');
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        info.fields.emplace_back(parts[i], parts[i + 1]);
    if (parts.size() % 2 == 1) info.complete = false; // a label without its value
    return info;
}

std::optional<AdminPayloads::PrinterReport> AdminPayloads::parsePrinterReport(std::string_view text) {
    // Tag, id and a 4-digit count are required; checking the digits first means stoi cannot throw
    // here.
    if (text.size() < 24 || text.substr(0, 10) != "REPCLNPRT " || !digits(text.substr(20, 4)))
        return std::nullopt;
    PrinterReport r;
    r.requestId = std::string(text.substr(10, 10));
    // Example: "REPCLNPRT " + id + "0002" + "003abc" + "002xy" gives the printers "abc" and "xy".
    const int count = std::stoi(std::string(text.substr(20, 4)));
    std::size_t pos = 24;
    for (int i = 0; i < count; ++i) {
        // Each 3-digit length is checked for digits and for room in the text before it is read, so
        // a short or garbled report gives nullopt instead of an exception.
        if (pos + 3 > text.size() || !digits(text.substr(pos, 3))) return std::nullopt;
        const std::size_t length = static_cast<std::size_t>(std::stoi(std::string(text.substr(pos, 3))));
        pos += 3;
        if (pos + length > text.size()) return std::nullopt;
        r.printers.emplace_back(text.substr(pos, length));
        pos += length;
    }
    // Bytes left over after the counted printers reject the whole report.
    if (pos != text.size()) return std::nullopt;
    return r;
}

std::optional<AdminPayloads::CommandReport> AdminPayloads::parseCommandReport(std::string_view text) {
    // rfind(..., 0) == 0 is a starts-with test. Together with the length of at least 15 (tag plus
    // log id), it keeps the exception-log upload out.
    if (text.size() < 15 || text.substr(0, 10) != "LOGSEND   " || text.substr(10).rfind("CLNTEXCEPT", 0) == 0)
        return std::nullopt;
    CommandReport r;
    r.logId = std::string(text.substr(10, 5));
    // Lines are split on a single backslash; an empty report gives one empty line.
    r.lines = split(text.substr(15), '\\');
    return r;
}

std::optional<std::string> AdminPayloads::consoleCommand(std::string_view line, std::string& why) {
    std::string text = trimmed(line);
    const auto blank = text.find(' ');
    const std::string verb = text.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : trimmed(text.substr(blank + 1));
    // Without an id, the request id "0000000001" is used.
    if (verb == "info") return clientInfoRequest(rest.empty() ? "0000000001" : rest);
    if (verb == "printers") return printerListRequest(rest.empty() ? "0000000001" : rest);
    // relocate and restart take no argument; with one they fall through to the usage text.
    if (verb == "relocate" && rest.empty()) return relocate();
    if (verb == "restart" && rest.empty()) return restart();
    if (verb == "command") {
        const auto space = rest.find(' ');
        // rest is trimmed, so a space found here is past the first character; the log id is
        // therefore 1 to 5 characters. Example: "command 12 dir" gives command("12", "dir").
        if (space == std::string::npos || space > 5) {
            why = "command LOGID LINE: a log id of at most 5 characters and the command line";
            return std::nullopt;
        }
        return command(rest.substr(0, space), rest.substr(space + 1));
    }
    if (verb == "chngserv") {
        const auto space = rest.find(' ');
        const std::string port = rest.substr(0, space);
        // The digit and length checks come before the stoi calls, so stoi neither throws nor
        // overflows on input such as "99999999999".
        if (space == std::string::npos || !digits(port) || port.size() > 5 || std::stoi(port) < 1 ||
            std::stoi(port) > 65535) {
            why = "chngserv PORT HOST: a port of 1 to 65535 and a host";
            return std::nullopt;
        }
        return changeServer(std::stoi(port), trimmed(rest.substr(space + 1)));
    }
    why = "commands: info [ID], printers [ID], command LOGID LINE, chngserv PORT HOST, relocate, restart";
    return std::nullopt;
}

bool AdminPayloads::isAnswer(std::string_view text) {
    // The first matching prefix decides. Every prefix is at least 10 characters long, so
    // substr(10) is in range. A frame whose text from offset 10 starts with "CLNTEXCEPT" (the
    // exception-log upload) is not an answer.
    for (std::string_view prefix : {"000OKGETCLNINF2", "RPTCLNINF2", "REPCLNPRT ", "LOGSEND   "})
        if (text.substr(0, prefix.size()) == prefix) return text.substr(10).rfind("CLNTEXCEPT", 0) != 0;
    return false;
}

} // namespace rr::sim
