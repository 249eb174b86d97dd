#include "ServerPayloads.h"

#include "WireText.h"
#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::sim {

std::string ServerPayloads::word(std::string_view w) {
    return padBytes(w, 10);
}

std::string ServerPayloads::initcOk() {
    return word("INITC");
}

std::string ServerPayloads::setCkey(std::string_view key, std::string_view mask) {
    std::string masked(key);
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
    return word("ALIVE") + padBytes(version, 13) + zeroFill(static_cast<std::uint64_t>(port), 5) +
           zeroFill(static_cast<std::uint64_t>(build), 4);
}

std::string ServerPayloads::setValueConfig(const std::vector<SimConfigValue>& entries) {
    const std::size_t n = entries.size() > 999 ? 999 : entries.size();
    std::string t = word("SETVALUE") + padBytes("CONFIG", 10) + zeroFill(n, 3) + std::string(7, ' ');
    for (std::size_t i = 0; i < n; ++i) {
        const auto& e = entries[i];
        t += zeroFill(e.key.size(), 2) + e.key;
        t += isDigits(e.value) ? "INT" : "STR"; // the client does not read the type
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
    return word("CHECK") + padBytes("ISMASTER", 10) + (master ? "YES" : "NO ");
}

std::string ServerPayloads::checkTextDate(std::string_view date) {
    return word("CHECK") + padBytes("TEXTDATE", 10) + padBytes(date, 10);
}

LoginRequest ServerPayloads::readLogin(std::string_view commandText) {
    const net::FieldReader r(commandText);
    return {r.field(14, 32), r.field(46, 64), {r.field(110, 32), r.field(142, 32), r.field(174, 12)}};
}

AutologinRequest ServerPayloads::readAutologin(std::string_view commandText) {
    const net::FieldReader r(commandText);
    return {r.field(11, 12), {r.field(23, 32), r.field(55, 32), r.field(87, 12)}};
}

ClientGreeting ServerPayloads::readGreeting(std::string_view commandText) {
    const net::FieldReader r(commandText);
    ClientGreeting g;
    g.version = r.field(14, 13);
    g.computer = r.field(27, 32);
    g.windowsUser = r.field(59, 32);
    g.listenPort = static_cast<int>(r.numberOr(91, 5, 0));
    g.volumeSerial = r.field(96, 12);
    g.token = r.field(108, 12);
    return g;
}

std::string ServerPayloads::readMasterCheckUser(std::string_view commandText) {
    return net::FieldReader(commandText).field(21, 16);
}

} // namespace rr::sim
