// Small helpers the communication pages share: the "Number between" hint, the
// correction of a number edit while it is typed, and the exchange of a list
// position that a file may hold outside the list.
#pragma once

#include "platform/ui/ddx.h"

// "Number between lo and hi" (string 376).
CString NumberHint(int lo, int hi);
// The signed decimal number at the start of a text (an optional "-", then
// digits); a run of digits too long for an int saturates. FALSE when the text
// starts with no digit.
BOOL ReadLeadingInt(const CString& text, int& value);
// A number edit shows a value above hi as hi and one below lo as lo; a text
// without a number stays. TRUE when the text was rewritten.
BOOL ClampEditText(CWnd* page, UINT id, int lo, int hi);
// The position of a drop-down list; a stored position outside the list is
// kept unless the user picks an entry.
void DDX_KeptIndex(CDataExchange* pDX, int nIDC, int& index);
