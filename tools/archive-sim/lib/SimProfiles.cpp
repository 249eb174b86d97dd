/*
 * Holds each user's profile in a vector under a mutex and serves a connection's PROFILE requests.
 * read builds profiles from two TSV files. slotIn finds or appends a profile by case-insensitive
 * id, so a user's values join the personal fields read before them. handle lets a session touch
 * only its own profile: GET sends answer's fixed-width text, SET overwrites the personal fields,
 * and SETSYS parses every value record before storing any. Values keep their first-stored order
 * because setValue replaces a value in place and appends only new keys.
 */
#include "SimProfiles.h"

#include <algorithm>

#include "ServerPayloads.h"
#include "SimConnection.h"
#include "SimData.h"
#include "SimTsv.h"
#include "WireText.h"

namespace rr::sim {

namespace {

// Compares bytes after toupper; ids of different lengths never match.
bool sameUser(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// An existing key keeps its position and takes the new value; a new key goes to the end.
void setValue(SimProfile& p, std::string key, std::string value) {
    for (auto& [k, v] : p.values)
        if (k == key) {
            v = std::move(value);
            return;
        }
    p.values.emplace_back(std::move(key), std::move(value));
}

} // namespace

std::vector<SimProfile> SimProfiles::read(const std::filesystem::path& folder,
                                          std::vector<std::string>& problems) {
    std::vector<SimProfile> list;
    SimTsv people;
    // A file that exists but cannot be read is reported, and the loop still walks whatever rows
    // the table holds.
    if (std::filesystem::exists(folder / "profiles.tsv")) {
        if (!people.read(folder / "profiles.tsv")) problems.push_back("profiles.tsv: cannot be read");
        for (const SimTsv::Row& r : people.rows()) {
            SimProfile p;
            p.user = people.get(r, "user");
            if (p.user.empty()) {
                problems.push_back(people.where(r) + "no user");
                continue;
            }
            p.firstName = utf8ToCp1252(people.get(r, "firstname"));
            p.surname = utf8ToCp1252(people.get(r, "surname"));
            p.mail = utf8ToCp1252(people.get(r, "email"));
            p.language = people.get(r, "language");
            p.language2 = people.get(r, "language2");
            // A later row for the same user, in any case, replaces the whole earlier profile,
            // including the spelling of the id.
            slotIn(list, p.user) = std::move(p);
        }
    }
    SimTsv values;
    if (std::filesystem::exists(folder / "profilevalues.tsv")) {
        if (!values.read(folder / "profilevalues.tsv"))
            problems.push_back("profilevalues.tsv: cannot be read");
        for (const SimTsv::Row& r : values.rows()) {
            const std::string user = values.get(r, "user"), key = values.get(r, "key");
            // The 16-character limit matches the width answer gives each key.
            if (user.empty() || key.empty() || key.size() > 16) {
                problems.push_back(values.where(r) + "no user or no key of up to 16 characters");
                continue;
            }
            // A value for a user missing from profiles.tsv creates a profile holding only the id
            // and its values.
            setValue(slotIn(list, user), key, utf8ToCp1252(values.get(r, "value")));
        }
    }
    return list;
}

void SimProfiles::put(SimProfile profile) {
    std::lock_guard lock(mutex_);
    // The whole profile is replaced, values included, and the new profile's spelling of the id is
    // kept.
    SimProfile& p = slot(profile.user);
    p = std::move(profile);
}

// Returns a copy, so the caller can use it after the lock is released.
std::optional<SimProfile> SimProfiles::profile(std::string_view user) const {
    std::lock_guard lock(mutex_);
    for (const SimProfile& p : profiles_)
        if (sameUser(p.user, user)) return p;
    return std::nullopt;
}

SimProfile& SimProfiles::slotIn(std::vector<SimProfile>& list, std::string_view user) {
    for (SimProfile& p : list)
        if (sameUser(p.user, user)) return p;
    list.push_back(SimProfile{std::string(user), {}, {}, {}, {}, {}, {}});
    return list.back();
}

// After the 20 characters of word and "GET" come: user 21-36, first name 37-100, surname 101-164,
// mail 165-292, company number 293-308, company name 309-372, languages 373-377 and 378-382, and
// the count 383-386. Values follow from 387, each written as key 16, "S", a three-digit length and
// the value. Because the length has three digits, each value is cut to 999 bytes.
std::string SimProfiles::answer(const SimProfile& p, std::string_view companyNr,
                                std::string_view companyName) {
    std::string a = ServerPayloads::word("PROFILE") + padBytes("GET", 10) + padBytes(p.user, 16) +
                    padBytes(cutBytes(p.firstName, 64), 64) + padBytes(cutBytes(p.surname, 64), 64) +
                    padBytes(cutBytes(p.mail, 128), 128) + padBytes(companyNr, 16) +
                    padBytes(cutBytes(companyName, 64), 64) + padBytes(cutBytes(p.language, 5), 5) +
                    padBytes(cutBytes(p.language2, 5), 5) + zeroFill(p.values.size(), 4);
    for (const auto& [key, value] : p.values) {
        const std::string v = cutBytes(value, 999);
        a += padBytes(key, 16) + "S" + zeroFill(v.size(), 3) + v;
    }
    return a;
}

void SimProfiles::handle(SimConnection& c, const SimFrame& f, const SimData& data,
                         const std::function<void(const std::string&)>& log) {
    // Only the session's own profile: a client cannot read or change another user's.
    const SimSession s = c.session();
    // The user in a request sits at 31-46. The request is refused when nobody is logged in or when
    // the id differs from the session's in anything but case.
    const std::string asked = unpadded(fieldAt(f.text, 31, 16));
    if (s.user.empty() || !sameUser(asked, s.user)) {
        log("PROFILE " + f.sub + " for \"" + printable(asked) + "\" refused: not the session's user");
        c.send(kCodeError,
               ServerPayloads::refusal("PROFILE", kErrLoginRefused, "Not logged in as that user"));
        return;
    }
    if (f.sub == "GET") {
        const SimCompany* company = data.findCompany(s.company);
        // A company that data does not know leaves the name blank.
        const std::string companyName = company ? utf8ToCp1252(company->name) : std::string();
        // A user with nothing stored gets an empty profile under the session's id rather than a
        // refusal.
        SimProfile p = profile(s.user).value_or(SimProfile{s.user, {}, {}, {}, {}, {}, {}});
        c.send(kCodeCommand, answer(p, s.company, companyName));
        return;
    }
    if (f.sub == "SET") {
        {
            std::lock_guard lock(mutex_);
            // Only the five personal fields change; stored values stay. In a SET, mail ends at 302
            // and the 80 characters at 303-382, which hold the company number and name in the
            // answer, are skipped. Texts are stored as sent, without conversion.
            SimProfile& p = slot(s.user);
            p.firstName = unpadded(fieldAt(f.text, 47, 64));
            p.surname = unpadded(fieldAt(f.text, 111, 64));
            p.mail = unpadded(fieldAt(f.text, 175, 128));
            p.language = unpadded(fieldAt(f.text, 383, 5));
            p.language2 = unpadded(fieldAt(f.text, 388, 5));
        }
        log("PROFILE SET: profile of " + s.user + " stored");
        c.send(kCodeOk, ServerPayloads::word("PROFILE"));
        return;
    }
    if (f.sub == "SETSYS") {
        // A count that is not digits stops the request before any record is read.
        const std::int64_t count = digitsOr(fieldAt(f.text, 47, 4), -1);
        if (count < 0) {
            log("PROFILE SETSYS: the number of values is no number; nothing stored");
            c.send(kCodeError,
                   ServerPayloads::refusal("PROFILE", kErrBadLength, "Number of values expected"));
            return;
        }
        // Read every record first: a request that does not hold what it announces stores nothing.
        std::vector<std::pair<std::string, std::string>> read;
        // Records start at 51, just after the count at 47-50. Each record is key 16, type 1,
        // length 3 and the value, so the next record starts 20 + length further on. Example: a
        // value of length 3 at 51 moves the next record to 74.
        std::size_t pos = 51;
        for (std::int64_t i = 0; i < count; ++i) {
            const std::string key = unpadded(fieldAt(f.text, pos, 16));
            const std::string_view type = fieldAt(f.text, pos + 16, 1);
            const std::int64_t length = digitsOr(fieldAt(f.text, pos + 17, 3), -1);
            // The value's last position, pos + 19 + length, must lie within the text for the
            // record to count.
            if (type != "S" || length < 0 || pos + 19 + static_cast<std::size_t>(length) > f.text.size()) {
                log("PROFILE SETSYS: value record " + std::to_string(i + 1) +
                    " cannot be read; nothing stored");
                c.send(kCodeError,
                       ServerPayloads::refusal("PROFILE", kErrBadLength, "Value record unreadable"));
                return;
            }
            read.emplace_back(key, std::string(fieldAt(f.text, pos + 20, static_cast<std::size_t>(length))));
            pos += 20 + static_cast<std::size_t>(length);
        }
        {
            // Storing happens under one lock after every record has parsed, so a bad record leaves
            // the profile untouched. A key repeated within one request ends with its last value. A
            // count of 0 stores nothing and is still answered OK.
            std::lock_guard lock(mutex_);
            SimProfile& p = slot(s.user);
            for (auto& [key, value] : read)
                setValue(p, std::move(key), std::move(value));
        }
        log("PROFILE SETSYS: " + std::to_string(count) + " values of " + s.user + " stored");
        c.send(kCodeOk, ServerPayloads::word("PROFILE"));
        return;
    }
    // An unknown sub-word gets no answer, only this log line.
    log("PROFILE with unknown sub-word \"" + printable(f.sub) + "\" not answered");
}

} // namespace rr::sim
