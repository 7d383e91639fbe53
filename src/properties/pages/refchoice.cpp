/*
 * Fills a page's block list, maps between entries and blocks through the block number held as item
 * data, and sets tab order and field limits. A page must fill the list before looking up an entry
 * or a selection.
 */
#include "properties/pages/refchoice.h"

#include "blocks/blockobj.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/ui/controls.h"
#include "properties/pages/pagetext.h"

void FillRefBlockList(CComboBox& list, CZorelDoc* doc, int ownNumber)
{
    list.ResetContent();
    if (!doc)
        return;
    ComboFiller filler(list);
    doc->FillReferenceBlockCombo(ownNumber, &filler);
}

int FindRefBlockEntry(CComboBox& list, const CBlockObj* block)
{
    if (!block)
        return -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (static_cast<int>(list.GetItemData(i)) == block->m_nNumber)
            return i;
    }
    return -1;
}

CBlockObj* SelectedRefBlock(CComboBox& list, CZorelDoc* doc)
{
    const int i = list.GetCurSel();
    // Without a selection GetCurSel gives -1, which must not go on to GetItemData.
    if (i < 0 || !doc)
        return nullptr;
    return doc->GetBlockByNumber(static_cast<int>(list.GetItemData(i)));
}

void ChainTabOrder(CWnd* page, std::initializer_list<CWnd*> chain)
{
    (void)page;
    const CWnd* previous = nullptr;
    for (CWnd* w : chain) {
        // A skipped control does not become the predecessor: with A, hidden B and C, C goes
        // straight after A.
        if (!w || !w->GetSafeHwnd() || !(w->GetStyle() & WS_VISIBLE))
            continue;
        if (previous)
            w->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = w;
    }
}

void SetFieldRange(CWnd* page, UINT edit, UINT spin, int lower, int upper, int chars)
{
    if (auto* s = dynamic_cast<CSpinButtonCtrl*>(page->GetDlgItem(static_cast<int>(spin))))
        s->SetRange32(lower, upper);
    if (auto* e = dynamic_cast<CEdit*>(page->GetDlgItem(static_cast<int>(edit))))
        e->SetLimitText(static_cast<UINT>(chars));
}
