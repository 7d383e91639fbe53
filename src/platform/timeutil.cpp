/*
 * Builds the clock and sleep calls on the C++ chrono clocks and computes weekdays arithmetically.
 */
#include "timeutil.h"

#include <chrono>
#include <ctime>
#include <thread>

void GetLocalTime(SYSTEMTIME* st)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    // Before 1970 the remainder is negative: -1 becomes 999.
    st->wMilliseconds = static_cast<WORD>(ms < 0 ? ms + 1000 : ms);
}

ULONGLONG GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Keeps the low 32 bits, so it wraps to 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int DayOfWeek(int year, int month, int day)
{
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count to the previous year, which puts the leap day last. 1 March 2024:
    // 2024+506-20+5+2+1 = 2518, and 2518 % 7 = 5, a Friday.
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[(month - 1) % 12] + day) % 7;
}
