/*
 * Turns typed dates into seconds since 1970 at midnight and back into the short date format. check
 * applies the period rules that move the start, cut the end and choose background mode.
 */
#include "search/SearchPeriod.h"

#include "browse/ReportTable.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::search {

std::optional<std::int64_t> SearchPeriod::readDate(std::string_view text) {
    const std::string_view t = trimView(text);
    // As typed: day and month of one or two digits, "." "-" or "/" between, a year of four digits
    // (or two: 20yy). A date alone: the time belongs to the rules of the period.
    int parts[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    int part = 0;
    for (const char c : t) {
        if (c >= '0' && c <= '9') {
            // More than 4 digits in any part fails at once.
            if (++digits[part] > 4) return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        } else if ((c == '.' || c == '-' || c == '/') && part < 2 && digits[part] > 0) {
            ++part;
        } else {
            return std::nullopt;
        }
    }
    // Empty text and a trailing separator fail here, because they leave fewer than three parts or
    // an empty year.
    if (part != 2 || digits[0] > 2 || digits[1] > 2 || (digits[2] != 4 && digits[2] != 2))
        return std::nullopt;
    // For example "1.3.24" becomes "01.03.2024" before readDateTime checks it as a real date.
    if (digits[2] == 2) parts[2] += 2000;
    const std::string normal = zeroPad(static_cast<std::int64_t>(parts[0]), 2) + "." +
                               zeroPad(static_cast<std::int64_t>(parts[1]), 2) + "." +
                               zeroPad(static_cast<std::int64_t>(parts[2]), 4);
    std::int64_t seconds = 0;
    if (!browse::ReportTable::readDateTime(normal, seconds)) return std::nullopt;
    return seconds;
}

std::string SearchPeriod::formatDate(std::int64_t seconds) {
    return rr::formatDate(unixToDateTime(seconds, 0));
}

SearchPeriod::Check SearchPeriod::check(std::int64_t from, std::int64_t to, bool hasSearchText, int maxDays) {
    Check c;
    if (to < from) from = to;
    // days is taken before the cut. For example, 01.03 to 30.04 is 60 days; with maxDays 50 and a
    // search text the end moves to 20.04, and the search still runs in the background.
    c.days = (to - from) / kDay;
    if (c.days > maxDays && hasSearchText) {
        to = from + static_cast<std::int64_t>(maxDays) * kDay;
        c.limited = true;
    }
    // Without a search text the period is never cut and never runs in the background.
    c.background = c.days >= kBackgroundFromDays && hasSearchText;
    c.from = from;
    c.to = to;
    return c;
}

} // namespace rr::search
