// Time of day, a monotonic clock for time-outs and waits, and sleeping.
#pragma once

#include "types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Local time with milliseconds.
void GetLocalTime(SYSTEMTIME* st);
// Milliseconds of a monotonic clock; never goes back when the wall clock is set.
ULONGLONG GetTickCount64();
DWORD GetTickCount();
// Sleeps without spinning.
void Sleep(DWORD ms);
// Day of week (0 = Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);
