// Help: one HTML page per block kind (or group of kinds), in a folder per
// language, "help/en_US" and "help/zh_CN", beside the program or in the
// installed "share/quolteditor". A small topic number names the page; the
// two languages number their pages apart.
#pragma once

#include "app/appglobals.h"

// Topic number to the page's path inside the language's folder ("IO\Inputs.htm").
extern CTextIdMap g_HelpTopicMap;

// Fills g_HelpTopicMap with the set of this run's language (g_nLanguage).
void BuildHelpTopicMap();

// The help folder of a language (0 English, 1 Chinese): the first of
// <program>/help/<lang> and <program>/../share/quolteditor/help/<lang> that
// exists, else the first.
CString GetHelpFolder(const CString& programFolder, int language);

// The page to open for a topic: the mapped page, or the folder's index.html
// when the map has no such topic.
CString GetHelpPagePath(const CString& helpFolder, WORD topic);
