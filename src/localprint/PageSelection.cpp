/*
 * Holds the page choice of the print and PDF windows. prefill fills the from/to fields and the
 * page list from the viewer's marked pages. resolve turns the fields into an ascending page list,
 * from the list when listMode is set and otherwise from the clamped from-to range. missingPages
 * and progressX support a run over that list.
 */
#include "localprint/PageSelection.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace rr::localprint {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, leading zeros allowed; a number beyond the range of the field is no number either.
int toNumber(const std::string& text) {
    // "  007 " gives 7 and "-3" gives -3; "", "+", "1a" and "3000000000" throw NotANumber with the
    // text as given. The check after each digit keeps v from passing INT_MAX.
    const std::string_view t = trim(text);
    std::string_view digits = t;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (!allDigits(digits)) throw NotANumber(text);
    long long v = 0;
    for (const char c : digits) {
        v = v * 10 + (c - '0');
        if (v > INT_MAX) throw NotANumber(text);
    }
    return static_cast<int>(negative ? -v : v);
}

} // namespace

PageSelection PageSelection::prefill(int pageCount, std::vector<int> markedPages) {
    PageSelection s;
    s.pageCount = std::max(0, pageCount);
    s.fromText = "1";
    s.toText = std::to_string(s.pageCount);
    // With pageCount 5, marked {3,1,3,9} gives listText "1,3" and listMode true; when no marked
    // page is in range listMode stays false and the range fields are used.
    std::sort(markedPages.begin(), markedPages.end());
    markedPages.erase(std::unique(markedPages.begin(), markedPages.end()), markedPages.end());
    for (const int p : markedPages) {
        if (p < 1 || p > s.pageCount) continue;
        if (!s.listText.empty()) s.listText += ',';
        s.listText += std::to_string(p);
        s.listMode = true;
    }
    return s;
}

std::vector<std::uint8_t> PageSelection::parseList(std::string_view text, int pageCount) {
    // Index 0 is unused, so flags[p] is page p.
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(std::max(0, pageCount)) + 1, 0);
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = trim(text.substr(0, comma));
        // Parts that are empty, not all digits (such as "2-4") or longer than nine digits (so p
        // fits in int) are passed over: "2, 5,x,7" with 6 pages gives pages 2 and 5.
        if (allDigits(part) && part.size() <= 9) {
            int p = 0;
            for (const char c : part)
                p = p * 10 + (c - '0');
            if (p >= 1 && p <= pageCount) flags[static_cast<std::size_t>(p)] = 1;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return flags;
}

std::vector<int> PageSelection::resolve() {
    std::vector<int> pages;
    if (listMode) {
        const auto flags = parseList(listText, pageCount);
        for (int p = 1; p <= pageCount; ++p)
            if (flags[static_cast<std::size_t>(p)]) pages.push_back(p);
        return pages;
    }
    int from = toNumber(fromText);
    int to = toNumber(toText);
    // The fields are rewritten so the window shows the clamped values; from above to, or above
    // pageCount, gives an empty list.
    if (from < 1) {
        from = 1;
        fromText = "1";
    }
    if (to > pageCount) {
        to = pageCount;
        toText = std::to_string(pageCount);
    }
    for (int p = from; p <= to; ++p)
        pages.push_back(p);
    return pages;
}

int PageSelection::progressX(int k, int w, int n) {
    // With no total the bar is full; k=1, w=100, n=3 gives lround(33.3) = 33.
    if (n <= 0) return w;
    return static_cast<int>(std::lround(static_cast<double>(k) * w / n));
}

std::string PageSelection::missingPages(const std::vector<int>& chosen, int pagesLoaded) {
    int first = 0, last = 0;
    for (const int p : chosen) {
        if (p <= pagesLoaded) continue;
        if (first == 0 || p < first) first = p;
        last = std::max(last, p);
    }
    // The result spans the lowest to the highest unloaded choice: chosen {2,7,9} with 5 pages
    // loaded gives "7-9", which takes in page 8 though it was not chosen.
    if (first == 0) return {};
    return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

} // namespace rr::localprint
