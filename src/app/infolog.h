// Text handling of the information window's log.
#pragma once

#include "platform/afx.h"

// Every "\n" becomes "\r\n", as the log's edit control breaks lines; a
// carriage return already in front of it stays, so it is doubled.
CString InfoLogLineBreaks(const CString& text);

// The first line to show so that the last four of lineCount lines are visible.
inline int InfoLogFirstVisibleLine(int lineCount) { return lineCount > 4 ? lineCount - 4 : 0; }
