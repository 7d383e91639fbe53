// Calendar arithmetic against the C library's timegm and gmtime_r, and the
// monotonic wait.
#include "comm/timehelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks MakeTimeSeconds and its companions by giving the same broken-down time to them and to the
// C library. Tm() builds the input from calendar numbers and leaves out-of-range fields as they
// are, since carrying them over is part of what is tested. The conversion writes the normalised
// fields back into its argument, so tests compare both the returned seconds and the changed
// struct.
struct tm Tm(int year, int mon1, int mday, int hour, int min, int sec)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = mon1 - 1;
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    t.tm_isdst = -1;
    return t;
}

TEST(TimeHelpersTest, KnownDatesAndNormalisation)
{
    // A seconds value of -1 marks a refused time, whose other columns are not looked at. A value
    // of 0 leaves the comparison to timegm alone. Day 0 means the last day of the month before: 29
    // February in 2000, 28 February in 2001.
    const struct {
        struct tm in;
        LONGLONG seconds;
        int year, mon1, mday, hour, min, sec, wday;
    } cases[] = {
        {Tm(1970, 1, 1, 0, 0, 0), 0, 1970, 1, 1, 0, 0, 0, 4},
        {Tm(1969, 12, 31, 23, 59, 59), -1, 0, 0, 0, 0, 0, 0, 0},
        {Tm(1969, 12, 31, 23, 59, 60), 0, 1970, 1, 1, 0, 0, 0, 4},
        {Tm(2000, 2, 29, 12, 0, 0), 951825600, 2000, 2, 29, 12, 0, 0, 2},
        {Tm(2026, 12, 15, 1, 75, 0), 0, 2026, 12, 15, 2, 15, 0, 2},
        {Tm(2026, 12, 15, 1, 0, -1), 0, 2026, 12, 15, 0, 59, 59, 2},
        {Tm(2000, 3, 0, 0, 0, 0), 0, 2000, 2, 29, 0, 0, 0, 2},
        {Tm(2001, 3, 0, 0, 0, 0), 0, 2001, 2, 28, 0, 0, 0, 3},
        {Tm(2001, 13, 1, 0, 0, 0), 0, 2002, 1, 1, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        struct tm t = c.in;
        const LONGLONG got = MakeTimeSeconds(&t);
        if (c.seconds == -1) {
            EXPECT_EQ(got, -1);
            continue;
        }
        struct tm ref = c.in;
        EXPECT_EQ(got, LONGLONG(timegm(&ref)));
        if (c.seconds != 0) {
            EXPECT_EQ(got, c.seconds);
        }
        EXPECT_EQ(t.tm_year + 1900, c.year);
        EXPECT_EQ(t.tm_mon + 1, c.mon1);
        EXPECT_EQ(t.tm_mday, c.mday);
        EXPECT_EQ(t.tm_hour, c.hour);
        EXPECT_EQ(t.tm_min, c.min);
        EXPECT_EQ(t.tm_sec, c.sec);
        EXPECT_EQ(t.tm_wday, c.wday);
    }

    int higher = 5, lower = -61;
    // The carry rounds down, not towards zero: -61 is -2 * 60 + 59, so 5 becomes 3 and the
    // remainder stays within 0 to 59.
    NormaliseCarry(&higher, &lower, 60);
    EXPECT_EQ(higher, 3);
    EXPECT_EQ(lower, 59);
}

TEST(TimeHelpersTest, RandomFieldsAgreeWithTheCLibrary)
{
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> year(1960, 2200), field(-2000, 2000), mon(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        struct tm t = Tm(year(rng), mon(rng), field(rng), field(rng), field(rng), field(rng));
        // Copied before MakeTimeSeconds normalises t in place; timegm does the same to its own
        // argument.
        struct tm ref = t;
        const time_t expected = timegm(&ref);
        const LONGLONG got = MakeTimeSeconds(&t);
        if (expected < 0) {
            EXPECT_EQ(got, -1);
            continue;
        }
        ASSERT_EQ(got, LONGLONG(expected)) << i;
        struct tm back;
        gmtime_r(&expected, &back);
        ASSERT_EQ(t.tm_year, back.tm_year);
        ASSERT_EQ(t.tm_mon, back.tm_mon);
        ASSERT_EQ(t.tm_mday, back.tm_mday);
        ASSERT_EQ(t.tm_hour, back.tm_hour);
        ASSERT_EQ(t.tm_wday, back.tm_wday);
        ASSERT_EQ(t.tm_yday, back.tm_yday);
    }
}

TEST(TimeHelpersTest, RecordsAndDelay)
{
    SYSTEMTIME st = {2000, 2, 2, 29, 12, 0, 0, 250};
    EXPECT_EQ(SystemTimeToMs(st), 951825600LL * 1000 + 250);
    struct tm t;
    EXPECT_FALSE(SystemTimeToTm(&st, nullptr));
    ASSERT_TRUE(SystemTimeToTm(&st, &t));
    EXPECT_EQ(t.tm_isdst, -1);
    SYSTEMTIME back;
    EXPECT_FALSE(TmToSystemTime(nullptr, &back));
    ASSERT_TRUE(TmToSystemTime(&t, &back));
    EXPECT_EQ(back.wYear, 2000);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    // struct tm has no field for milliseconds, so the 250 is lost on the way.
    EXPECT_EQ(back.wMilliseconds, 0);
    SYSTEMTIME early = {1969, 12, 3, 31, 23, 59, 59, 0};
    // The mark for a time before 1970, not a count: one second before the epoch would be -1000 ms.
    EXPECT_EQ(SystemTimeToMs(early), -1);

    // The wait runs the idle hook and lasts at least its time on the monotonic clock.
    int idles = 0;
    const ULONGLONG before = GetTickCount64();
    DelayMs(60, [&idles] { ++idles; });
    EXPECT_GE(GetTickCount64() - before, 60u);
    EXPECT_GE(idles, 1);
}

} // namespace
