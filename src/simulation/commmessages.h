// The pending communication message: the last text a worker thread or a
// communication routine left for the information window. It is a slot, not a
// log: every writer replaces it whole, and the simulation's redraw flushes it
// about once a second with a numbered time stamp.
#pragma once

#include "platform/afx.h"
#include "platform/timeutil.h"

// Any thread: replaces the pending text.
void SetCommMessage(const CString& text);
// Any thread: empties it.
void ClearCommMessage();
// The pending text, for tests.
CString PeekCommMessage();

// User-interface thread: takes the pending text (emptying it); when it was
// not empty, answers it behind the prefix
// "***<count>. <year>:<month>:<day>:<hour>h:<minute>m:<second>s:<ms>ms*** "
// with the running flush count (then incremented) and the given local time.
// An empty result means nothing was pending.
CString TakeCommMessageForLog(const SYSTEMTIME& now);

// The running number of the flush prefix; never reset by a simulation.
extern int g_nCommFlushCount;
