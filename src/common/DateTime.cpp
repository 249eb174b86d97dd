/*
 * Converts between local calendar values and second counts, and writes them as text.
 * dateTimeToUnix and unixToDateTime are pure arithmetic on the proleptic Gregorian calendar with
 * no time zone. toLocal is the only step that consults the machine's zone, through localtime_r, so
 * localUnixSeconds yields the local wall clock read as if it were UTC. The formatters print fixed
 * patterns with snprintf into stack buffers.
 */
#include "common/DateTime.h"

#include <cstdio>
#include <ctime>

namespace rr {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of a year. Worked for
    // 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080
    // - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Floors toward minus infinity, so days before the era base still fall into the right 400-year
    // era of 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division truncates toward zero. This subtracts one when the remainder is nonzero and the
    // signs differ: floorDiv(-1, 86400) is -1, where -1 / 86400 is 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
} // namespace

std::int64_t dateTimeToUnix(const DateTime& t) {
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime unixToDateTime(std::int64_t seconds, std::int64_t offset) {
    const std::int64_t s = seconds + offset;
    // With flooring, s = -1 gives days -1 and rest 86399, that is 1969-12-31 23:59:59, so rest
    // always stays within 0..86399.
    const std::int64_t days = floorDiv(s, 86400);
    std::int64_t rest = s - days * 86400;
    DateTime d;
    civilFromDays(days, d.year, d.month, d.day);
    d.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    d.minute = static_cast<int>(rest / 60);
    d.second = static_cast<int>(rest % 60);
    return d;
}

DateTime toLocal(std::chrono::system_clock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // Floored so that a point before 1970 keeps a nonnegative millisecond part: ms -1500 gives
    // secs -2 and millisecond 500.
    const std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
    return d;
}

std::int64_t localUnixSeconds(std::chrono::system_clock::time_point t) {
    return dateTimeToUnix(toLocal(t));
}

std::string formatDate(const DateTime& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day, d.month, d.year);
    return b;
}

std::string formatDateTime(const DateTime& d) {
    char b[48];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d %02d:%02d:%02d", d.day, d.month, d.year, d.hour, d.minute,
                  d.second);
    return b;
}

std::string formatLogStamp(const DateTime& d) {
    char b[48];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d %02d:%02d:%02d %03d", d.day, d.month, d.year, d.hour, d.minute,
                  d.second, d.millisecond);
    return b;
}

std::string formatStartStamp(const DateTime& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return b;
}

std::int64_t millisSince1899(const DateTime& d) {
    // 1899-12-30 is 25569 days before 1970-01-01.
    return (dateTimeToUnix(d) + 25569LL * 86400) * 1000 + d.millisecond;
}

} // namespace rr
