/*
 * Resolves a server printer name to the local queues to try: exact keys first, then patterns, each
 * in settings order, otherwise the trimmed name and its UNC last part. Case folding covers only
 * ASCII A-Z; every other byte must match exactly.
 */
#include "print/PrinterMap.h"

#include "common/Text.h"

namespace rr::print {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace

PrinterMap::PrinterMap(Entries entries) {
    for (auto& [key, queue] : entries) {
        std::string k = trim(key), q = trim(queue);
        // Pairs whose key or queue is blank after trimming are dropped, so a line such as " = "
        // never becomes a key.
        if (!k.empty() && !q.empty()) entries_.emplace_back(std::move(k), std::move(q));
    }
}

bool PrinterMap::matches(std::string_view pattern, std::string_view name) {
    // Iterative glob with one backtrack point: linear enough for printer names.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && lower(pattern[p]) == lower(name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "Lager*" matches "Lager".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string PrinterMap::uncLastPart(std::string_view name) {
    if (name.size() < 3 || name[0] != '\\' || name[1] != '\\') return {};
    const auto last = name.find_last_of('\\');
    // "\\srv" alone has its last backslash at index 1, and a name ending in a backslash has
    // nothing after it; both give empty.
    if (last <= 1 || last + 1 >= name.size()) return {};
    return std::string(name.substr(last + 1));
}

PrinterMap::Choice PrinterMap::queuesFor(std::string_view serverName) const {
    const std::string name = trim(serverName);
    for (const auto& [key, queue] : entries_)
        if (key.find('*') == std::string::npos && equalNoCase(key, name)) return {{queue}, true};
    for (const auto& [key, queue] : entries_)
        if (key.find('*') != std::string::npos && matches(key, name)) return {{queue}, true};
    // No key matched, so mapped stays false: "\\PRTSRV01\Lager-Etikett" gives that name, then
    // "Lager-Etikett".
    Choice c;
    c.queues.push_back(name);
    if (std::string last = uncLastPart(name); !last.empty()) c.queues.push_back(std::move(last));
    return c;
}

} // namespace rr::print
