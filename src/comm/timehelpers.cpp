#include "comm/timehelpers.h"

#include <algorithm>
#include <climits>

namespace {

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(long long y, int m0)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m0 == 1 && IsLeap(y) ? 29 : kDays[m0];
}

// Floor division carry for 64-bit fields.
void Carry(long long* higher, long long* lower, long long base)
{
    long long q = *lower / base;
    long long r = *lower % base;
    if (r < 0) {
        r += base;
        --q;
    }
    *higher += q;
    *lower = r;
}

// Days from 1970-01-01 to the first of January of year y (proleptic Gregorian).
long long DaysBeforeYear(long long y)
{
    auto floorDiv = [](long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); };
    const long long z = y - 1;
    return 365 * (y - 1970) + (floorDiv(z, 4) - floorDiv(z, 100) + floorDiv(z, 400)) -
           (1969 / 4 - 1969 / 100 + 1969 / 400);
}

// The date of a day count since 1970-01-01 (month 0-11).
void CivilFromDays(long long z, long long* year, long long* mon, long long* mday)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    *mday = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    *year = yoe + era * 400 + (m <= 2 ? 1 : 0);
    *mon = m - 1;
}

} // namespace

void NormaliseCarry(int* higher, int* lower, int base)
{
    long long h = *higher, l = *lower;
    Carry(&h, &l, base);
    *higher = int(std::clamp<long long>(h, INT_MIN, INT_MAX));
    *lower = int(l);
}

LONGLONG MakeTimeSeconds(struct tm* t)
{
    long long sec = t->tm_sec, min = t->tm_min, hour = t->tm_hour, mday = t->tm_mday, mon = t->tm_mon;
    long long year = 1900LL + t->tm_year;
    Carry(&min, &sec, 60);
    Carry(&hour, &min, 60);
    Carry(&mday, &hour, 24);
    Carry(&year, &mon, 12);
    // Days beyond the month (or below its first) move into the next months
    // and years, counted on the Gregorian calendar.
    if (year < -1000000000LL || year > 1000000000LL)
        return -1;
    long long days = DaysBeforeYear(year) + mday - 1;
    for (int m = 0; m < mon; ++m)
        days += DaysInMonth(year, m);
    CivilFromDays(days, &year, &mon, &mday);
    if (year < 1970 || year - 1900 > INT_MAX)
        return -1;
    long long yday = mday - 1;
    for (int m = 0; m < mon; ++m)
        yday += DaysInMonth(year, m);
    t->tm_sec = int(sec);
    t->tm_min = int(min);
    t->tm_hour = int(hour);
    t->tm_mday = int(mday);
    t->tm_mon = int(mon);
    t->tm_year = int(year - 1900);
    t->tm_yday = int(yday);
    t->tm_wday = int((days + 4) % 7);
    return days * 86400 + hour * 3600 + min * 60 + sec;
}

BOOL SystemTimeToTm(const SYSTEMTIME* st, struct tm* out)
{
    if (!out)
        return FALSE;
    *out = {};
    out->tm_year = st->wYear - 1900;
    out->tm_mon = st->wMonth - 1;
    out->tm_mday = st->wDay;
    out->tm_hour = st->wHour;
    out->tm_min = st->wMinute;
    out->tm_sec = st->wSecond;
    out->tm_wday = st->wDayOfWeek;
    out->tm_isdst = -1;
    return TRUE;
}

BOOL TmToSystemTime(const struct tm* t, SYSTEMTIME* out)
{
    if (!t)
        return FALSE;
    out->wYear = WORD(t->tm_year + 1900);
    out->wMonth = WORD(t->tm_mon + 1);
    out->wDayOfWeek = WORD(t->tm_wday);
    out->wDay = WORD(t->tm_mday);
    out->wHour = WORD(t->tm_hour);
    out->wMinute = WORD(t->tm_min);
    out->wSecond = WORD(t->tm_sec);
    out->wMilliseconds = 0;
    return TRUE;
}

LONGLONG SystemTimeToMs(const SYSTEMTIME& st)
{
    struct tm t;
    SystemTimeToTm(&st, &t);
    const LONGLONG seconds = MakeTimeSeconds(&t);
    return seconds < 0 ? -1 : seconds * 1000 + st.wMilliseconds;
}

LONGLONG DelayMs(DWORD ms, const std::function<void()>& idle)
{
    const ULONGLONG end = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        if (idle)
            idle();
        Sleep(DWORD(std::min<ULONGLONG>(end - now, 20)));
    }
    SYSTEMTIME st;
    GetLocalTime(&st);
    return SystemTimeToMs(st);
}
