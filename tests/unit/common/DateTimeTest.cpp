/*
 * Tests the calendar helpers: a DateTime converted to Unix seconds and back, including values
 * before 1970 and beyond 32 bits. It also checks the fixed-width text formats, milliseconds
 * counted from 30 December 1899, and the local-time helpers built on the system clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "common/DateTime.h"

using namespace rr;

namespace {

// A calendar value and the Unix seconds it must map to when no offset is given.
struct DateCase {
    DateTime local;
    std::int64_t seconds;
};

class UnixSeconds : public ::testing::TestWithParam<DateCase> {};

TEST_P(UnixSeconds, BothDirections) {
    const auto& c = GetParam();
    EXPECT_EQ(dateTimeToUnix(c.local), c.seconds);
    EXPECT_EQ(unixToDateTime(c.seconds), c.local);
}

// 2147483648 is one past the largest signed 32-bit value, so the arithmetic must be 64-bit. The
// last two cases lie before 1970 and need negative results.
INSTANTIATE_TEST_SUITE_P(Cases, UnixSeconds,
                         ::testing::Values(DateCase{{1970, 1, 1, 0, 0, 0}, 0},
                                           DateCase{{1970, 1, 2, 0, 0, 1}, 86401},
                                           DateCase{{2000, 2, 29, 12, 0, 0}, 951825600},
                                           DateCase{{2022, 12, 16, 9, 51, 46}, 1671184306},
                                           DateCase{{2038, 1, 19, 3, 14, 8}, 2147483648LL}, // past 32 bits
                                           DateCase{{1969, 12, 31, 23, 59, 59}, -1},
                                           DateCase{{1899, 12, 30, 0, 0, 0}, -2209161600LL}));

// The second argument is added in seconds: 86400 − 1 lands on the last second of 1 January 1970.
TEST(UnixToDateTime, OffsetIsAdded) {
    EXPECT_EQ(unixToDateTime(86400, -1), (DateTime{1970, 1, 1, 23, 59, 59}));
    EXPECT_EQ(unixToDateTime(0, 3600), (DateTime{1970, 1, 1, 1, 0, 0}));
}

// Steps of 7,777,777 seconds over about 158 years on either side of 1970 must round-trip exactly.
TEST(UnixSeconds, RoundTripOverManyYears) {
    for (std::int64_t s = -5'000'000'000LL; s < 5'000'000'000LL; s += 7'777'777) {
        EXPECT_EQ(dateTimeToUnix(unixToDateTime(s)), s);
    }
}

// Every field is zero-padded. The log stamp adds a three-digit millisecond, and the start stamp
// drops all separators.
TEST(DateTimeFormats, ZeroPadded) {
    const DateTime d{2023, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(formatDate(d), "05.04.2023");
    EXPECT_EQ(formatDateTime(d), "05.04.2023 06:07:08");
    EXPECT_EQ(formatLogStamp(d), "05.04.2023 06:07:08 009");
    EXPECT_EQ(formatStartStamp(d), "20230405060708");
}

// 25569 is the number of days from 30 December 1899 to 1 January 1970. One second and 5 ms add the
// final 1005.
TEST(MillisSince1899, CountsFromTheZeroDay) {
    EXPECT_EQ(millisSince1899(DateTime{1899, 12, 30, 0, 0, 0, 0}), 0);
    EXPECT_EQ(millisSince1899(DateTime{1970, 1, 1, 0, 0, 1, 5}), 25569LL * 86400 * 1000 + 1005);
}

// localUnixSeconds must equal the local calendar time read back as if it were UTC. toLocal keeps
// the sub-second part in millisecond.
TEST(LocalUnixSeconds, EqualsTheLocalCalendarValue) {
    const auto t = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    EXPECT_EQ(localUnixSeconds(t), dateTimeToUnix(toLocal(t)));
    EXPECT_EQ(toLocal(t + std::chrono::milliseconds(250)).millisecond, 250);
}

} // namespace
