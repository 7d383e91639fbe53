/*
 * Gives parameter pages their common behaviour: a filtered block name, a changed flag, and a box
 * with the live value of a simulated block. OnInitDialog builds the box only in simulation and
 * only where HasValueBox agrees, so m_bSimulating and m_pDoc must be set before the page is
 * created. CreateCurrentValueBox fixes the text rectangle and the font measures, ShowCurrentValue
 * stores a text and invalidates that rectangle, and OnPaint draws from these members.
 */
#include "properties/parampage.h"

#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtdc.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CBlockNameEdit, CEdit)
IMPLEMENT_DYNAMIC(CParamPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CParamPage, CPropertyPage)
    ON_EN_CHANGE(IDC_PAGE_BLOCK_NAME, &CParamPage::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_RETENTIVITY, &CParamPage::OnValueChanged)
    ON_BN_CLICKED(IDC_PAGE_PROTECTION, &CParamPage::OnValueChanged)
END_MESSAGE_MAP()

namespace {
// The value box's background.
constexpr COLORREF kValueBackground = RGB(236, 233, 216);
} // namespace

void ParamRecordSet::SetCommon(int blockNumber, const CString& comment)
{
    io.m_nBlockNumber = function.m_nBlockNumber = weekly.m_nBlockNumber = analog.m_nBlockNumber = misc.m_nBlockNumber =
        messageText.m_nBlockNumber = comm.m_nBlockNumber = blockNumber;
    io.m_strComment = function.m_strComment = weekly.m_strComment = analog.m_strComment = misc.m_strComment =
        messageText.m_strComment = comm.m_strComment = comment;
}

const void* ParamRecordSet::For(ParamRecordKind kind) const
{
    // The pointer leads into this set, so it is valid only as long as the set lives. The caller
    // must read it as the record type that belongs to the kind; a kind without a case of its own
    // gets the io record.
    switch (kind) {
    case ParamRecordKind::Function: return &function;
    case ParamRecordKind::WeeklyTimer: return &weekly;
    case ParamRecordKind::Analog: return &analog;
    case ParamRecordKind::Misc: return &misc;
    case ParamRecordKind::MessageText: return &messageText;
    case ParamRecordKind::Comm: return &comm;
    case ParamRecordKind::Io: break;
    }
    return &io;
}

CString FilterBlockName(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < 128)
            out += text[i];
    }
    return out;
}

// The text left of the caret is filtered before the whole text is replaced. With "aéb" and the
// caret at 2, the left part shrinks to "a", so the text becomes "ab" and the caret 1.
void CBlockNameEdit::OnFilterUserText(CString& text, int& caret)
{
    // The caret keeps its place among the characters that stay.
    const CString before = FilterBlockName(text.Left(caret));
    text = FilterBlockName(text);
    caret = before.GetLength();
}

CParamPage::CParamPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) { m_psp.dwFlags |= PSP_HASHELP; }

// The page owns the value box. On a page that never built one the pointer is null and the delete
// does nothing.
CParamPage::~CParamPage() { delete m_pValueBox; }

void CParamPage::FillFromBlock(CBlockObj* block) { (void)block; }
void CParamPage::CopyToBlock(CBlockObj* block) { (void)block; }
void CParamPage::PackRecord(ParamRecordSet& records) { (void)records; }

BOOL CParamPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    EnableNameEdit();
    if (m_bSimulating && HasValueBox())
        CreateCurrentValueBox(30);
    return TRUE;
}

void CParamPage::DDX_BlockName(CDataExchange* pDX)
{
    // The edit is subclassed first, so that the name already lands in a control with the filter.
    // DDV_MaxChars refers to the control exchanged last and has to follow DDX_Text directly.
    DDX_Control(pDX, IDC_PAGE_BLOCK_NAME, m_editName);
    DDX_Text(pDX, IDC_PAGE_BLOCK_NAME, m_strBlockName);
    DDV_MaxChars(pDX, m_strBlockName, kBlockNameChars);
}

void CParamPage::EnableNameEdit()
{
    CWnd* edit = GetDlgItem(IDC_PAGE_BLOCK_NAME);
    if (!edit)
        return;
    // Without a document the count is 0 and the edit stays enabled. With 255 named blocks an
    // unnamed one can still get a name, with 256 it cannot.
    const int named = m_pDoc ? m_pDoc->CountNamedFunctionBlocks() : 0;
    edit->EnableWindow(named < kMaxNamedFunctionBlocks || !m_strBlockName.IsEmpty());
}

void CParamPage::OnValueChanged()
{
    // Text set by the program (a paste through the clipboard API, a script)
    // passes the same filter as typing.
    if (CWnd* edit = GetDlgItem(IDC_PAGE_BLOCK_NAME)) {
        CString text;
        edit->GetWindowText(text);
        const CString filtered = FilterBlockName(text);
        // Setting the text raises EN_CHANGE and enters this handler again. The second pass finds
        // nothing to remove, so the comparison is what ends the recursion.
        if (filtered != text)
            edit->SetWindowText(filtered);
    }
    SetModified(TRUE);
}

void CParamPage::CreateCurrentValueBox(int margin)
{
    if (m_pValueBox)
        return;
    CRect page;
    GetWindowRect(&page);
    ScreenToClient(&page);
    const int L = page.left, R = page.right, H = page.bottom;
    auto* box = new CButton;
    // The box straddles the page's bottom edge. With H = 200 and a margin of 30 it runs from 180
    // to 230, and the text rectangle below from 205 to 223.
    const CRect rect(L, H - margin + 10, R, H + margin);
    if (!box->Create(u"Current Parameter Value", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, rect, this, IDC_PAGE_VALUE_BOX)) {
        delete box;
        return;
    }
    m_pValueBox = box;
    m_rcValueText = CRect(L + margin / 2, H + 5, R - 2 * margin, H + margin - 7);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(ValueFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    m_nValueCharWidth = tm.tmAveCharWidth;
    // The height without the descent, so OnPaint centres the part of the text above the baseline.
    m_nValueTextHeight = tm.tmHeight - tm.tmDescent;
}

CFont* CParamPage::ValueFont() const { return GetFont() ? GetFont() : CDC::StockFontObject(DEFAULT_GUI_FONT); }

void CParamPage::ShowCurrentValue(const CString& text)
{
    if (text == m_strValueText)
        return;
    // The text is kept even without a box or a window, so GetCurrentValueText returns it in either
    // case.
    m_strValueText = text;
    // What a client DC draws never reaches the screen: the paint event draws it.
    if (m_pValueBox && GetSafeHwnd())
        InvalidateRect(&m_rcValueText, FALSE);
}

void CParamPage::OnPaint()
{
    CPaintDC dc(this);
    // Every repaint fills the background: where a control was hidden, moved
    // in the stacking order or relabelled, its old pixels stay on X11 otherwise.
    if (!dc.m_ps.fErase)
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(&dc)), 0);
    if (!m_pValueBox)
        return;
    CFont* old = dc.SelectObject(ValueFont());
    dc.SetBkColor(kValueBackground);
    dc.FillSolidRect(&m_rcValueText, kValueBackground);
    const int x = m_rcValueText.left + m_nValueCharWidth;
    // Centres the text: top 205, bottom 223 and a text height of 11 give 205 + 7 / 2 = 208.
    const int y = m_rcValueText.top + (m_rcValueText.bottom - m_nValueTextHeight - m_rcValueText.top) / 2;
    CRect text(x, y, m_rcValueText.right, m_rcValueText.bottom);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_strValueText, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
    dc.SelectObject(old);
}
