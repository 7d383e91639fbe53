// Which page a block kind gets: one row per range of type codes. Each page
// issue adds its rows here; a kind without a row gets no sheet.
#pragma once

#include "properties/parampage.h"

// Makes the kind's main page; null: the kind has the Comment page only.
using PageCreateFn = CParamPage* (*)(int type);

struct PageFactoryRow {
    int first, last;
    PageCreateFn create;
    // The page serves several kinds and is told the type code (m_nKind).
    BOOL storeKind;
};

// The row of a type code, or null when the kind has no sheet yet.
const PageFactoryRow* FindPageRow(int type);
// The kind's main page (with m_nKind set where the row says), or null.
CParamPage* CreateMainPage(int type);
// The pages that follow a kind's main page (the weekly timer's three cams),
// made for it; the sheet adds and owns them.
void CreateFollowingPages(CParamPage* mainPage, CPropertyPage* (&pages)[3]);
