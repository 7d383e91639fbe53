/*
 * Shows the document's message texts on one sheet, a page for each, sorted so that the highest
 * priority comes last. The constructor builds the pages through a registered factory; without a
 * factory or a document the sheet stays empty. A page keeps its block's number and not a pointer,
 * and BlockOf looks the block up afresh at each use. The index in m_displayPages equals the page
 * index in the sheet, which OnInitDialog and SelectPage rely on to switch pages.
 */
#include "properties/msgtextsheet.h"

#include "blocks/kinds/msgtext.h"
#include "document/zoreldoc.h"

IMPLEMENT_DYNAMIC(CAllDisplayMsgTxts, CParamSheetFrame)

const CString g_strPriorityTitles[16] = {u"0", u"1", u"2",  u"3",  u"4",  u"5",  u"6",  u"7",
                                         u"8", u"9", u"10", u"11", u"12", u"13", u"14", u"15"};
CRect g_rcMsgTextsSheet;
BOOL g_bFirstMsgTextsSheet = TRUE;

namespace {
MsgTextDisplayPageFactory g_pageFactory = nullptr;
constexpr int kOlderColumns = 13;
constexpr BYTE kNewerSeries = 0x51;
} // namespace

// The factory has to be set before a sheet is constructed, since the pages are built in the
// constructor.
void SetMsgTextDisplayPageFactory(MsgTextDisplayPageFactory factory) { g_pageFactory = factory; }

BOOL HasMsgTextDisplayPages() { return g_pageFactory != nullptr; }

int MessageTextPriority(const CBlockMSGTEXT* text)
{
    const int p = text ? text->Par2Count() : -1;
    // Only 0..15 count as a priority; 16, a negative value or a null text all give -1.
    return p >= 0 && p < 16 ? p : -1;
}

BOOL IsMessageTextShown(const CBlockMSGTEXT* text)
{
    return text && MessageTextPriority(text) >= 0 && (text->Q() == 1 || text->m_bProtect);
}

std::vector<CBlockMSGTEXT*> MessageTextsByPriority(CZorelDoc* doc)
{
    std::vector<CBlockMSGTEXT*> sorted;
    if (!doc)
        return sorted;
    for (CObject* o : doc->m_blockList) {
        auto* text = dynamic_cast<CBlockMSGTEXT*>(o);
        if (!text)
            continue;
        auto at = sorted.begin();
        // Stepping past equal values keeps texts of the same priority in block list order:
        // priorities 3, 1, 3 come out as 1, 3, 3 with the earlier 3 still first. The raw value is
        // compared, so texts outside 0..15 are sorted in too.
        while (at != sorted.end() && (*at)->Par2Count() <= text->Par2Count())
            ++at;
        sorted.insert(at, text);
    }
    return sorted;
}

CAllDisplayMsgTxts::CAllDisplayMsgTxts(LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage)
    : CParamSheetFrame(pszCaption, pView, iSelectPage, g_rcMsgTextsSheet)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    BuildPages();
}

CAllDisplayMsgTxts::~CAllDisplayMsgTxts()
{
    // The sheet owns the pages the factory made.
    for (CMsgTextDisplayPage* page : m_displayPages)
        delete page;
}

void CAllDisplayMsgTxts::BuildPages()
{
    CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
    if (!doc || !g_pageFactory)
        return;
    // The series decides the kind of page, the number of text sets and the width: two sets of
    // MSGTEXT_COLUMNS from this series on, one set of 13 columns before it.
    const BOOL newer = doc->GetSeriesByte() >= kNewerSeries;
    const std::vector<CBlockMSGTEXT*> texts = MessageTextsByPriority(doc);
    m_titles.reserve(texts.size()); // the pages point into it
    for (CBlockMSGTEXT* text : texts) {
        m_pNewPage = g_pageFactory(newer);
        // A text without a page is left out of both lists and the sheet, so their indexes stay in
        // step.
        if (!m_pNewPage)
            continue;
        m_pNewPage->m_nBlockNumber = text->m_nNumber;
        m_pNewPage->m_pSheetHost = m_pView;
        const int columns = newer ? MSGTEXT_COLUMNS : kOlderColumns;
        for (int set = 0; set < (newer ? 2 : 1); ++set)
            for (int row = 0; row < MSGTEXT_ROWS; ++row)
                for (int column = 0; column < columns; ++column)
                    m_pNewPage->SetCellText(set, row, column, text->Cell(set, row, column));
        const int priority = MessageTextPriority(text);
        CString title;
        if (priority >= 0)
            title = g_strPriorityTitles[priority];
        else
            title.Format(u"%d", text->Par2Count());
        // At most one title is added per text, so the reserved capacity is never exceeded and the
        // strings do not move.
        m_titles.push_back(title);
        m_pNewPage->m_psp.pszTitle = m_titles.back().GetString();
        m_pNewPage->m_psp.dwFlags |= PSP_USETITLE;
        m_displayPages.push_back(m_pNewPage);
        AddPage(m_pNewPage);
    }
}

CBlockMSGTEXT* CAllDisplayMsgTxts::BlockOf(const CMsgTextDisplayPage* page) const
{
    CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
    if (!doc || !page)
        return nullptr;
    // The result is null when the number no longer belongs to a message text, so callers must test
    // it.
    return dynamic_cast<CBlockMSGTEXT*>(doc->GetBlockByNumber(page->m_nBlockNumber));
}

BOOL CAllDisplayMsgTxts::OnInitDialog()
{
    const BOOL result = CParamSheetFrame::OnInitDialog();
    if (g_bFirstMsgTextsSheet) {
        g_bFirstMsgTextsSheet = FALSE;
        GetWindowRect(&g_rcMsgTextsSheet);
    } else {
        SetWindowPos(nullptr, g_rcMsgTextsSheet.left, g_rcMsgTextsSheet.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The last page whose text is enabled has the highest priority of those.
    for (size_t i = 0; i < m_displayPages.size(); ++i) {
        CBlockMSGTEXT* text = BlockOf(m_displayPages[i]);
        // Unlike SelectPage, this goes by the block's first input pin, not by Q or m_bProtect.
        if (text && text->m_nPinValue[0] == 1 && MessageTextPriority(text) >= 0)
            SetActivePage(static_cast<int>(i));
    }
    return result;
}

void CAllDisplayMsgTxts::SelectPage(int mode, int blockNumber)
{
    // When no text is shown, both stay 0 and the first page is the target.
    int found = 0, highest = 0;
    bool any = false;
    for (size_t i = 0; i < m_displayPages.size(); ++i) {
        CBlockMSGTEXT* text = BlockOf(m_displayPages[i]);
        if (!IsMessageTextShown(text))
            continue;
        const int priority = MessageTextPriority(text);
        // On equal priority the later page wins.
        if (!any || priority >= highest) {
            any = true;
            highest = priority;
            found = static_cast<int>(i);
        }
    }
    CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
    auto* block = doc ? dynamic_cast<CBlockMSGTEXT*>(doc->GetBlockByNumber(blockNumber)) : nullptr;
    // This also stops a sheet without pages, where 0 is not below the count.
    if (!block || found >= GetPageCount())
        return;
    if (mode == 1) {
        // In mode 1 the sheet moves only when the given block has the highest shown priority. With
        // 3 and 7 shown, a call for the block with 7 switches pages and one for the block with 3
        // does not.
        if (highest == MessageTextPriority(block))
            SetActivePage(found);
    } else if (mode == 2) {
        const int active = GetActiveIndex();
        const bool activeIsBlock = active >= 0 && active < static_cast<int>(m_displayPages.size()) &&
                                   m_displayPages[static_cast<size_t>(active)]->m_nBlockNumber == blockNumber;
        // In mode 2 the sheet leaves the block's page only if that page is in front and the block
        // is not protected; a user reading another page is not disturbed.
        if (!block->m_bProtect && activeIsBlock)
            SetActivePage(found);
    }
}

void CAllDisplayMsgTxts::OnMove(int x, int y)
{
    CParamSheetFrame::OnMove(x, y);
    const int active = GetActiveIndex();
    // There may be no active page when a move arrives, so the index is checked before it is used.
    // An open editor is placed anew to follow the sheet.
    if (active >= 0 && active < static_cast<int>(m_displayPages.size()) &&
        m_displayPages[static_cast<size_t>(active)]->HasParamEditor())
        m_displayPages[static_cast<size_t>(active)]->PlaceParamEditor();
}

BOOL CAllDisplayMsgTxts::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // An open editor is closed on any notification, before the base class acts on it, for instance
    // by changing the page.
    for (CMsgTextDisplayPage* page : m_displayPages) {
        if (page->HasParamEditor()) {
            page->CloseParamEditor();
            break;
        }
    }
    return CParamSheetFrame::OnNotify(wParam, lParam, pResult);
}
