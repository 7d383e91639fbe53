/*
 * Builds the property sheet of a block from its type code, lays it out, and carries values between
 * block and pages. The constructor makes the pages, FillFromBlock loads them, and OnInitDialog
 * places the sheet and sets its button texts. From there a modal sheet ends in CopyToBlock, while
 * a simulating one goes through OnApplyNow, which packs the pages into a record set and sends it
 * to the owner window of the view. The sheet position is shared by all sheets through two globals.
 * Pages whose window does not exist yet are left out wherever windows are touched.
 */
#include "properties/allpropsheet.h"

#include "document/names.h"

#include "app/appglobals.h"
#include "app/helpmap.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "editor/editorshell.h"
#include "editor/viewbase.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/app.h"
#include "platform/ui/qtdc.h"
#include "properties/inputsimpage.h"
#include "properties/pages/pagetable.h"

IMPLEMENT_DYNAMIC(CAllPropertySheet, CParamSheetFrame)

BEGIN_MESSAGE_MAP(CAllPropertySheet, CParamSheetFrame)
    ON_COMMAND(ID_APPLY_NOW, &CAllPropertySheet::OnApplyButton)
    ON_COMMAND(IDHELP, &CAllPropertySheet::OnHelp)
END_MESSAGE_MAP()

CRect g_rcBlockSheet;
BOOL g_bFirstBlockSheet = TRUE;

namespace {

// The order matters: OnInitDialog pairs these ids by index with its English texts.
const UINT kSheetButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};

// A Chinese text by id; an id without one gives an empty text. Group boxes
// named after their kind take the kind's text of the Chinese string table.
CString ChineseText(UINT id)
{
    const CString* text = g_ChineseTextMap.Find(id);
    return text ? *text : GetChineseKindText(id);
}

// PSP_USETITLE makes the caption given here replace the title from the page's dialog template.
void SetChineseCaption(CPropertyPage* page, UINT id)
{
    page->m_strCaption = ChineseText(id);
    page->m_psp.dwFlags |= PSP_USETITLE;
    page->m_psp.pszTitle = nullptr;
}

// The child's rectangle in the parent's client coordinates, which SetWindowPos and MoveWindow
// expect for a child window.
CRect ClientRectOf(CWnd* parent, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

} // namespace

// Adds the pages in tab order: main page, the pages that follow it, Comment, Simulation. A type
// without a main page still gets the Comment page, so m_pMainPage may be null everywhere else. The
// document is null when there is no host, and the series byte then counts as 0.
CAllPropertySheet::CAllPropertySheet(int nTypeCode, LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage)
    : CParamSheetFrame(pszCaption, pView, iSelectPage, g_rcBlockSheet), m_nTypeCode(nTypeCode)
{
    m_psh.dwFlags |= PSH_HASHELP;
    if (!IsSimulating())
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
    CZorelDoc* doc = pView ? pView->GetSheetDocument() : nullptr;
    m_pMainPage = CreateMainPage(nTypeCode, doc ? doc->GetSeriesByte() : 0);
    if (m_pMainPage) {
        m_pMainPage->m_pDoc = doc;
        m_pMainPage->m_pView = dynamic_cast<CDiagramViewBase*>(pView);
        m_pMainPage->m_bSimulating = IsSimulating();
        AddPage(m_pMainPage);
        CreateFollowingPages(m_pMainPage, m_pCamsPage);
        for (CPropertyPage* cam : m_pCamsPage)
            if (cam)
                AddPage(cam);
    }
    AddPage(&m_pageComment);
    // Depends on the type alone, so an input block has this page in the modal sheet too.
    if (HasSimulationPage(nTypeCode) && (m_pSimPage = NewSimulationPage(nTypeCode)) != nullptr)
        AddPage(m_pSimPage);
    if (g_nLanguage == 1) {
        if (m_pMainPage)
            SetChineseCaption(m_pMainPage, nTypeCode == kWeeklyTimerType ? 175 : 1423);
        const UINT camTexts[] = {146, 148, 149};
        for (int i = 0; i < 3; ++i)
            if (m_pCamsPage[i])
                SetChineseCaption(m_pCamsPage[i], camTexts[i]);
        SetChineseCaption(&m_pageComment, 170);
        if (m_pSimPage)
            SetChineseCaption(m_pSimPage, 32802);
    }
}

// The sheet owns the pages made on the heap; m_pageComment is a member and must not be deleted
// here. Slots that were never filled are null, which delete ignores.
CAllPropertySheet::~CAllPropertySheet()
{
    delete m_pMainPage;
    delete m_pSimPage;
    for (CPropertyPage* cam : m_pCamsPage)
        delete cam;
}

// Sets page members. The comment reaches its edit control through the data exchange when that page
// is initialised, so call this before the sheet is shown.
void CAllPropertySheet::FillFromBlock(CBlockObj* block)
{
    if (!block)
        return;
    if (m_pMainPage) {
        m_pMainPage->m_nBlockNumber = block->m_nNumber;
        m_pMainPage->FillFromBlock(block);
    }
    m_pageComment.m_strComment = block->m_strComment;
    FillSimPageFromBlock(m_pSimPage, block, IsSimulating());
}

// Marks the block as modified after every call with a block, even when no value differs.
void CAllPropertySheet::CopyToBlock(CBlockObj* block)
{
    if (!block)
        return;
    if (m_pMainPage)
        m_pMainPage->CopyToBlock(block);
    CopySimPageToBlock(m_pSimPage, block, dynamic_cast<CDiagramViewBase*>(m_pView));
    block->m_strComment = m_pageComment.m_strComment;
    block->m_bModified = 1;
}

BOOL CAllPropertySheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // The first sheet of the run keeps its default place and records it; later ones take over only
    // the left and top, because sheets of different types differ in size.
    if (g_bFirstBlockSheet) {
        g_bFirstBlockSheet = FALSE;
        GetWindowRect(&g_rcBlockSheet);
    } else {
        SetWindowPos(nullptr, g_rcBlockSheet.left, g_rcBlockSheet.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    const BOOL simulating = IsSimulating();
    CWnd* ok = GetDlgItem(IDOK);
    if (simulating && ok) {
        // A modeless sheet keeps OK, Cancel, Apply and Help: the band below the tabs comes back.
        CRect client;
        GetClientRect(&client);
        const CRect okRect = ClientRectOf(this, ok);
        // The height missing below the OK button plus a margin of 7 vertical dialog units (8 units
        // are one base height). With OK ending at 400, a base height of 16 and a client height of
        // 380, the band is 400 + 14 - 380 = 34 pixels.
        const int band = okRect.bottom + MulDiv(7, m_baseUnits.cy, 8) - client.Height();
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + band, SWP_NOMOVE | SWP_NOZORDER);
        for (UINT id : kSheetButtons) {
            if (CWnd* b = GetDlgItem(static_cast<int>(id))) {
                b->ShowWindow(SW_SHOW);
                b->EnableWindow(TRUE);
            }
        }
        // Sheet, tab control, main page and m_rcPage grow by the same amount and the buttons move
        // down by it, so the new room appears inside the page and the button band keeps its
        // height.
        if (const int grow = SheetGrowthOf(m_nTypeCode); grow > 0) {
            CRect window2;
            GetWindowRect(&window2);
            SetWindowPos(nullptr, 0, 0, window2.Width(), window2.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
            if (CTabCtrl* tab = GetTabControl()) {
                const CRect r = ClientRectOf(this, tab);
                tab->SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
            }
            if (m_pMainPage && m_pMainPage->GetSafeHwnd()) {
                const CRect r = ClientRectOf(this, m_pMainPage);
                m_pMainPage->SetWindowPos(nullptr, 0, 0, r.Width(), r.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
            }
            m_rcPage.bottom += grow;
            for (UINT id : kSheetButtons) {
                if (CWnd* b = GetDlgItem(static_cast<int>(id))) {
                    const CRect r = ClientRectOf(this, b);
                    b->MoveWindow(r.left, r.top + grow, r.Width(), r.Height());
                }
            }
        }
    }
    const char16_t* texts[] = {u"OK", u"Cancel", u"Apply", u"Help"};
    for (int i = 0; i < 4; ++i) {
        if (CWnd* b = GetDlgItem(static_cast<int>(kSheetButtons[i])))
            b->SetWindowText(texts[i]);
    }
    // Taken after the growth above, so the rectangle includes it; CComment::OnInitDialog sizes its
    // edit from this.
    if (m_pMainPage && m_pMainPage->GetSafeHwnd())
        m_pMainPage->GetWindowRect(&m_pageComment.m_rcParamPage);

    if (g_nLanguage == 1 && m_pMainPage && m_pMainPage->GetSafeHwnd()) {
        const BYTE series = m_pMainPage->m_pDoc ? m_pMainPage->m_pDoc->GetSeriesByte() : 0;
        for (const ChineseControlText& c : ChineseControlsOf(m_nTypeCode, series)) {
            if (CWnd* w = m_pMainPage->GetDlgItem(static_cast<int>(c.control)))
                w->SetWindowText(ChineseText(c.key));
        }
    }
    if (m_nTypeCode == kMessageTextType && m_pMainPage && m_pMainPage->m_pDoc &&
        m_pMainPage->m_pDoc->GetSeriesByte() >= 0x51)
        FitMessageTextSheetToScreen(CClientDC(this).GetDeviceCaps(VERTRES));
    // Replaces the English button texts set above.
    if (g_nLanguage == 1) {
        for (UINT id : kSheetButtons) {
            if (CWnd* b = GetDlgItem(static_cast<int>(id)))
                b->SetWindowText(ChineseText(id));
        }
    }
    return TRUE;
}

// Validates, collects, sends, then tidies up. Only the active page can refuse here; the other
// created pages just get OnOK. TRUE means that everything was taken over, including the block
// number.
BOOL CAllPropertySheet::OnApplyNow()
{
    // Kept in a local because handling the message can close the sheet; the check after sending
    // must not read a member.
    const HWND h = m_hWnd;
    CPropertyPage* active = GetActivePage();
    if (active && !active->UpdateData(TRUE))
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        if (CPropertyPage* p = GetPage(i); p && p->GetSafeHwnd())
            p->OnOK();
    }
    // Packed after the OnOK calls, so the records take the values the pages hold then.
    ParamRecordSet records;
    records.SetCommon(m_nBlockNumber, m_pageComment.m_strComment);
    if (m_pMainPage)
        m_pMainPage->PackRecord(records);
    if (m_pSimPage) {
        CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
        PackSimPage(m_pSimPage, doc ? doc->GetBlockByNumber(m_nBlockNumber) : nullptr,
                    dynamic_cast<CDiagramViewBase*>(m_pView), records.io);
    }
    if (m_pView)
        m_pView->CloseSheetPopups();
    int result = CDiagramViewBase::APPLY_DONE;
    // SendMessage returns only after the record was handled, so passing a pointer into the local
    // record set is sound; a posted message would outlive it. Without an owner window the result
    // stays APPLY_DONE.
    if (CWnd* owner = m_pView ? m_pView->GetSheetOwnerWnd() : nullptr)
        result = static_cast<int>(owner->SendMessage(WM_BLOCKPARAMS, static_cast<WPARAM>(m_nTypeCode),
                                                     reinterpret_cast<LPARAM>(records.For(RecordKindOf(m_nTypeCode)))));
    // The sheet's window is gone: touch no member or page from here on.
    if (!IsWindow(h))
        return FALSE;
    // A refused number leaves the old one in force, so the caption stays as well.
    if (result == CDiagramViewBase::APPLY_DONE)
        RenewConnectorCaption(records.io);
    for (int i = 0; i < GetPageCount(); ++i) {
        if (CPropertyPage* p = GetPage(i); p && p->GetSafeHwnd())
            p->SetModified(FALSE);
    }
    if (active && active->GetSafeHwnd())
        active->SetFocus();
    // Comes before the result is checked, because a refused number still leaves the other values
    // applied.
    if (m_pView)
        m_pView->SaveSheetSnapshot();
    if (result != CDiagramViewBase::APPLY_DONE) {
        // The other values are in the block; the number stays as it was.
        AfxMessageBox(result == CDiagramViewBase::APPLY_NUMBER_TAKEN ? IDS_NUMBER_TAKEN : IDS_NUMBER_INVALID,
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// Does nothing when the sheet fits. Example: a sheet of 500 x 800 with buttons of 75 x 23 ending
// 10 above its bottom becomes 585 x 767, with the moved buttons at x 500 and y 10, 43 and 76.
void CAllPropertySheet::FitMessageTextSheetToScreen(int screenHeight)
{
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok)
        return;
    CRect sheet, button;
    GetWindowRect(&sheet);
    ok->GetWindowRect(&button);
    if (screenHeight >= sheet.Height())
        return;
    // The buttons leave the bottom band for a column at the right.
    const int gap = sheet.bottom - button.bottom;
    const int formerWidth = sheet.Width();
    SetWindowPos(nullptr, 0, 0, formerWidth + gap + button.Width(), button.top - sheet.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    int top = gap;
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), ID_APPLY_NOW}) {
        if (CWnd* b = GetDlgItem(static_cast<int>(id))) {
            b->MoveWindow(formerWidth, top, button.Width(), button.Height());
            top += button.Height() + gap;
        }
    }
}

BOOL CAllPropertySheet::HasSimulationPage(int type)
{
    return type == kInputType || type == kCursorKeyType || type == kAnalogInputType || type == kFunctionKeyType;
}

// A type without a row in the table keeps its caption. For the module types the label is composed,
// so "I105" in row 600 gives "I105[Input]"; the others use the record's number as it stands.
void CAllPropertySheet::RenewConnectorCaption(const IoParamRecord& record)
{
    static const std::pair<int, const char16_t*> kNames[] = {
        {600, u"[Input]"},           {601, u"[Cursor Key]"},           {602, u"[Shift register bit]"},
        {605, u"[Output]"},          {606, u"[Open connector]"},       {607, u"[Flag]"},
        {608, u"[Analog Input]"},    {609, u"[Analog Output]"},        {610, u"[Analog flag]"},
        {611, u"[TD Function key]"}, {612, u"[Retentive Flag]"},       {613, u"[Retentive Analog Flag]"},
    };
    for (const auto& [type, name] : kNames) {
        if (type != m_nTypeCode)
            continue;
        const bool byModule =
            type == kInputType || type == kOutputType || type == kAnalogInputType || type == kAnalogOutputType;
        const CString label =
            byModule ? ConnectorCaptionLabel(record.m_strNumber, record.m_strModule) : record.m_strNumber;
        SetWindowText(label + name);
        return;
    }
}

WORD CAllPropertySheet::GetHelpTopic() const
{
    const CString page = HelpPageOf(m_nTypeCode);
    const bool shortEnding = g_nLanguage == 0 || page.Left(8) == u"DataLog\\";
    const CString path = page + (shortEnding ? u".htm" : u".html");
    // Starts at 1 because 0 is the answer for no topic.
    for (UINT topic = 1; topic < 0x400; ++topic) {
        if (const CString* p = g_HelpTopicMap.Find(topic); p && *p == path)
            return static_cast<WORD>(topic);
    }
    return 0;
}

void CAllPropertySheet::OnHelp() { GetEditorShell().OpenHelpTopic(GetHelpTopic(), HelpPageOf(m_nTypeCode)); }
