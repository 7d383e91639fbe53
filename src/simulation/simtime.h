// The simulated calendar: how one tick moves the simulated local date and
// time, and the four texts the bars, dialogs and block kinds show of it.
#pragma once

#include "platform/afx.h"
#include "platform/timeutil.h"

// "January" ... "December", by month 1 to 12 (index month - 1).
extern const char16_t* const g_szMonthNames[12];
// "Sunday" ... "Saturday", by day of week (0 = Sunday).
extern const char16_t* const g_szDayNames[7];

// Adds ms (below 1000) to the simulated time. When the milliseconds reach a
// full second the second goes up by one and the milliseconds start again at 0
// (whatever they overshot is dropped), and the date carries by the Gregorian
// calendar; the day of the week is recomputed from 1970 on.
void AdvanceSimTime(SYSTEMTIME* st, int ms);

// The simulated time as text: 0 "Friday, May 17, 2024 1:2:5 PM", 1 "May 17,
// 2024" (short month: "May" cut to three letters), 2 "1:02:05 PM", 3
// "240517130205". Any other style gives an empty text.
void FormatSimDateTimeText(const SYSTEMTIME& st, CString* out, BOOL shortMonth, int style);
