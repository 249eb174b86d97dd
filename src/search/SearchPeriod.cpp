#include "search/SearchPeriod.h"

#include "browse/ReportTable.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::search {

std::optional<std::int64_t> SearchPeriod::readDate(std::string_view text) {
    const std::string_view t = trimView(text);
    std::int64_t seconds = 0;
    // A date alone: the time belongs to the rules of the period, not to what the user types.
    if (t.size() != 10 || !browse::ReportTable::readDateTime(t, seconds)) return std::nullopt;
    return seconds;
}

std::string SearchPeriod::formatDate(std::int64_t seconds) {
    return rr::formatDate(unixToDateTime(seconds, 0));
}

SearchPeriod::Check SearchPeriod::check(std::int64_t from, std::int64_t to, bool hasSearchText, int maxDays) {
    Check c;
    if (to < from) from = to;
    c.days = (to - from) / kDay;
    if (c.days > maxDays && hasSearchText) {
        to = from + static_cast<std::int64_t>(maxDays) * kDay;
        c.limited = true;
    }
    c.background = c.days >= kBackgroundFromDays && hasSearchText;
    c.from = from;
    c.to = to;
    return c;
}

} // namespace rr::search
