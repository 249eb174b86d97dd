// Local calendar date-times as the client writes them, and the conversion to whole seconds since
// 1970-01-01 computed from the local value without any time-zone correction.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace rr {

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

std::int64_t dateTimeToUnix(const DateTime& local);
DateTime unixToDateTime(std::int64_t seconds, std::int64_t offset = 0);

// The local calendar value of a point in time (the machine's time zone).
DateTime toLocal(std::chrono::system_clock::time_point t);
// Seconds since 1970 of the local value of t (what the client stores as "seconds since 1970").
std::int64_t localUnixSeconds(std::chrono::system_clock::time_point t);

std::string formatDate(const DateTime& d);       // dd.mm.yyyy
std::string formatDateTime(const DateTime& d);   // dd.mm.yyyy hh:nn:ss
std::string formatLogStamp(const DateTime& d);   // dd.mm.yyyy hh:nn:ss zzz
std::string formatStartStamp(const DateTime& d); // yyyymmddhhnnss
// Milliseconds elapsed since 1899-12-30 00:00 of a local value (the spreading of server indexes).
std::int64_t millisSince1899(const DateTime& local);

} // namespace rr
