#include "ServerProtocol.h"

#include "BrowseProtocol.h"
#include "SecureRandom.h"
#include "ServerPayloads.h"
#include "SimConvertedReport.h"
#include "WireText.h"

namespace rr::sim {

namespace {
// "LOGOFF" and two blanks: the logoff button. The program's end sends the word padded to 10.
constexpr std::size_t kUserLogoffLength = 8;
} // namespace

ServerProtocol::ServerProtocol(const SimData& data, TokenStore& tokens, SimProtocolSettings settings, Log log)
    : data_(data), tokens_(tokens), settings_(std::move(settings)), log_(std::move(log)) {
    SimReports reports = SimReports::scan(data_.folder);
    // The reports the folder lists name are served under the numbers the lists give them, so that
    // a report picked in a list opens; a file listed twice is served under each number.
    for (const SimReport& listed : data_.archive.reports()) {
        if (listed.file.empty() || reports.find(listed.orderNr) != nullptr) continue;
        const SimFolder& folder = data_.archive.folders()[listed.folder];
        SimReportFile rf;
        rf.company = folder.company;
        rf.folder = folder.dir;
        rf.file = listed.file;
        rf.reportNr = listed.reportNr;
        rf.orderNr = listed.orderNr;
        std::error_code ec;
        const auto csv = data_.folder / "converted" / folder.company / folder.dir /
                         listed.file.filename().replace_extension(".csv");
        if (std::filesystem::is_regular_file(csv, ec)) rf.converted = csv;
        reports.add(std::move(rf));
    }
    for (auto& r : settings_.extraReports)
        reports.add(r);
    search_ = std::make_unique<SearchProtocol>(data_, settings_.search, log_);
    // A page header tells whether the report lies in one of the user's favourite folders.
    settings_.reports.isFavourite = [this](std::string_view user, std::string_view orderNr) {
        return search_->isFavourite(user, orderNr);
    };
    reports_ = std::make_unique<ReportProtocol>(std::move(reports), settings_.reports, log_);
    addServices();
}

std::string ServerProtocol::newKey() const {
    static constexpr std::string_view kGreeting = "20 zt"; // header bytes 2-6 of a greeting line
    const std::size_t n = settings_.keyLength == 0 ? 1 : settings_.keyLength;
    for (;;) {
        std::string key = SecureRandom::bytes(n);
        // Header byte i (0-based, 1..5) is enciphered with key byte i % n. A header can only turn
        // into "020 zt" when each of those key bytes maps some digit onto the greeting's byte.
        bool possible = true;
        for (std::size_t i = 1; i <= 5 && possible; ++i) {
            const auto c = static_cast<unsigned char>(kGreeting[i - 1] ^ key[i % n]);
            possible = c >= '0' && c <= '9';
        }
        if (!possible) return key;
    }
}

bool ServerProtocol::handle(SimConnection& c, const SimFrame& f) {
    const std::string& w = f.word;
    // Every request this server knows has one length: a field that moved (a name sent in UTF-8,
    // a field padded short) shows up here and is refused, not read shifted.
    if (const auto want = ServerPayloads::requestLength(w, f.sub, f.text.size());
        want && *want != f.text.size()) {
        log_(c, "request \"" + printable(f.text.substr(0, 20)) + "\" of " + std::to_string(f.text.size()) +
                    " characters, " + std::to_string(*want) + " expected: refused");
        c.send(kCodeError,
               ServerPayloads::refusal(w, kErrBadLength,
                                       "Request of " + std::to_string(f.text.size()) + " characters, " +
                                           std::to_string(*want) + " expected"));
        return true;
    }
    return services_.answer(c, f);
}

void ServerProtocol::addServices() {
    SimServices& s = services_;
    s.add("INITC", [this](SimConnection& c, const SimFrame& f) { greeting(c, f); });
    s.add("INIT", [this](SimConnection& c, const SimFrame& f) { greeting(c, f); });
    s.add("ALIVE", [this](SimConnection& c, const SimFrame&) {
        if (!c.faults().ignoreKeepAlive)
            c.send(kCodeCommand,
                   ServerPayloads::alive(data_.serverVersion, settings_.serverPort, data_.serverBuild));
    });
    s.add("GETVALUES", [this](SimConnection& c, const SimFrame&) { values(c); });
    s.add("CHECK", [this](SimConnection& c, const SimFrame& f) { check(c, f); });
    s.add("LOGIN", [this](SimConnection& c, const SimFrame& f) { login(c, f); });
    s.add("AUTOLOGIN", [this](SimConnection& c, const SimFrame& f) { autologin(c, f); });
    // "LOGOFF  " from the logoff button, "LOGOFF    " elsewhere
    s.add("LOGOFF",
          [this](SimConnection& c, const SimFrame& f) { logoff(c, f.text.size() == kUserLogoffLength); });
    s.add(
        "RIRORIDI",
        [this](const SimFrame& f) { return f.sub == "GETREPCONV" && !reports_->convertedAsFile(f); },
        [this](SimConnection& c, const SimFrame& f) {
            SimConvertedReport::answer(c, f, data_.folder, [&](const std::string& line) { log_(c, line); });
        });
    s.add(
        "RIRORIDI", [](const SimFrame& f) { return SearchProtocol::handles(f.sub); },
        [this](SimConnection& c, const SimFrame& f) { search_->handle(c, f); });
    s.add(
        "RIRORIDI", [](const SimFrame& f) { return BrowseProtocol::handles(f.sub); },
        [this](SimConnection& c, const SimFrame& f) { BrowseProtocol(data_, log_).handle(c, f); });
    s.add(
        "RIRORIDI", [](const SimFrame& f) { return ReportProtocol::handles(f.sub); },
        [this](SimConnection& c, const SimFrame& f) { reports_->handle(c, f); });
    s.add("GETTXTFILE", [this](SimConnection& c, const SimFrame&) { textFile(c); });
    for (const char* word : {"CHKUPDATE2", "GETSWPART", "GETUPDPROG"})
        s.add(word, [this](SimConnection& c, const SimFrame& f) {
            update_.handle(c, f, data_.updateProgramVersion);
        });
    s.add("DISCONNECT", [this](SimConnection& c, const SimFrame&) {
        log_(c, "client asked to disconnect");
        c.close();
    });
    s.add(
        "RIRORIDI", [](const SimFrame& f) { return f.sub == "GETCOMPLST"; },
        [this](SimConnection& c, const SimFrame& f) { companyList(c, f); });
}

void ServerProtocol::companyList(SimConnection& c, const SimFrame& f) {
    const SimSession s = c.session();
    const SimUser* u = data_.findUser(s.user);
    if (!u) {
        log_(c, "GETCOMPLST before a login not answered");
        return;
    }
    const std::string asked = ServerPayloads::readCompanyListUser(f.text);
    if (data_.findUser(asked) != u)
        log_(c, "GETCOMPLST names \"" + printable(asked) + "\", answered for " + u->id);
    const auto companies = data_.companiesOf(*u);
    log_(c, "GETCOMPLST for " + u->id + ": " + std::to_string(companies.size()) + " companies");
    c.send(kCodeCommand, ServerPayloads::companyList(companies));
}

void ServerProtocol::greeting(SimConnection& c, const SimFrame& f) {
    const ClientGreeting g = ServerPayloads::readGreeting(f.text);
    c.updateSession([&](SimSession& s) {
        s.greeted = true;
        s.client = g;
    });
    c.send(kCodeOk, ServerPayloads::initcOk());
    // A fresh key for every greeting: sent with the key in force (none on a new connection), and
    // every frame after it in both directions uses the new one.
    c.sendKey(newKey(), true, settings_.keyMask);
}

void ServerProtocol::acceptLogin(SimConnection& c, std::string_view word, int code, const SimUser& u,
                                 const std::string& token) {
    const SimCompany* company = data_.findCompany(u.company);
    const std::string name = company ? utf8ToCp1252(company->name) : std::string();
    c.updateSession([&](SimSession& s) {
        s.user = u.id;
        s.company = u.company;
        s.token = token;
        s.master = u.master;
    });
    log_(c, std::string(word) + " accepted: user " + u.id + ", company " + u.company);
    c.send(code, ServerPayloads::loginOk(word, u.id, token, u.company, name, data_.updateProgramVersion));
    for (const std::string& m : data_.texts.companyMessages(u.company))
        c.send(kCodeCommand, m);
}

void ServerProtocol::textFile(SimConnection& c) {
    const std::string content = data_.texts.languageFile();
    if (content.empty()) {
        log_(c, "GETTXTFILE: the data folder has no texts; not answered");
        return;
    }
    c.send(kCodeCommand,
           ServerPayloads::textFileStart(content.size(), SimTexts::languageFileName(data_.textDate)));
    for (std::size_t at = 0; at < content.size(); at += 1000)
        c.send(kCodeCommand, ServerPayloads::textFilePart(std::string_view(content).substr(at, 1000)));
    c.send(kCodeCommand, ServerPayloads::textFileEnd());
}

void ServerProtocol::login(SimConnection& c, const SimFrame& f) {
    if (c.key().empty()) { // no password travels before the session key is set
        c.send(kCodeError,
               ServerPayloads::refusal("LOGIN", kErrNotKeyed, "No session key: greeting expected first"));
        return;
    }
    const LoginRequest r = ServerPayloads::readLogin(f.text);
    const SimUser* u = data_.findUser(r.user);
    // The same answer for an unknown user and a wrong password: it does not tell which ids exist.
    if (!u || !sameSecret(u->password, r.password)) {
        log_(c, "LOGIN refused for user " + printable(r.user));
        c.send(kCodeError,
               ServerPayloads::refusal("LOGIN", kErrLoginRefused, "Unknown user or wrong password"));
        return;
    }
    acceptLogin(c, "LOGIN", kCodeOk, *u, tokens_.issue(u->id, r.machine));
}

void ServerProtocol::autologin(SimConnection& c, const SimFrame& f) {
    if (c.key().empty()) {
        c.send(kCodeError,
               ServerPayloads::refusal("AUTOLOGIN", kErrNotKeyed, "No session key: greeting expected first"));
        return;
    }
    const AutologinRequest r = ServerPayloads::readAutologin(f.text);
    const auto user =
        r.token.size() == TokenStore::kTokenLength ? tokens_.check(r.token, r.machine) : std::nullopt;
    const SimUser* u = user ? data_.findUser(*user) : nullptr;
    if (!u) {
        log_(c, "AUTOLOGIN refused");
        c.send(kCodeError, ServerPayloads::refusal("AUTOLOGIN", kErrTokenRefused, "Automatic login refused"));
        return;
    }
    acceptLogin(c, "AUTOLOGIN", kCodeAutologinOk, *u, r.token);
}

void ServerProtocol::logoff(SimConnection& c, bool byUser) {
    std::string token, user;
    c.updateSession([&](SimSession& s) {
        token = s.token;
        user = s.user;
        s.user.clear();
        s.company.clear();
        s.token.clear();
        s.master = false;
    });
    // The user's logoff ends the remembered login too: the next start does not log the user in
    // again. The logoff a client sends when the program ends keeps it: the next start logs in by
    // itself.
    if (byUser && !token.empty()) tokens_.revoke(token);
    if (!user.empty()) log_(c, "LOGOFF: user " + user);
    c.send(kCodeOk, ServerPayloads::word("LOGOFF"));
}

void ServerProtocol::values(SimConnection& c) {
    if (!data_.config.empty()) c.send(kCodeCommand, ServerPayloads::setValueConfig(data_.config));
    for (const auto& v : data_.singles)
        c.send(kCodeCommand, ServerPayloads::setValueSingle(v.name, v.value));
}

void ServerProtocol::check(SimConnection& c, const SimFrame& f) {
    if (f.sub == "ISMASTER") {
        // The session decides, not the user id in the request: a client cannot ask for another
        // user's rights.
        const SimSession s = c.session();
        const std::string asked = ServerPayloads::readMasterCheckUser(f.text);
        const bool master = s.master && !s.user.empty() && data_.findUser(asked) == data_.findUser(s.user);
        c.send(kCodeCommand, ServerPayloads::checkIsMaster(master));
    } else if (f.sub == "TEXTDATE") {
        c.send(kCodeCommand, ServerPayloads::checkTextDate(data_.textDate));
    } else {
        log_(c, "CHECK with unknown sub-word \"" + printable(f.sub) + "\" not answered");
    }
}

} // namespace rr::sim
