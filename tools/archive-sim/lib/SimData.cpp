/*
 * Loads the simulator's data folder into a SimData and answers lookups on it. readTable splits a
 * tab-separated file into a map of header names and numbered rows. loadCompanies, loadUsers and
 * loadValues check each row and either add it or describe it in problems, so one bad line never
 * stops the load. SimData::load runs them in a fixed order because users are checked against the
 * companies already loaded, then hands the folder to the print job, text, profile, news and
 * archive loaders. findUser, findCompany, companiesOf and browses search the loaded lists
 * linearly.
 */
#include "SimData.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "SimNews.h"
#include "SimTsv.h"
#include "WireText.h"
#include "common/Text.h"

namespace rr::sim {

namespace {

// Only ASCII a-z change; other bytes, UTF-8 sequences included, pass through unchanged.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// "001,002" -> {"001", "002"}; blanks around a number and empty pieces are dropped.
std::vector<std::string> splitList(std::string_view s) {
    std::vector<std::string> out;
    for (std::string piece : rr::splitText(",", s)) {
        piece = rr::trim(piece);
        if (!piece.empty()) out.push_back(std::move(piece));
    }
    return out;
}

// Space and every control byte count; the unsigned cast keeps bytes of 0x80 and above, as in UTF-8
// text, from counting.
bool hasBlankOrControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// One table: the first non-empty line names the columns; each later line is a row of fields.
struct Table {
    std::string name;
    // Maps each trimmed header name to its field index; a name given twice keeps its last index.
    std::map<std::string, std::size_t> columns;
    struct Row {
        // The 1-based line of the file, blank lines included, for problem messages.
        std::size_t line;
        std::vector<std::string> fields;
    };
    std::vector<Row> rows;

    // A missing column or a row with fewer fields yields an empty string, so the callers' length
    // checks treat it like an empty field.
    std::string get(const Row& r, const std::string& column) const {
        const auto it = columns.find(column);
        if (it == columns.end() || it->second >= r.fields.size()) return {};
        return trim(r.fields[it->second]);
    }
    bool has(const std::string& column) const { return columns.count(column) != 0; }
};

// Returns false only when the file cannot be opened; an empty file gives a table with no columns,
// which requireColumns then rejects.
bool readTable(const std::filesystem::path& file, Table& t) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    t.name = file.filename().string();
    std::string line;
    std::size_t number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Whitespace-only lines are skipped before and after the header, but number still counts
        // them.
        if (trimView(line).empty()) continue;
        auto fields = splitTabs(line);
        if (header) {
            for (std::size_t i = 0; i < fields.size(); ++i)
                t.columns[trim(fields[i])] = i;
            header = false;
            continue;
        }
        // Row fields stay untrimmed; get trims them on access.
        t.rows.push_back({number, std::move(fields)});
    }
    return true;
}

std::string where(const Table& t, const Table::Row& r) {
    return t.name + " line " + std::to_string(r.line) + ": ";
}

bool requireColumns(const Table& t, std::initializer_list<const char*> names,
                    std::vector<std::string>& problems) {
    // Stops at the first missing column, so a file lacking several columns reports only one.
    for (const char* n : names) {
        if (!t.has(n)) {
            problems.push_back(t.name + ": the header line has no column \"" + n + "\"; file skipped");
            return false;
        }
    }
    return true;
}

void loadCompanies(const Table& t, SimData& d, std::vector<std::string>& problems) {
    if (!requireColumns(t, {"company", "name"}, problems)) return;
    for (const auto& r : t.rows) {
        SimCompany c{t.get(r, "company"), t.get(r, "name")};
        // The number must be exactly three bytes with no blank or control byte.
        if (c.number.size() != 3 || hasBlankOrControl(c.number)) {
            problems.push_back(where(t, r) + "company number \"" + c.number +
                               "\" is not 3 characters; skipped");
            continue;
        }
        // A duplicate keeps the first entry; findCompany compares exactly, so case matters.
        if (d.findCompany(c.number)) {
            problems.push_back(where(t, r) + "company " + c.number +
                               " is listed twice; second entry skipped");
            continue;
        }
        // The length is measured in Windows-1252 bytes, as on the wire; a long name is still kept
        // and only noted.
        if (utf8ToCp1252(c.name).size() > 30)
            problems.push_back(where(t, r) +
                               "company name longer than 30 characters; the reply shows its first 30");
        d.companies.push_back(std::move(c));
    }
}

void loadUsers(const Table& t, SimData& d, std::vector<std::string>& problems) {
    if (!requireColumns(t, {"user", "password", "company"}, problems)) return;
    for (const auto& r : t.rows) {
        SimUser u;
        // Uppercased here and again in findUser, so "demo" and "DEMO" name the same user.
        u.id = upper(t.get(r, "user"));
        // Surrounding blanks are dropped: the login request's password field is read trimmed too.
        u.password = t.get(r, "password");
        u.company = t.get(r, "company");
        const std::string master = upper(t.get(r, "master"));
        // Y or YES in any ASCII case makes a master; anything else, an empty cell included, does
        // not.
        u.master = master == "Y" || master == "YES";
        // Further companies are checked against the companies loaded before, which is why load
        // reads companies.tsv first; an unknown one is dropped while the user is kept. This runs
        // before the user's own checks, so a row skipped later can still report such a problem.
        for (const std::string& more : splitList(t.get(r, "companies"))) {
            if (d.findCompany(more))
                u.moreCompanies.push_back(more);
            else
                problems.push_back(where(t, r) + "user " + u.id + " names unknown company \"" + more +
                                   "\" among its companies; that company skipped");
        }
        // The checks run in order and report only the first failure: a row with an empty id and an
        // unknown company is described only by the id problem.
        if (u.id.empty() || u.id.size() > 16 || hasBlankOrControl(u.id)) {
            problems.push_back(where(t, r) + "user id must be 1-16 characters without blanks; skipped");
        } else if (u.password.empty() || u.password.size() > 64) {
            problems.push_back(where(t, r) + "password of user " + u.id +
                               " must be 1-64 characters; skipped");
        } else if (!d.findCompany(u.company)) {
            problems.push_back(where(t, r) + "user " + u.id + " names unknown company \"" + u.company +
                               "\"; skipped");
        } else if (d.findUser(u.id)) {
            problems.push_back(where(t, r) + "user " + u.id + " is listed twice; second entry skipped");
        } else {
            d.users.push_back(std::move(u));
        }
    }
}

void loadValues(const Table& t, SimData& d, std::vector<std::string>& problems) {
    if (!requireColumns(t, {"kind", "name", "value"}, problems)) return;
    for (const auto& r : t.rows) {
        const std::string kind = t.get(r, "kind");
        const std::string name = t.get(r, "name");
        const std::string value = t.get(r, "value");
        // Computed once for every kind; a config value whose text is not numeric gets the number
        // 0.
        const bool numeric = isDigits(value);
        if (kind == "config") {
            if (name.empty() || name.size() > 99 || value.size() > 999) {
                problems.push_back(where(t, r) +
                                   "config key must be 1-99 and its value 0-999 characters; skipped");
                continue;
            }
            d.config.push_back({name, value, numeric ? toIntOr(value, 0) : 0});
        } else if (kind == "single") {
            if (name.empty() || name.size() > 10 || !numeric || value.size() > 10) {
                problems.push_back(where(t, r) +
                                   "single value needs a name of 1-10 characters and a number; skipped");
                continue;
            }
            d.singles.push_back({name, toIntOr(value, 0)});
        } else if (kind == "server") {
            // Each server row overwrites the field it names, so the last valid row wins; an empty
            // updateProgramVersion is accepted, an empty version is not.
            if (name == "version" && !value.empty() && value.size() <= 13) {
                d.serverVersion = value;
            } else if (name == "build" && numeric && value.size() <= 4) {
                d.serverBuild = static_cast<int>(toIntOr(value, 0));
            } else if (name == "textDate" && value.size() == 10) {
                d.textDate = value;
            } else if (name == "updateProgramVersion" && value.size() <= 13) {
                d.updateProgramVersion = value;
            } else {
                problems.push_back(where(t, r) + "unknown or malformed server value \"" + name +
                                   "\"; skipped");
            }
        } else {
            problems.push_back(where(t, r) + "kind must be config, single or server; skipped");
        }
    }
}

} // namespace

const SimUser* SimData::findUser(std::string_view id) const {
    // The query is uppercased like the stored ids, and the first match is returned; loadUsers
    // keeps ids unique.
    const std::string key = upper(id);
    for (const auto& u : users)
        if (u.id == key) return &u;
    return nullptr;
}

std::vector<const SimCompany*> SimData::companiesOf(const SimUser& user) const {
    std::vector<const SimCompany*> out;
    // For a master every company is added in file order, and the function returns before the own
    // and further companies are looked at.
    for (const SimCompany& c : companies)
        if (user.master) out.push_back(&c);
    if (user.master) return out;
    // add skips numbers missing from companies and ones already listed, so an own company repeated
    // among the further ones appears once.
    auto add = [&](std::string_view number) {
        const SimCompany* c = findCompany(number);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    add(user.company);
    for (const std::string& more : user.moreCompanies)
        add(more);
    return out;
}

bool SimData::browses(const SimUser& user, std::string_view company) const {
    // Unlike companiesOf, this does not check that the company exists; an own or listed number is
    // enough.
    if (user.master || company == user.company) return true;
    return std::find(user.moreCompanies.begin(), user.moreCompanies.end(), company) !=
           user.moreCompanies.end();
}

const SimCompany* SimData::findCompany(std::string_view number) const {
    // Exact, case-sensitive comparison of the number.
    for (const auto& c : companies)
        if (c.number == number) return &c;
    return nullptr;
}

SimData SimData::load(const std::filesystem::path& folder, std::vector<std::string>& problems) {
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("data folder " + folder.string() + " does not exist");
    SimData d;
    d.folder = folder;
    Table companies, users, values;
    if (readTable(folder / "companies.tsv", companies))
        loadCompanies(companies, d, problems);
    else
        problems.push_back("companies.tsv: missing; no company (and so no user) is known");
    // Only users.tsv is required; without companies.tsv every user fails the company check and is
    // skipped.
    if (!readTable(folder / "users.tsv", users))
        throw std::runtime_error("data folder " + folder.string() + " has no users.tsv");
    loadUsers(users, d, problems);
    // A missing values.tsv keeps the SimData defaults and notes no problem.
    if (readTable(folder / "values.tsv", values)) loadValues(values, d, problems);
    d.printJobs = loadPrintJobs(folder / "print", problems);
    d.texts = SimTexts::load(folder, problems);
    d.profiles = SimProfiles::read(folder, problems);
    d.messages = SimNews::load(folder, problems);
    // The archive loader gets only the numbers that passed loadCompanies.
    std::vector<std::string> numbers;
    for (const auto& c : d.companies)
        numbers.push_back(c.number);
    d.archive.load(folder, numbers, problems);
    return d;
}

// Built in code: every user's company is one of the three companies, and each config number
// matches its value text.
SimData SimData::sample() {
    SimData d;
    d.companies = {
        {"001", "Demo Company AS"}, {"002", "Nordlys Økonomi AS"}, {"003", "Fjellvik Transport AS"}};
    d.users = {{"DEMO", "demo", "001", false, {}},
               {"MASTER", "master", "001", true, {}},
               {"ANNE", "s3cret-pass", "002", false, {}},
               {"#REPPRINT", "print", "003", false, {}}};
    d.config = {{"reportSearchMaxDays", "90", 90}, {"relocateClient", "N", 0}};
    d.singles = {{"ALIVETIME", 300}, {"WAITPRTQUG", 80}};
    d.serverVersion = "4.2.0.0";
    d.serverBuild = 17;
    d.textDate = "2024-05-02";
    d.updateProgramVersion = "1.3.0.2";
    return d;
}

} // namespace rr::sim
