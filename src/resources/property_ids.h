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
