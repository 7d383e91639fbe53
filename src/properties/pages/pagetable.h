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

// The message-text kind's page (810) needs the LCD grid, which lives above
// this library: the message-text screens install their maker (older series
// page or newer one). Without a maker the kind has no sheet.
using MessageTextPageFactory = CParamPage* (*)(BOOL newer);
void SetMessageTextPageFactory(MessageTextPageFactory factory);

// The row of a type code, or null when the kind has no sheet yet.
const PageFactoryRow* FindPageRow(int type);
// The kind's main page (with m_nKind set where the row says), or null; the
// document's series byte chooses between the message-text pages.
CParamPage* CreateMainPage(int type, BYTE series = 0);
// The pages that follow a kind's main page (the weekly timer's three cams),
// made for it; the sheet adds and owns them.
void CreateFollowingPages(CParamPage* mainPage, CPropertyPage* (&pages)[3]);
