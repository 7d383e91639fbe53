/*
 * Builds the sheet for a ladder element and moves values between its pages, the element and two
 * maps of the document, one for names and one for simulation settings. Both maps are keyed by
 * operand, so elements on the same operand share their entries. FillFromElement loads the pages.
 * After a modal run CopyToElement writes to the element and the maps directly, while OnApplyNow
 * packs a record and sends it to the owner window, which answers whether the operand was free.
 */
#include "properties/laddersheet.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/zoreldoc.h"
#include "editor/viewbase.h"
#include "editor/zorelview_ids.h"
#include "platform/ui/app.h"
#include "properties/inputsimpage.h"

IMPLEMENT_DYNAMIC(CPropShLadIO, CParamSheetFrame)

BEGIN_MESSAGE_MAP(CPropShLadIO, CParamSheetFrame)
    ON_COMMAND(ID_APPLY_NOW, &CPropShLadIO::OnApplyButton)
    ON_COMMAND(IDHELP, &CPropShLadIO::OnHelpButton)
END_MESSAGE_MAP()

CRect g_rcLadSheet;
BOOL g_bFirstLadSheet = TRUE;

namespace {

// The order matches the caption list in OnInitDialog, which pairs the two by index.
const UINT kSheetButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};

bool IsContactKind(int type) { return InRange(type, kContactTypeFirst, kContactTypeLast); }
bool HasSimOperand(int op) { return IsLadderInputOperand(op) || IsLadderKeyOperand(op) || IsLadderAnalogInputOperand(op); }
// Operands whose own name a contact's Comment page shows.
bool IsNamedOperand(int op)
{
    return IsLadderInputOperand(op) || IsLadderKeyOperand(op) || IsLadderAnalogInputOperand(op) ||
           InRange(op, kShiftBitFirst, kShiftBitLast) || InRange(op, kStatusLowFirst, kStatusHighLast);
}

void SetChineseCaption(CPropertyPage* page, WORD id)
{
    page->m_strCaption = ChineseTextOr(id, page->m_strCaption);
    page->m_psp.dwFlags |= PSP_USETITLE;
    page->m_psp.pszTitle = nullptr;
}

CRect ClientRectOf(CWnd* parent, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

CString NameOf(CZorelDoc* doc, int op)
{
    // A failed lookup leaves the string empty, so an operand without a name and a missing document
    // both give an empty name.
    CString name;
    if (doc)
        doc->m_NameMap.Lookup(static_cast<UINT>(op), name);
    return name;
}

InputSimValues ToValues(const SimInputRecord& r) { return {r.nAutoRange, r.nValue, r.nMin, r.nMax, r.nBehaviour}; }

SimInputRecord ToRecord(const InputSimValues& v)
{
    SimInputRecord r;
    r.nAutoRange = v.autoRange;
    r.nValue = v.value;
    r.nMin = v.min;
    r.nMax = v.max;
    r.nBehaviour = v.behaviour;
    return r;
}

} // namespace

CPropShLadIO::CPropShLadIO(CBlockObj* element, LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage)
    : CParamSheetFrame(pszCaption, pView, iSelectPage, g_rcLadSheet), m_pElement(element)
{
    m_psh.dwFlags |= PSH_HASHELP;
    // Outside a simulation the sheet runs modal and is copied back after OK, so it has no Apply
    // button.
    if (!IsSimulating())
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_pLadIOPage = new CPropPageLadIO;
    m_pLadIOPage->m_pDoc = pView ? pView->GetSheetDocument() : nullptr;
    // This is null when the host is not a diagram view, which is why later uses of the view test
    // it first.
    m_pLadIOPage->m_pView = dynamic_cast<CDiagramViewBase*>(pView);
    m_pLadIOPage->m_bSimulating = IsSimulating();
    m_pLadIOPage->m_pElement = element;
    AddPage(m_pLadIOPage);
    AddPage(&m_pageComment);
    // The operand held at opening decides whether there is a Simulation page. m_pSimPage stays
    // null for other operands and when the program has no such page, so it must be tested before
    // use.
    if (element && HasSimOperand(element->m_nRefNumber) && (m_pSimPage = NewSimulationPage(element->m_nType)))
        AddPage(m_pSimPage);
    if (g_nLanguage == 1) {
        SetChineseCaption(m_pLadIOPage, 1423);
        SetChineseCaption(&m_pageComment, 170);
        if (m_pSimPage)
            SetChineseCaption(m_pSimPage, 32802);
    }
}

CPropShLadIO::~CPropShLadIO()
{
    // Only these two pages are made with new; the Comment page is a member and goes with the
    // sheet.
    delete m_pLadIOPage;
    delete m_pSimPage;
}

void CPropShLadIO::FillFromElement()
{
    CBlockObj* e = m_pElement;
    if (!e)
        return;
    CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
    const int op = e->m_nRefNumber;
    // A contact on an input, key or similar operand shows that operand's own name. For a contact
    // on a coil the operand is the coil's block number, so the name is found in two steps: the
    // block with that number, then the name stored under that block's operand.
    if (IsContactKind(e->m_nType) && !IsSimulating()) {
        if (IsNamedOperand(op))
            m_pageComment.m_strComment = NameOf(doc, op);
        else if (CBlockObj* partner =
                     InRange(op, kCoilFirst, kLadderAnalogOutputLast) && doc ? doc->GetBlockByNumber(op) : nullptr)
            m_pageComment.m_strComment = NameOf(doc, partner->m_nRefNumber);
    } else {
        // A coil's page shows its operand's name in both modes: Apply stores
        // the page's text as that name, which must not become the block comment.
        m_pageComment.m_strComment = NameOf(doc, op);
    }
    if (m_pSimPage) {
        const bool analog = e->m_nType == kAnalogContactType;
        SimInputRecord stored;
        InputSimValues v;
        // Settings stored for the operand win. Without them the page starts with automatic range
        // and value 0, in 0..1000 for an analog contact and 0..9999 for the others.
        if (doc && doc->m_RecordMap.Lookup(static_cast<UINT>(op), stored)) {
            v = ToValues(stored);
        } else {
            v = {1, 0, 0, analog ? 1000 : 9999, analog ? 3 : 0};
        }
        // Analog contacts use behaviour 3 whatever the stored record says.
        if (analog)
            v.behaviour = 3;
        SetSimPageValues(m_pSimPage, v);
        SetSimPageIdentity(m_pSimPage, e->m_nType, e->m_nNumber);
    }
    m_pLadIOPage->m_nBlockNumber = e->m_nNumber;
    m_pLadIOPage->m_nOperand = op;
    m_pLadIOPage->m_nKind = e->m_nType;
    // A current value is loaded only for an analog output with nothing wired to its first input
    // and an analog flag as operand; this is the same case in which OnApplyNow sends the page's
    // value.
    if (IsSimulating() && e->m_nType == kLadderAnalogOutputType && e->m_nSource[0] == SRC_UNWIRED &&
        IsLadderAnalogFlagOperand(op))
        m_pLadIOPage->m_nCurrentValue = e->m_nAnalogValue;
}

BOOL CPropShLadIO::CopyToElement()
{
    CBlockObj* e = m_pElement;
    CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
    // Having nothing to copy counts as success, so FALSE keeps its one meaning, that the operand
    // is taken.
    if (!e || !doc)
        return TRUE;
    auto* view = dynamic_cast<CDiagramViewBase*>(m_pView);
    // The pages were filled for this operand, so name and settings are stored under it even when
    // another one has been chosen; entries of the chosen operand are left alone.
    const int old = e->m_nRefNumber;
    const CString& name = m_pageComment.m_strComment;
    if (IsContactKind(e->m_nType)) {
        if (IsLadderInputOperand(old) || IsLadderKeyOperand(old) || IsLadderAnalogInputOperand(old)) {
            doc->m_NameMap[static_cast<UINT>(old)] = name;
            if (m_pSimPage) {
                InputSimValues v = GetSimPageValues(m_pSimPage);
                if (IsLadderAnalogInputOperand(old))
                    ApplyAnalogRangeRules(v, e, view);
                else
                    ApplyDigitalRangeRules(v);
                doc->m_RecordMap[static_cast<UINT>(old)] = ToRecord(v);
            }
        } else if (IsNamedOperand(old)) {
            doc->m_NameMap[static_cast<UINT>(old)] = name;
        } else if (CBlockObj* partner =
                       InRange(old, kCoilFirst, kLadderAnalogOutputLast) ? doc->GetBlockByNumber(old) : nullptr) {
            // This mirrors FillFromElement: the name goes under the coil's operand, so a contact's
            // Comment page renames the coil's operand and not the coil's block number.
            doc->m_NameMap[static_cast<UINT>(partner->m_nRefNumber)] = name;
        }
    } else {
        doc->m_NameMap[static_cast<UINT>(old)] = name;
    }
    e->m_bModified = 1;
    const int chosen = m_pLadIOPage->m_nOperand;
    // Contacts may share an operand, so only the other kinds are checked for a duplicate. The
    // refusal comes before m_nRefNumber changes, but the name above is already stored by then.
    if (chosen != old && !IsContactKind(e->m_nType)) {
        for (CObject* o : doc->m_blockList) {
            auto* b = static_cast<CBlockObj*>(o);
            if (b != e && InRange(b->m_nType, kCoilTypeFirst, kLadderTypeLast) && b->m_nRefNumber == chosen)
                return FALSE;
        }
    }
    e->m_nRefNumber = chosen;
    // The element already holds the new operand here, so the old one has to be passed along.
    if (chosen != old && view)
        view->RemoveOrMoveOperandFields(e, old);
    return TRUE;
}

BOOL CPropShLadIO::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // The first sheet of the program run records where it came up; later ones move their top left
    // corner there and keep their own size.
    if (g_bFirstLadSheet) {
        g_bFirstLadSheet = FALSE;
        GetWindowRect(&g_rcLadSheet);
    } else {
        SetWindowPos(nullptr, g_rcLadSheet.left, g_rcLadSheet.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    CWnd* ok = GetDlgItem(IDOK);
    if (IsSimulating() && ok) {
        CRect client;
        GetClientRect(&client);
        const CRect okRect = ClientRectOf(this, ok);
        // The window grows by what the button row lacks, plus a margin of 7 vertical dialog units.
        // With an OK button ending at 300, a base unit height of 16 and a client height of 280,
        // that is 300 + 14 - 280 = 34 pixels.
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
    }
    const char16_t* texts[] = {u"OK", u"Cancel", u"Apply", u"Help"};
    for (int i = 0; i < 4; ++i) {
        if (CWnd* b = GetDlgItem(static_cast<int>(kSheetButtons[i])))
            b->SetWindowText(texts[i]);
    }
    // The rectangle can only be taken once the operand page has a window.
    if (m_pLadIOPage->GetSafeHwnd())
        m_pLadIOPage->GetWindowRect(&m_pageComment.m_rcParamPage);
    return TRUE;
}

BOOL CPropShLadIO::OnApplyNow()
{
    // The handle is kept in a local because handling the message below may destroy the sheet,
    // after which no member may be read.
    const HWND h = m_hWnd;
    CPropertyPage* active = GetActivePage();
    // The visible page's edits are taken over first; a refused entry ends Apply before anything is
    // stored or sent.
    if (active && !active->UpdateData(TRUE))
        return FALSE;
    CZorelDoc* doc = m_pView ? m_pView->GetSheetDocument() : nullptr;
    auto* view = dynamic_cast<CDiagramViewBase*>(m_pView);
    IoParamRecord record;
    CBlockObj* e = m_pElement;
    // For an element numbered outside this range the record goes out with its default values.
    if (e && InRange(e->m_nNumber, kMakeContactFirst, kLadderAnalogOutputLast)) {
        record.m_strComment = m_pageComment.m_strComment;
        const int op = m_pLadIOPage->m_nOperand;
        const bool showing = m_pSimPage && GetActivePage() == m_pSimPage;
        if ((IsLadderInputOperand(op) || IsLadderKeyOperand(op)) && m_pSimPage) {
            InputSimValues v = GetSimPageValues(m_pSimPage);
            ApplyDigitalRangeRules(v);
            // The corrected values go back into the page, so that it holds the same numbers as the
            // record. The edits are rewritten only when this page is in front.
            SetSimPageValues(m_pSimPage, v);
            if (showing)
                ShowSimPageValues(m_pSimPage);
            record.m_bAutoRange = v.autoRange;
            record.m_nBehaviour = v.behaviour;
            record.m_nCurrentValue = v.value;
            record.m_nMinValue = v.min;
            record.m_nMaxValue = v.max;
            ClearSimPageEdited(m_pSimPage);
        } else if (IsLadderAnalogInputOperand(op) && m_pSimPage) {
            InputSimValues v = GetSimPageValues(m_pSimPage);
            ApplyAnalogRangeRules(v, e, view);
            SetSimPageValues(m_pSimPage, v);
            if (showing)
                ShowSimPageValues(m_pSimPage);
            // Analog settings go into the document's map here, under the operand the element still
            // holds; the digital branch passes its values on in the record alone.
            if (doc)
                doc->m_RecordMap[static_cast<UINT>(e->m_nRefNumber)] = ToRecord(v);
            record.m_bAutoRange = v.autoRange;
            record.m_nBehaviour = v.behaviour;
            record.m_nCurrentValue = v.value;
            record.m_nMinValue = v.min;
            record.m_nMaxValue = v.max;
            ClearSimPageEdited(m_pSimPage);
            if (view)
                view->SyncInputSimSettings(e);
        }
        // The parse has to precede the reads below, so that the record carries the operand
        // selected now.
        m_pLadIOPage->ParseSelectedOperand();
        record.m_nOperand = m_pLadIOPage->m_nOperand;
        record.m_nBlockNumber = m_pLadIOPage->m_nBlockNumber;
        // Only an analog flag takes the typed value. With another operand both the page and the
        // record are set to 0, so an earlier entry does not linger.
        if (e->m_nType == kLadderAnalogOutputType && e->m_nSource[0] == SRC_UNWIRED) {
            if (IsLadderAnalogFlagOperand(record.m_nOperand))
                record.m_nCurrentValue = m_pLadIOPage->m_nCurrentValue;
            else
                m_pLadIOPage->m_nCurrentValue = record.m_nCurrentValue = 0;
        }
    }
    if (m_pView)
        m_pView->CloseSheetPopups();
    int result = CDiagramViewBase::APPLY_DONE;
    // SendMessage returns only after the message is handled, so passing the address of a local
    // record works, but the receiver must not keep the pointer. Without an owner window the result
    // stays APPLY_DONE.
    if (CWnd* owner = m_pView ? m_pView->GetSheetOwnerWnd() : nullptr)
        result = static_cast<int>(owner->SendMessage(WM_BLOCKPARAMS, static_cast<WPARAM>(e ? e->m_nType : 0),
                                                     reinterpret_cast<LPARAM>(&record)));
    // FALSE here means the sheet is gone, while the other FALSE results leave it open; a caller
    // cannot tell from the result alone whether the window still exists.
    if (!IsWindow(h))
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        if (CPropertyPage* p = GetPage(i); p && p->GetSafeHwnd())
            p->SetModified(FALSE);
    }
    if (active && active->GetSafeHwnd())
        active->SetFocus();
    if (m_pView)
        m_pView->SaveSheetSnapshot();
    if (result == CDiagramViewBase::APPLY_NUMBER_TAKEN) {
        // The list was made when the sheet opened; another sheet took the operand since.
        AfxMessageBox(IDS_OPERAND_TAKEN, MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}
