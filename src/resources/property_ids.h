// Template and control ids of the block property sheets and their dialogs.
#pragma once

#include "platform/types.h"

constexpr UINT IDD_PAGE_COMMENT = 106;
constexpr UINT IDD_PAGE_INS_COMMENTS = 4578;
constexpr UINT IDD_PAGE_BASIC_FUNCTION = 4566;
constexpr UINT IDD_GRAPH = 385;

// Controls shared by the parameter pages.
constexpr UINT IDC_PAGE_COMMENT_TEXT = 1000;
constexpr UINT IDC_PAGE_BLOCK_NAME = 1266;
constexpr UINT IDC_PAGE_BLOCK_NAME_LABEL = 1371;
constexpr UINT IDC_PAGE_RETENTIVITY = 1024;
constexpr UINT IDC_PAGE_PROTECTION = 1025;
constexpr UINT IDC_PAGE_VALUE_BOX = 109;
constexpr UINT IDC_COMMENT_FONT = 1322;

// The "Graph" dialog: symbol buttons 1422..1451 show icons 386..415.
constexpr UINT IDC_GRAPH_FIRST_SYMBOL = 1422;
constexpr UINT IDC_GRAPH_PREVIEW = 1452;
constexpr UINT IDI_GRAPH_FIRST_SYMBOL = 386;
constexpr int kGraphSymbolCount = 30;

// The time parameter of the timer pages.
constexpr UINT IDD_PAGE_SPECIAL_FUNCTION = 4565;
constexpr UINT IDC_TIME_GROUP = 1007;
constexpr UINT IDC_TIME_REFERENCE = 1546;
constexpr UINT IDC_TIME_COLON = 1599;
constexpr UINT IDC_TIME_BASE = 1548;
constexpr UINT IDC_TIME_FRACTION = 1549;
constexpr UINT IDC_TIME_WHOLE = 1550;
constexpr UINT IDC_TIME_FRACTION_SPIN = 1551;
constexpr UINT IDC_TIME_WHOLE_SPIN = 1552;
constexpr UINT IDC_TIME_REF_UNIT = 102;
constexpr UINT IDC_TIME_REF_BLOCK = 104;
