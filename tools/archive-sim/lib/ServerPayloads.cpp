/*
 * Builds the server's command texts for the connection, login, configuration, check and text-file
 * answers, and reads the fixed-position fields of the client's requests. Every answer starts with
 * a command word padded to 10 bytes. Sub-worded answers add a second 10-byte word, so their data
 * starts at position 21, and counts and numbers are zero-filled to fixed widths. requestLength
 * gives the expected length of each request this server answers.
 */
#include "ServerPayloads.h"

#include "WireText.h"

namespace rr::sim {

std::string ServerPayloads::word(std::string_view w) {
    return padBytes(w, 10);
}

std::string ServerPayloads::answerHead(std::string_view sub) {
    return word("RIRORIDI") + padBytes(sub, 10);
}

std::string ServerPayloads::countedText(std::string_view utf8) {
    // The text is converted to Windows-1252 first and cut to 99 bytes so its length fits two
    // digits. For example, "Sales" becomes "05Sales".
    const std::string t = cutBytes(utf8ToCp1252(utf8), 99);
    return zeroFill(t.size(), 2) + t;
}

std::string ServerPayloads::initcOk() {
    return word("INITC");
}

std::string ServerPayloads::setCkey(std::string_view key, std::string_view mask) {
    std::string masked(key);
    // XORs each key byte with the mask, repeating the mask. With a 4-byte mask, key byte 5 uses
    // mask byte 1. An empty mask sends the key unchanged.
    if (!mask.empty())
        for (std::size_t i = 0; i < masked.size(); ++i)
            masked[i] = static_cast<char>(masked[i] ^ mask[i % mask.size()]);
    return word("SETCKEY") + masked;
}

std::string ServerPayloads::setNewCkey(std::string_view key) {
    return word("SETNEWCKEY") + std::string(key);
}

std::string ServerPayloads::loginOk(std::string_view w, std::string_view user, std::string_view token,
                                    std::string_view companyNr, std::string_view companyNameCp1252,
                                    std::string_view updateProgramVersion) {
    // Fixed layout of 90 bytes: word (10), user (16), token (12), company number (3), company name
    // (30), 6 blanks, update program version (13).
    std::string t = word(w);
    t += padBytes(user, 16);
    t += padBytes(token, 12);
    t += padBytes(companyNr, 3);
    t += padBytes(cutBytes(companyNameCp1252, 30), 30);
    t += std::string(6, ' ');
    t += padBytes(updateProgramVersion, 13);
    return t;
}

std::string ServerPayloads::refusal(std::string_view w, std::string_view errorNr,
                                    std::string_view textCp1252) {
    return word(w) + padBytes(errorNr, 3) + std::string(textCp1252);
}

std::string ServerPayloads::alive(std::string_view version, int port, int build) {
    // Port is zero-filled to 5 digits and build to 4.
    return word("ALIVE") + padBytes(version, 13) + zeroFill(static_cast<std::uint64_t>(port), 5) +
           zeroFill(static_cast<std::uint64_t>(build), 4);
}

std::string ServerPayloads::setValueConfig(const std::vector<SimConfigValue>& entries) {
    // The entry count has three digits, so at most 999 entries go out and any beyond are dropped.
    const std::size_t n = entries.size() > 999 ? 999 : entries.size();
    std::string t = word("SETVALUE") + padBytes("CONFIG", 10) + zeroFill(n, 3) + std::string(7, ' ');
    for (std::size_t i = 0; i < n; ++i) {
        const auto& e = entries[i];
        // Each entry is a 2-digit key length and key, a type, a 3-digit value length and value,
        // and a 10-digit number with negatives sent as 0.
        t += zeroFill(e.key.size(), 2) + e.key;
        t += allDigits(e.value) ? "INT" : "STR"; // the client does not read the type
        t += zeroFill(e.value.size(), 3) + e.value;
        t += zeroFill(static_cast<std::uint64_t>(e.number < 0 ? 0 : e.number), 10);
    }
    return t;
}

std::string ServerPayloads::setValueSingle(std::string_view name, std::int64_t value) {
    return word("SETVALUE") + padBytes("VALUE", 10) + padBytes(name, 10) +
           zeroFill(static_cast<std::uint64_t>(value < 0 ? 0 : value), 10);
}

std::string ServerPayloads::checkIsMaster(bool master) {
    // "NO " is padded to three bytes so both answers have the same width.
    return word("CHECK") + padBytes("ISMASTER", 10) + (master ? "YES" : "NO ");
}

std::string ServerPayloads::checkTextDate(std::string_view date) {
    return word("CHECK") + padBytes("TEXTDATE", 10) + padBytes(date, 10);
}

LoginRequest ServerPayloads::readLogin(std::string_view t) {
    // Fields at 14 (32) and 46 (64), then a nested group at 110 (32), 142 (32) and 174 (12). Each
    // has its padding removed and is assigned in the member order of LoginRequest.
    return {unpadded(fieldAt(t, 14, 32)),
            unpadded(fieldAt(t, 46, 64)),
            {unpadded(fieldAt(t, 110, 32)), unpadded(fieldAt(t, 142, 32)), unpadded(fieldAt(t, 174, 12))}};
}

AutologinRequest ServerPayloads::readAutologin(std::string_view t) {
    // The same nested group as in the login, here at 23, 55 and 87, after a 12-byte field at 11.
    return {unpadded(fieldAt(t, 11, 12)),
            {unpadded(fieldAt(t, 23, 32)), unpadded(fieldAt(t, 55, 32)), unpadded(fieldAt(t, 87, 12))}};
}

ClientGreeting ServerPayloads::readGreeting(std::string_view t) {
    ClientGreeting g;
    g.version = unpadded(fieldAt(t, 14, 13));
    g.computer = unpadded(fieldAt(t, 27, 32));
    g.windowsUser = unpadded(fieldAt(t, 59, 32));
    // A listen port that is not all digits becomes 0.
    g.listenPort = static_cast<int>(digitsOr(fieldAt(t, 91, 5), 0));
    g.volumeSerial = unpadded(fieldAt(t, 96, 12));
    g.token = unpadded(fieldAt(t, 108, 12));
    return g;
}

std::string ServerPayloads::companyList(const std::vector<const SimCompany*>& companies) {
    // The company count has four digits. Each company is its number padded to 3, then its name
    // with a 2-digit length.
    std::string t = word("RIRORIDI") + padBytes("GETCOMPLST", 10) + zeroFill(companies.size(), 4);
    for (const SimCompany* c : companies) {
        const std::string name = cutBytes(utf8ToCp1252(c->name), 99);
        t += padBytes(c->number, 3) + zeroFill(name.size(), 2) + name;
    }
    return t;
}

std::string ServerPayloads::readCompanyListUser(std::string_view t) {
    return unpadded(fieldAt(t, 21, 16));
}

std::string ServerPayloads::readMasterCheckUser(std::string_view t) {
    return unpadded(fieldAt(t, 21, 16));
}

std::optional<std::size_t> ServerPayloads::requestLength(std::string_view word, std::string_view sub,
                                                         std::size_t actual) {
    struct Entry {
        std::string_view word, sub;
        std::size_t length;
    };
    // The requests this server answers, with the lengths of their layouts.
    static constexpr Entry kTable[] = {
        {"INITC", "", 119}, {"INIT", "", 119},      {"LOGIN", "", 185},        {"AUTOLOGIN", "", 98},
        {"ALIVE", "", 15},  {"GETVALUES", "", 10},  {"CHECK", "ISMASTER", 36}, {"CHECK", "TEXTDATE", 20},
        {"LOGOFF", "", 10}, {"DISCONNECT", "", 10}, {"PROFILE", "GET", 46},    {"PROFILE", "SET", 392},
    };
    // The logoff button sends the short form "LOGOFF  ".
    if (word == "LOGOFF" && actual == 8) return 8;
    if (word == "RIRORIDI" && sub == "GETCOMPLST") return 36;
    // Table rows with an empty sub-word match any sub-word, while CHECK and PROFILE rows need the
    // matching one. A word not listed gives nullopt.
    for (const auto& e : kTable)
        if (e.word == word && (e.sub.empty() || e.sub == sub)) return e.length;
    return std::nullopt;
}

std::string ServerPayloads::textFileStart(std::size_t size, std::string_view name) {
    // A text file goes out as one "S" chunk with an 8-digit size and a 99-byte name, then "N"
    // chunks of raw bytes, then a bare "E".
    return word("GETTXTFILE") + "S" + zeroFill(size, 8) + padBytes(name, 99);
}

std::string ServerPayloads::textFilePart(std::string_view bytes) {
    return word("GETTXTFILE") + "N" + std::string(bytes);
}

std::string ServerPayloads::textFileEnd() {
    return word("GETTXTFILE") + "E";
}

} // namespace rr::sim
