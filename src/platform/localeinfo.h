// The user's number signs: what start-up's setlocale chose for the C library
// (LC_NUMERIC for the decimal sign and the digit grouping, LC_MONETARY for the
// negative sign), asked the way the controls ask for them.
#pragma once

#include "types.h"

using LCID = DWORD;
using LCTYPE = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x00000051;

// Copies the value as UTF-16 with its terminator into lpLCData and returns the
// units copied, terminator included; cchData 0 only asks for that count. 0 when
// the type is unknown, the locale gives no value (the C locale has no digit
// grouping) or the buffer is too small.
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
