// The document-wide steps of the application commands that need no window:
// the save-all question on exit and the walk over the files chosen in Open.
#pragma once

#include "platform/afx.h"
#include "platform/docbase.h"

#include <functional>
#include <vector>

// One entry of the "Close All" list.
struct SaveAllEntry {
    CString title;
    BOOL save = FALSE;
};

// At most this many documents are listed for saving.
constexpr int kSaveAllMaxEntries = 200;

// Lists the modified documents of the template, lets `ask` tick the ones to
// save (FALSE from `ask` is Cancel), discards the changes of the unticked
// ones and asks each still modified document its save question. FALSE keeps
// the program running. Without modified documents nothing is asked.
BOOL SaveAllModifiedDocuments(CDocTemplate& docs, const std::function<BOOL(std::vector<SaveAllEntry>&)>& ask);

// Opens each chosen file that ends in ".qfb" or ".qld" (any case) through
// `open`; another ending is reported (string 377) and skipped. An exception
// while opening shows "Open file error!" and ends the walk. Returns how many
// documents were opened.
int OpenProjectFiles(const std::vector<CString>& files, const std::function<CDocument*(const CString&)>& open);

// The Open dialog's filter: string 912 with the product name and the two
// templates' new-file names.
CString ProjectFileFilter(const CString& fbdName, const CString& ladName);
