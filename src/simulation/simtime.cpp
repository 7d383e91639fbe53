/*
 * Moves a simulated date and time forward in small steps and renders it as text. AdvanceSimTime
 * carries from the milliseconds up to the year with the help of the month-length functions, and
 * FormatSimDateTimeText picks one of four layouts, taking names through range-checked table
 * lookups. No state is kept between calls: the caller owns the SYSTEMTIME and has to do the
 * locking if threads share it.
 */
#include "simulation/simtime.h"

const char16_t* const g_szMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                            u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const g_szDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 counts as 31 days, so a bad date still carries onward instead of
// indexing outside kDays.
int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 31;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A time set from outside may hold fields out of range; the names then fall
// back to the first entry rather than reading past the tables.
const char16_t* MonthName(int month) { return g_szMonthNames[month >= 1 && month <= 12 ? month - 1 : 0]; }
const char16_t* DayName(int day) { return g_szDayNames[day >= 0 && day <= 6 ? day : 0]; }

} // namespace

void AdvanceSimTime(SYSTEMTIME* st, int ms)
{
    int milli = st->wMilliseconds + ms;
    if (milli < 1000) {
        st->wMilliseconds = static_cast<WORD>(milli);
        return;
    }
    // From 980 ms a step of 50 reaches 1030: the second goes up by one and the milliseconds become
    // 0, not 30.
    st->wMilliseconds = 0;
    int second = st->wSecond + 1, minute = st->wMinute, hour = st->wHour;
    int day = st->wDay, month = st->wMonth, year = st->wYear;
    if (second >= 60)
        second = 0, ++minute;
    if (minute >= 60)
        minute = 0, ++hour;
    if (hour >= 24) {
        hour = 0;
        ++day;
    }
    // Each carry feeds the next, so the order matters: 31 December 2023 becomes day 1 of month 13,
    // then 1 January 2024.
    if (day > DaysInMonth(year, month))
        day = 1, ++month;
    if (month > 12)
        month = 1, ++year;
    st->wSecond = static_cast<WORD>(second);
    st->wMinute = static_cast<WORD>(minute);
    st->wHour = static_cast<WORD>(hour);
    st->wDay = static_cast<WORD>(day);
    st->wMonth = static_cast<WORD>(month);
    st->wYear = static_cast<WORD>(year);
    // For earlier years the stored day of the week is left as it was.
    if (year >= 1970)
        st->wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
}

void FormatSimDateTimeText(const SYSTEMTIME& st, CString* out, BOOL shortMonth, int style)
{
    out->Empty();
    const int hour = st.wHour;
    const bool pm = hour >= 12 && hour <= 23;
    const char16_t* suffix = pm ? u"PM" : u"AM";
    // 13 becomes 1 PM, while 12 stays 12 PM.
    const int hour12 = pm && hour >= 13 ? hour - 12 : hour;
    switch (style) {
    case 0:
        out->Format(u"%s, %s %d, %d %d:%d:%d %s", DayName(st.wDayOfWeek), MonthName(st.wMonth), st.wDay, st.wYear,
                    hour12, st.wMinute, st.wSecond, suffix);
        break;
    case 1: {
        CString month = MonthName(st.wMonth);
        if (shortMonth)
            month = month.Left(3);
        out->Format(u"%s %d, %d", month.GetString(), st.wDay, st.wYear);
        break;
    }
    case 2: out->Format(u"%d:%02d:%02d %s", hour12, st.wMinute, st.wSecond, suffix); break;
    case 3:
        out->Format(u"%02d%02d%02d%02d%02d%02d", st.wYear % 100, st.wMonth, st.wDay, hour, st.wMinute, st.wSecond);
        break;
    default: break;
    }
}
