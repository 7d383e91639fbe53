// Dialog and control ids of the Print Setup and Page Layout dialogs (no
// widgets: the resources include it).
#pragma once

#include "platform/types.h"

constexpr UINT IDD_PRINT_SETUP = 202;
constexpr UINT IDC_PRINTER_NAME = 1056;
constexpr UINT IDC_PAPER_NAME = 1057;
constexpr UINT IDC_PRINT_PARAMETERS = 1058;
constexpr UINT IDC_PRINT_SCALE = 1061;
// CheckRadioButton gets the first and the last id of a group and clears the ids between them, so
// the values of each radio group must stay consecutive.
constexpr UINT IDC_HORIZONTAL = 1264;
constexpr UINT IDC_VERTICAL = 1265;
constexpr UINT IDC_SCALE_TO_PAPER = 1268;
constexpr UINT IDC_SCALE_TO_PAGE = 1269;
constexpr UINT IDC_SCALING = 1270;
// The dialog passes A4 as the first id of the paper group and A2 as the last, so A4 must keep the
// lowest value.
constexpr UINT IDC_PAPER_A4 = 1034;
constexpr UINT IDC_PAPER_A3 = 1035;
constexpr UINT IDC_PAPER_A2 = 1036;
constexpr UINT IDC_PRINT_SETUP_BUTTON = 3;

constexpr UINT IDD_PAGE_LAYOUT = 139;
constexpr UINT IDC_USE_AS_DEFAULT = 1004;
constexpr UINT IDC_LAYOUT_PREVIEW = 1005;
constexpr UINT IDC_PAGES_HORIZONTAL = 3500;
constexpr UINT IDC_PAGES_VERTICAL = 3502;
constexpr UINT IDC_LABEL_HORIZONTAL = 1473;
constexpr UINT IDC_LABEL_VERTICAL = 1474;
constexpr UINT IDC_PREVIEW_GROUP = 1374;
