// Calendar arithmetic without time zones: a broken-down date and time to
// seconds since 1970 and back, as the module link and the simulated calendar
// use it, and a wait that sleeps on the monotonic clock.
#pragma once

#include "platform/afx.h"
#include "platform/timeutil.h"

#include <ctime>
#include <functional>

// Normalises *t in place (seconds, minutes, hours, days and months carried
// into the next field, negative ones borrowing) and returns the seconds since
// 1970-01-01 00:00:00, no zone applied; -1 before 1970 or beyond the range.
// Fills the day of week and day of year.
LONGLONG MakeTimeSeconds(struct tm* t);
// Moves whole multiples of base from *lower into *higher, so that *lower
// ends in 0 .. base - 1; negative values borrow.
void NormaliseCarry(int* higher, int* lower, int base);
// FALSE without an output record; the daylight-saving flag becomes -1.
BOOL SystemTimeToTm(const SYSTEMTIME* st, struct tm* out);
// FALSE without an input record; the milliseconds become 0.
BOOL TmToSystemTime(const struct tm* t, SYSTEMTIME* out);
// Milliseconds since 1970 of the record: MakeTimeSeconds x 1000 + its
// milliseconds; -1 when the seconds are -1.
LONGLONG SystemTimeToMs(const SYSTEMTIME& st);
// Waits ms milliseconds of the monotonic clock, sleeping; idle (if given) runs
// between short sleeps so windows can repaint. Returns the local time in ms
// when it ends. A change of the wall clock neither shortens nor stretches it.
LONGLONG DelayMs(DWORD ms, const std::function<void()>& idle = {});
