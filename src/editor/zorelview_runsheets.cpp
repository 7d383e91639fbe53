// The two single sheets of a simulation: the message texts that are on, and
// the trend of every PI controller.
#include "editor/zorelview.h"

#include "blocks/kinds/analog.h"
#include "blocks/kinds/msgtext.h"
#include "document/zoreldoc.h"
#include "properties/msgtextsheet.h"
#include "properties/pages/pitrendpage.h"

namespace {
const char16_t* const kMsgTextsCaption = u"Message texts";
const char16_t* const kTrendCaption = u"PI Trend View";
} // namespace

// Makes only the sheet object; CreateMessageTextsSheetWindow gives it a window. FALSE also means
// that a sheet already exists, and RefreshMessageTextsSheet uses that to turn to a page instead.
BOOL CZorelView::OpenMessageTextsSheet(const CString& caption)
{
    // Without the pages that draw the LCD there is nothing to show.
    if (m_pMsgTextsSheet || !HasMsgTextDisplayPages())
        return FALSE;
    m_pMsgTextsSheet = new CAllDisplayMsgTxts(caption, this, 0);
    return TRUE;
}

void CZorelView::CreateMessageTextsSheetWindow()
{
    // If no window can be made, the object is deleted and the pointer cleared. A pointer left set
    // would make each later OpenMessageTextsSheet refuse.
    auto* sheet = dynamic_cast<CAllDisplayMsgTxts*>(m_pMsgTextsSheet);
    if (sheet && !sheet->Create(this, static_cast<DWORD>(-1), 0)) {
        delete sheet;
        m_pMsgTextsSheet = nullptr;
    }
}

BOOL CZorelView::OpenTrendSheet(const CString& caption)
{
    if (m_pTrendSheet)
        return FALSE;
    m_pTrendSheet = new CPropSheetPITrendView(caption, this, 0);
    return TRUE;
}

void CZorelView::CreateTrendSheetWindow()
{
    auto* sheet = dynamic_cast<CPropSheetPITrendView*>(m_pTrendSheet);
    if (sheet && !sheet->Create(this, static_cast<DWORD>(-1), 0)) {
        delete sheet;
        m_pTrendSheet = nullptr;
    }
}

void CZorelView::OpenRunSheets()
{
    CZorelDoc* doc = GetDocument();
    if (!doc)
        return;
    // One PI controller is enough, since a single sheet serves the view. The search ends at the
    // first one found, whether or not the sheet could be opened.
    for (CObject* o : doc->m_blockList) {
        if (dynamic_cast<CBlockPI*>(o)) {
            if (OpenTrendSheet(kTrendCaption))
                CreateTrendSheetWindow();
            return;
        }
    }
}

const std::vector<CBlockMSGTEXT*>& CZorelView::MessageTexts(CZorelDoc* doc)
{
    // The collected texts are kept until the list's address or its change count differs, so a
    // paint need not cast every block again. The pointers are borrowed, and the returned reference
    // is to the member itself, which the next rebuild refills.
    if (m_pMsgTextsList != &doc->m_blockList || m_nMsgTextsListChanges != doc->m_blockList.GetChangeCount()) {
        m_msgTexts.clear();
        for (CObject* o : doc->m_blockList)
            if (auto* text = dynamic_cast<CBlockMSGTEXT*>(o))
                m_msgTexts.push_back(text);
        m_pMsgTextsList = &doc->m_blockList;
        m_nMsgTextsListChanges = doc->m_blockList.GetChangeCount();
    }
    return m_msgTexts;
}

void CZorelView::RefreshMessageTextsSheet()
{
    CZorelDoc* doc = GetDocument();
    if (!doc || doc->m_blockList.IsEmpty())
        return;
    // Each text calls in as it is drawn: the texts alone are looked at.
    const std::vector<CBlockMSGTEXT*>& texts = MessageTexts(doc);
    CBlockMSGTEXT* wentOff = nullptr;
    for (CBlockMSGTEXT* text : texts) {
        if (!text->m_bEnableChanged)
            continue;
        // The change is used up here. Texts behind the first one that is on are not reached in
        // this pass and keep their flag for the next call.
        text->m_bEnableChanged = 0;
        if (text->Q() == 1) {
            if (text->ParOption())
                text->m_bHeld = 1;
            for (int& restart : text->m_bRefresh)
                restart = 1;
            const int number = text->m_nNumber;
            // The step captures the number and not the block, because it runs after the paint,
            // when the block may no longer exist.
            m_runSheetWork.push_back([this, number] {
                if (OpenMessageTextsSheet(kMsgTextsCaption))
                    CreateMessageTextsSheetWindow();
                else if (auto* sheet = dynamic_cast<CAllDisplayMsgTxts*>(m_pMsgTextsSheet))
                    sheet->SelectPage(1, number);
            });
            // A text that came on outranks one that went off earlier in the same pass, so a call
            // queues one step at most.
            wentOff = nullptr;
            break;
        }
        wentOff = text;
    }
    if (wentOff) {
        // Whether another text is still on is settled now and captured, while the sheet is looked
        // up only when the step runs, as an earlier step may have destroyed it.
        bool anyOn = false;
        for (CBlockMSGTEXT* text : texts)
            anyOn = anyOn || text->Q() == 1;
        const int number = wentOff->m_nNumber;
        m_runSheetWork.push_back([this, anyOn, number] {
            auto* sheet = dynamic_cast<CAllDisplayMsgTxts*>(m_pMsgTextsSheet);
            if (!sheet || !IsWindow(sheet->GetSafeHwnd()))
                return;
            if (anyOn) {
                sheet->SelectPage(2, number);
            } else {
                sheet->DestroyWindow();
                m_pMsgTextsSheet = nullptr;
            }
        });
    }
    // One message runs what this paint put off, in order.
    if (!m_runSheetWork.empty() && GetSafeHwnd())
        ::PostMessage(m_hWnd, WM_RUNSHEETS_AFTER_PAINT, 0, 0);
}

LRESULT CZorelView::OnRunSheetsAfterPaint(WPARAM, LPARAM)
{
    // Swapping empties the member first, so steps queued while these run wait for a later message.
    // It also drops the queue when the mode has been left. If several messages were posted, the
    // first takes all the work and the rest find none.
    std::vector<std::function<void()>> work;
    work.swap(m_runSheetWork);
    // A stop between the paint and now has closed the sheets: open none again.
    if (m_nEditMode != EDIT_MODE_SIMULATION && m_nEditMode != EDIT_MODE_ONLINE_TEST)
        return 0;
    for (auto& step : work)
        step();
    return 0;
}

void CZorelView::ReopenMessageTextsSheet()
{
    if (!m_pMsgTextsSheet || !IsWindow(m_pMsgTextsSheet->GetSafeHwnd()))
        return;
    m_pMsgTextsSheet->DestroyWindow();
    // The pointer must be cleared before the next call, because OpenMessageTextsSheet refuses
    // while it is set.
    m_pMsgTextsSheet = nullptr;
    if (OpenMessageTextsSheet(kMsgTextsCaption))
        CreateMessageTextsSheetWindow();
}
