/*
 * Walks the open documents or the chosen files and leaves the deciding to callbacks, so neither
 * walk needs to know the dialogs or templates behind them. Saving goes in two passes: the first
 * collects modified documents, the second offers the save question to those still modified after
 * the unticked ones were cleared.
 */
#include "app/appcommands.h"

BOOL SaveAllModifiedDocuments(CDocTemplate& docs, const std::function<BOOL(std::vector<SaveAllEntry>&)>& ask)
{
    std::vector<CDocument*> modified;
    std::vector<SaveAllEntry> entries;
    for (POSITION pos = docs.GetFirstDocPosition(); pos;) {
        CDocument* doc = docs.GetNextDoc(pos);
        if (!doc->IsModified())
            continue;
        // Only modified documents count: 200 are accepted, and the 201st stops everything before
        // any question is asked or flag changed.
        if (static_cast<int>(entries.size()) >= kSaveAllMaxEntries) {
            AfxMessageBox(u"There are too much Documents to be Saved!", MB_ICONSTOP);
            return FALSE;
        }
        modified.push_back(doc);
        entries.push_back({doc->GetTitle(), FALSE});
    }
    if (modified.empty())
        return TRUE;
    if (!ask(entries))
        return FALSE;
    // Entry i belongs to modified[i], so `ask` may change the ticks but must not reorder or remove
    // entries.
    for (size_t i = 0; i < modified.size(); ++i)
        if (!entries[i].save)
            modified[i]->SetModifiedFlag(FALSE);
    for (POSITION pos = docs.GetFirstDocPosition(); pos;) {
        CDocument* doc = docs.GetNextDoc(pos);
        if (doc->IsModified() && !doc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

int OpenProjectFiles(const std::vector<CString>& files, const std::function<CDocument*(const CString&)>& open)
{
    int opened = 0;
    try {
        for (const CString& file : files) {
            const CString ending = file.Right(4);
            if (ending.CompareNoCase(u".qfb") != 0 && ending.CompareNoCase(u".qld") != 0) {
                CString product, text;
                product.LoadString(128);
                text.Format(377, product, ending);
                AfxMessageBox(text, MB_ICONINFORMATION);
                continue;
            }
            // A null result is not counted but the walk goes on, whereas an exception ends it with
            // the count reached so far.
            if (open(file))
                ++opened;
        }
    } catch (const CException&) {
        AfxMessageBox(u"Open file error!", MB_ICONSTOP);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(u"Open file error!", MB_ICONSTOP);
    }
    return opened;
}

CString ProjectFileFilter(const CString& fbdName, const CString& ladName)
{
    CString product, filter;
    product.LoadString(128);
    filter.Format(912, product, fbdName, ladName);
    return filter;
}
