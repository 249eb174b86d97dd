// The period of a search and the rules that tie it to background searching: an end before the
// start moves the start; a period longer than the allowed days together with a search text is cut
// to that many days; a period of 4 days or more with a search text runs in the background.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rr::search {

class SearchPeriod {
public:
    static constexpr std::int64_t kDay = 86400;
    static constexpr int kBackgroundFromDays = 4;

    struct Check {
        std::int64_t from = 0; // start date, 00:00:00 as seconds since 1970
        std::int64_t to = 0;   // end date, 00:00:00
        std::int64_t days = 0; // whole days between the dates as they were checked
        bool limited = false;  // the end date was moved to start + maxDays
        bool background = false;
    };

    // A date in the program's short date format ("dd.mm.yyyy") at 00:00:00 as seconds since 1970
    // (local, no time zone); nothing when the text is no such date.
    static std::optional<std::int64_t> readDate(std::string_view text);
    static std::string formatDate(std::int64_t seconds);

    // checkBackgroundSearch on dates that could be read.
    static Check check(std::int64_t from, std::int64_t to, bool hasSearchText, int maxDays);

    // The period as the search request sends it: the end day runs to 23:59:59.
    static std::int64_t periodEnd(std::int64_t toDate) { return toDate + kDay - 1; }
};

} // namespace rr::search
