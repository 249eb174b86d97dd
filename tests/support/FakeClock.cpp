/*
 * Turns a local calendar value into the fake clock's time point through mktime, so the result
 * follows this machine's time zone.
 */
#include "support/FakeClock.h"

#include <ctime>

namespace rr::test {

void FakeClock::set(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // -1 lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    set(std::chrono::system_clock::from_time_t(std::mktime(&tm)) +
        std::chrono::milliseconds(local.millisecond));
}

} // namespace rr::test
