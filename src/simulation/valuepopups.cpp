/*
 * Implements two modeless popups that change the simulated value of the block the view holds in
 * m_pPopupBlock. Each places itself beside that block when its window is initialised, then writes
 * every accepted change to the block and has the diagram redrawn. The block is fetched from the
 * view anew at each use, and a null one is tolerated. Closing goes through a posted WM_CLOSE to
 * OnClose, which lets the view close a popup it knows and otherwise destroys the window;
 * PostNcDestroy then deletes the object.
 */
#include "simulation/valuepopups.h"

#include "app/appglobals.h"
#include "blocks/connectors.h"
#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/zorelview.h"
#include "simulation/simkeys.h"
#include "simulation/simulation_ids.h"

#include "platform/ui/ddx.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDialogBar_Input, CDialog)
IMPLEMENT_DYNAMIC(CAMDlg_Input, CDialog)

BEGIN_MESSAGE_MAP(CDialogBar_Input, CDialog)
    ON_WM_HSCROLL()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAMDlg_Input, CDialog)
    ON_EN_CHANGE(IDC_SIM_VALUE, &CAMDlg_Input::OnValueChange)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

constexpr int kValueLimit = 32767;

// Tells whether the value lives in the document's m_RecordMap, keyed by reference number, as well
// as in the block. Without a view or document the answer is no.
bool IsLadderInput(CZorelView* view, const CBlockObj* b)
{
    CZorelDoc* doc = view ? view->GetDocument() : nullptr;
    return doc && doc->m_nMode == DOC_MODE_LAD &&
           (b->IsKindOf(RUNTIME_CLASS(CBlockMake)) || b->IsKindOf(RUNTIME_CLASS(CBlockAContact)));
}

bool HoldsAnalogValue(const CBlockObj* b)
{
    return b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) || b->IsKindOf(RUNTIME_CLASS(CBlockAOutLAD));
}

// Places a popup left of the block at its top, in screen coordinates.
void PlaceBeside(CDialog* popup, CZorelView* view, const CBlockObj* b, int widths, int hOffset, int vOffset)
{
    // Block coordinates are scaled by the zoom, the offsets are not. At zoom 1, a block 40 wide at
    // x 400 with widths 8 gives 400 - 320 = 80, less hOffset.
    const float zoom = view->GetDocument() ? view->GetDocument()->m_fZoom : 1.0f;
    CPoint pt(static_cast<int>((b->m_ptPos.x - widths * b->m_size.cx) * zoom) - hOffset,
              static_cast<int>(b->m_ptPos.y * zoom) - vOffset);
    view->ClientToScreen(&pt);
    popup->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The popup keys: the command keys of the simulation, and Enter, Esc and Alt close it.
BOOL PopupKey(CDialog* popup, CZorelView* view, MSG* pMsg)
{
    // A result of 2 asks for closing. The close is posted because it deletes the popup, which is
    // still in its own PreTranslateMessage here. Any nonzero result means the message is used up.
    const int handled = HandleSimulationKey(pMsg, SimKeyTable::Popup, view, TRUE);
    if (handled == 2)
        popup->PostMessage(WM_CLOSE, 0, 0);
    return handled != 0;
}

} // namespace

// Without a block the defaults of SliderSetup stand: 0 to 1000, position 0, page 100.
SliderSetup SliderSetupOf(CZorelView* view, CBlockObj* b)
{
    SliderSetup s;
    if (!b)
        return s;
    if (IsLadderInput(view, b)) {
        SimInputRecord rec;
        // A ladder input with no record yet gets 0 to 1000 and the block's own value.
        if (view->GetDocument()->m_RecordMap.Lookup(static_cast<UINT>(b->m_nRefNumber), rec)) {
            s.lo = rec.nMin, s.hi = rec.nMax, s.pos = rec.nValue;
        } else {
            s.lo = 0, s.hi = 1000, s.pos = b->m_nSimValue;
        }
    } else {
        s.lo = b->m_nSimMin;
        s.hi = b->m_nSimMax;
        s.pos = HoldsAnalogValue(b) ? b->m_nAnalogValue : b->m_nSimValue;
    }
    // The limits must be in order before the clamp below, as std::clamp is undefined for lo above
    // hi.
    if (s.lo > s.hi)
        std::swap(s.lo, s.hi);
    // A range of 1000 gives a page of 15 for a block that holds an analog value and 100 for the
    // others.
    s.page = (s.hi - s.lo) / (HoldsAnalogValue(b) || b->IsKindOf(RUNTIME_CLASS(CBlockAnalogFlag)) ? 65 : 10);
    s.pos = std::clamp(s.pos, s.lo, s.hi);
    return s;
}

// ------------------------------------------------------------------ slider

CDialogBar_Input::CDialogBar_Input(CZorelView* view, int hOffset, int vOffset)
    : CDialog(IDD_SIM_VALUE_SLIDER), m_nHOffset(hOffset), m_nVOffset(vOffset), m_pView(view)
{
}

BOOL CDialogBar_Input::Create(CWnd* parent)
{
    if (!CDialog::Create(IDD_SIM_VALUE_SLIDER, parent))
        return FALSE;
    // Shown without activation, so the keyboard focus stays where it was.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CDialogBar_Input::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_SIM_SLIDER, m_slider); }

BOOL CDialogBar_Input::OnInitDialog()
{
    // The base call comes first: it runs DoDataExchange, which binds m_slider to its control.
    CDialog::OnInitDialog();
    CBlockObj* b = m_pView ? m_pView->m_pPopupBlock : nullptr;
    const SliderSetup s = SliderSetupOf(m_pView, b);
    // Six characters are enough for -32768; longer numbers are cut.
    m_strMin = CString::Formatted(u"%d", s.lo).Left(6);
    m_strMax = CString::Formatted(u"%d", s.hi).Left(6);
    SetDlgItemText(IDC_SIM_MIN_LABEL, m_strMin);
    SetDlgItemText(IDC_SIM_MAX_LABEL, m_strMax);
    m_slider.SetLineSize(1);
    m_slider.SetPageSize(s.page);
    m_slider.SetRange(s.lo, s.hi, TRUE);
    m_nPos = s.pos;
    m_slider.SetPos(m_nPos);
    if (b)
        PlaceBeside(this, m_pView, b, 8, m_nHOffset, m_nVOffset);
    return TRUE;
}

// Stores the position in the record for a ladder input, and in the block in either case, so the
// two agree. Does nothing when the view has no popup block.
void CDialogBar_Input::TakePosition(int pos)
{
    CBlockObj* b = m_pView ? m_pView->m_pPopupBlock : nullptr;
    if (!b)
        return;
    m_nPos = pos;
    if (IsLadderInput(m_pView, b)) {
        CZorelDoc* doc = m_pView->GetDocument();
        SimInputRecord rec{1, pos, 0, 1000, 3};
        // Lookup leaves rec alone when the key is missing, so a new record starts from the values
        // above, while an existing one keeps its range and changes only in nValue.
        doc->m_RecordMap.Lookup(static_cast<UINT>(b->m_nRefNumber), rec);
        rec.nValue = pos;
        doc->m_RecordMap.SetAt(static_cast<UINT>(b->m_nRefNumber), rec);
    }
    if (HoldsAnalogValue(b))
        b->m_nAnalogValue = pos;
    else
        b->m_nSimValue = pos;
    // Both calls follow the store, so they work with the new value.
    m_pView->SyncInputSimSettings(b);
    m_pView->InvalidateDiagram();
}

void CDialogBar_Input::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The position is read from the control rather than the message, and a message that leaves it
    // unchanged is ignored.
    if (m_slider.GetSafeHwnd() && m_slider.GetPos() != m_nPos)
        TakePosition(m_slider.GetPos());
}

BOOL CDialogBar_Input::PreTranslateMessage(MSG* pMsg)
{
    if (PopupKey(this, m_pView, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDialogBar_Input::OnClose()
{
    // No member may be touched after either branch, since the object can be gone by then.
    if (m_pView && m_pView->IsAnalogSlider(this))
        m_pView->CloseAnalogSlider(); // deletes this
    else
        DestroyWindow();
}

// The base handlers would call EndDialog, which only hides a modeless dialog; both buttons
// therefore take the WM_CLOSE path.
void CDialogBar_Input::OnCancel() { PostMessage(WM_CLOSE, 0, 0); }
void CDialogBar_Input::OnOK() { PostMessage(WM_CLOSE, 0, 0); }
// The popup must therefore be created with new, and nobody else may delete it once its window
// goes.
void CDialogBar_Input::PostNcDestroy() { delete this; }

// ------------------------------------------------------------------ value entry

CAMDlg_Input::CAMDlg_Input(CZorelView* view, int hOffset, int vOffset)
    : CDialog(IDD_SIM_VALUE_ENTRY), m_pView(view), m_nHOffset(hOffset), m_nVOffset(vOffset)
{
}

BOOL CAMDlg_Input::Create(CWnd* parent)
{
    if (!CDialog::Create(IDD_SIM_VALUE_ENTRY, parent))
        return FALSE;
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CAMDlg_Input::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SIM_VALUE, m_edit);
    DDX_Control(pDX, IDC_SIM_VALUE_SPIN, m_spin);
}

BOOL CAMDlg_Input::OnInitDialog()
{
    CDialog::OnInitDialog();
    CBlockObj* b = m_pView ? m_pView->m_pPopupBlock : nullptr;
    if (b)
        PlaceBeside(this, m_pView, b, 6, m_nHOffset, m_nVOffset);
    SetDlgItemText(IDC_SIM_VALUE_LABEL, ChineseTextOr(IDC_SIM_VALUE_LABEL, u"Current Value"));
    m_edit.SetNegativeAllowed(true);
    m_spin.SetRange32(-kValueLimit, kValueLimit);
    // Shows m_nValue, not the block's value, so it has to be set before Create for the popup to
    // open with anything but 0.
    m_edit.SetText(CString::Formatted(u"%d", m_nValue));
    m_spin.SetPos32(m_nValue);
    if (m_tip.Create(this))
        m_tip.AddTool(&m_edit, CString::Formatted(u"Number between %d and %d", -kValueLimit, kValueLimit));
    // Set last: filling the edit above already raises change notifications, which OnValueChange
    // must ignore until the popup is set up.
    m_bReady = 1;
    return TRUE;
}

void CAMDlg_Input::OnValueChange()
{
    if (!m_bReady)
        return;
    int value = m_edit.GetInt();
    // Typing 40000 rewrites the text as 32767, and the notification from that rewrite stores the
    // value; this pass stores nothing.
    if (value > kValueLimit || value < -kValueLimit) {
        value = std::clamp(value, -kValueLimit, kValueLimit);
        m_edit.SetText(CString::Formatted(u"%d", value)); // comes back here once
        return;
    }
    m_nValue = value;
    if (CBlockObj* b = m_pView ? m_pView->m_pPopupBlock : nullptr) {
        b->m_nAnalogValue = value;
        m_pView->InvalidateDiagram();
    }
}

BOOL CAMDlg_Input::PreTranslateMessage(MSG* pMsg)
{
    // The tip sees the message before PopupKey, which may use it up. The check covers a tip window
    // that could not be created.
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(pMsg);
    if (PopupKey(this, m_pView, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CAMDlg_Input::OnClose()
{
    // Asks the view first so that it can drop its own pointer along with the popup.
    if (m_pView && m_pView->IsValueEntry(this))
        m_pView->CloseValueEntry(); // deletes this
    else
        DestroyWindow();
}

void CAMDlg_Input::OnCancel() { PostMessage(WM_CLOSE, 0, 0); }
void CAMDlg_Input::OnOK() { PostMessage(WM_CLOSE, 0, 0); }
void CAMDlg_Input::PostNcDestroy() { delete this; }
