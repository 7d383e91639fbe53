// Resource ids of the message-text display pages of a running program and of
// the in-place parameter editor over their widgets.
#pragma once

#include "platform/types.h"

constexpr UINT IDD_MSGTXT_DISPLAY = 102;      // older series
constexpr UINT IDD_MSGTXT_DISPLAY_NEW = 4604; // newer series
constexpr UINT IDD_MSGTXT_PARAM_EDITOR = 4568;

constexpr UINT IDC_MTD_GROUP = 1001;
constexpr UINT IDC_MTD_GRID = 1123;
constexpr UINT IDC_MTD_DETAILS = 1322;
constexpr UINT IDC_MTD_SET1 = 1380;
constexpr UINT IDC_MTD_SET2 = 1381;
