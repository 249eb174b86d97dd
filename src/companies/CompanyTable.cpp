/*
 * Reads the company-list answer into fixed-width table entries and turns such a table into the
 * items of the company selector. parseCompanyList walks the payload field by field and builds each
 * entry with tableEntry. fillCompanyList splits entries back into number and name, sorts them by a
 * padded key, and fills the parallel items and companies vectors along with the chosen index. All
 * widths are counted in bytes.
 */
#include "companies/CompanyTable.h"

#include <algorithm>
#include <cstddef>

#include "common/Charset.h"
#include "common/Text.h"

namespace rr::companies {

namespace {

constexpr std::size_t kNumberWidth = 3;
constexpr std::size_t kNameWidth = 35;

// Server text is padded by bytes: a Windows-1252 letter is one byte, whatever UTF-8 would count.
std::string padBytes(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// Empty text is refused here, so a blank count or a blank name length stops the reading instead of
// counting as zero.
bool plainNumber(std::string_view text) {
    return !text.empty() && isDigits(text);
}

} // namespace

std::string tableEntry(std::string_view number, std::string_view name) {
    return padBytes(number, kNumberWidth) + padBytes(name, kNameWidth);
}

// Takes the first three bytes, trimmed; an entry shorter than that gives what it has.
std::string entryNumber(std::string_view entry) {
    return trim(entry.substr(0, std::min(entry.size(), kNumberWidth)));
}

// Takes everything after byte 3, trimmed, so a name longer than 35 bytes comes back whole; an
// entry of 3 bytes or less has no name.
std::string entryName(std::string_view entry) {
    return entry.size() > kNumberWidth ? trim(entry.substr(kNumberWidth)) : std::string();
}

CompanyListAnswer parseCompanyList(std::string_view payload) {
    CompanyListAnswer a;
    // Reading starts at position 1 of the payload; takeField moves pos past each field it reads,
    // and the end check in the loop relies on that.
    std::size_t pos = 1;
    const std::string countText = takeField(payload, pos, 4);
    if (!plainNumber(countText)) {
        a.problem = "company list: the count \"" + escapeControls(countText) + "\" is no number";
        return a;
    }
    a.countRead = true;
    // plainNumber has passed, so the count holds only digits; a count of "12" makes the loop
    // expect twelve companies.
    const auto count = static_cast<std::size_t>(toIntOr(countText, 0));
    for (std::size_t i = 0; i < count; ++i) {
        // A position beyond the last byte means the answer ran out; the entries already read stay
        // in the table.
        if (pos > payload.size()) {
            a.problem = "company list ends after " + std::to_string(i) + " of " + std::to_string(count) +
                        " companies";
            return a;
        }
        const std::string number = takeField(payload, pos, kNumberWidth);
        const std::string lengthText = takeField(payload, pos, 2);
        if (!plainNumber(lengthText)) {
            a.problem = "company list: the name length \"" + escapeControls(lengthText) + "\" of company " +
                        std::to_string(i + 1) + " is no number";
            return a;
        }
        // A name length of "05" takes the next five bytes as the name; the number field may be
        // blank and is kept as read.
        const std::string name = takeField(payload, pos, static_cast<std::size_t>(toIntOr(lengthText, 0)));
        a.table.push_back(tableEntry(number, name));
    }
    return a;
}

CompanySelection fillCompanyList(const std::vector<std::string>& table, bool sortByName, bool isMaster,
                                 std::string_view startCompany) {
    struct Keyed {
        std::string key;
        std::string number;
        std::string name;
    };
    std::vector<Keyed> keys;
    keys.reserve(table.size());
    for (const std::string& entry : table) {
        Keyed k{{}, entryNumber(entry), entryName(entry)};
        // Keys are rebuilt from the trimmed parts at fixed widths. By name, "Alpha" with number 2
        // sorts before "Beta" with number 1. By number, "1" comes before "12" because the padding
        // space sorts below a digit.
        k.key = sortByName ? padBytes(k.name, kNameWidth) + padBytes(k.number, kNumberWidth)
                           : padBytes(k.number, kNumberWidth) + padBytes(k.name, kNameWidth);
        keys.push_back(std::move(k));
    }
    // std::string compares as unsigned bytes.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    CompanySelection s;
    // When the selector is not offered, items and companies stay empty and selected stays -1.
    s.offered = isMaster || table.size() > 1;
    if (!s.offered) return s;

    struct Item {
        std::string text;
        std::string company;
        bool lastKey = false;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Keyed& k = keys[i];
        // Skipped entries still count as keys, so lastKey can fall on an entry that yields no
        // item.
        if (k.number.empty()) continue;
        // The company is the number padded back to 3 bytes, the same form kAllCompanies has.
        Item item{k.number, padBytes(k.number, kNumberWidth), i + 1 == keys.size()};
        if (!k.name.empty()) item.text += " - " + convertCharset(k.name, "WIN");
        items.push_back(std::move(item));
    }
    // Sorted by number the selector keeps its items in the order of their text.
    if (!sortByName)
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.text < b.text; });

    // Item 0 is always the all-companies entry, so the first company's index is 1.
    s.items.push_back("*");
    s.companies.emplace_back(kAllCompanies);
    const std::string start = trim(startCompany);
    int last = -1;
    for (const Item& item : items) {
        const int index = static_cast<int>(s.items.size());
        s.items.push_back(item.text);
        s.companies.push_back(item.company);
        // Only the first match counts; a start of " 7" trims to "7" and matches the company "7  ".
        if (!start.empty() && s.selected < 0 && trim(item.company) == start) s.selected = index;
        if (item.lastKey) last = index;
    }
    // With no start match, for example items "*", "1 - A" and "2 - B" sorted by number with an
    // empty start, the last key "2" gives index 2.
    if (s.selected < 0) s.selected = last;
    // The last key had no number: the last item, or all companies; never a blank company.
    if (s.selected < 0) s.selected = static_cast<int>(s.items.size()) - 1;
    return s;
}

} // namespace rr::companies
