#include "properties/pages/timepage.h"

#include "app/appglobals.h"
#include "blocks/blockobj.h"
#include "document/names.h"
#include "document/zoreldoc.h"
#include "platform/ui/ddx.h"
#include "resources/property_ids.h"

IMPLEMENT_DYNAMIC(CSpecialFunPar, CParamPage)

BEGIN_MESSAGE_MAP(CSpecialFunPar, CParamPage)
    ON_BN_CLICKED(IDC_TIME_REFERENCE, &CSpecialFunPar::OnReference)
    ON_CBN_SELCHANGE(IDC_TIME_BASE, &CSpecialFunPar::OnBaseChange)
    ON_CBN_SELCHANGE(IDC_TIME_REF_UNIT, &CSpecialFunPar::OnValueChanged)
    ON_CBN_SELCHANGE(IDC_TIME_REF_BLOCK, &CSpecialFunPar::OnRefBlockChange)
    ON_EN_UPDATE(IDC_TIME_FRACTION, &CSpecialFunPar::OnFractionUpdate)
    ON_EN_CHANGE(IDC_TIME_FRACTION, &CSpecialFunPar::OnValueChanged)
    ON_EN_CHANGE(IDC_TIME_WHOLE, &CSpecialFunPar::OnValueChanged)
END_MESSAGE_MAP()

namespace {

struct ListText {
    WORD id;
    const char16_t* english;
};
const ListText kTimeBases[] = {{1245, u"Hours(h:m)"}, {171, u"Minutes(m:s)"}, {172, u"Seconds(s:1/100s)"}};
const char16_t* const kNumberHint = u"Number between %d and %d";
const ListText kRefUnits[] = {{173, u"Minutes"}, {174, u"Seconds"}, {1212, u"MilliSeconds"}};

// The block list of the document as a combo box fills it.
class ComboFiller : public IListFiller {
public:
    explicit ComboFiller(CComboBox& combo) : m_combo(combo) {}
    int AddString(const CString& text, DWORD_PTR data) override
    {
        const int i = m_combo.AddString(text);
        if (i >= 0)
            m_combo.SetItemData(i, data);
        return i;
    }
    void SetCurSel(int index) override { m_combo.SetCurSel(index); }

private:
    CComboBox& m_combo;
};

// "B0012..." names block 9012: the digits after the first character, plus 9000.
int BlockNumberOfEntry(const CString& text)
{
    int n = 0;
    for (int i = 1; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n + 9000;
}

// The value of the leading digits of a text, at most 9 of them.
int DigitsValue(const CString& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength() && i < 9 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

} // namespace

int MaxTimeFraction(int base) { return base == 0 || base == 1 ? 59 : 99; }

CSpecialFunPar::CSpecialFunPar() : CParamPage(IDD_PAGE_SPECIAL_FUNCTION) {}

void CSpecialFunPar::FillFromBlock(CBlockObj* block)
{
    m_strBlockName = block->m_strName;
    m_bRetentivity = block->m_bRetentive;
    m_bProtection = block->m_bProtect;
    m_nTimeFraction = block->Par1Minor();
    m_nTimeWhole = block->Par1Major();
    m_nTimeBase = block->Par1Base();
    m_nRefUnit = block->Ref1Base();
    m_pRefBlock = block->m_pRefBlock[0];
    m_bReference = m_pRefBlock != nullptr;
    m_nRefBlockNumber = m_pRefBlock ? m_pRefBlock->m_nNumber : -1;
    m_bReferenceAllowed = m_pDoc && m_pDoc->CountReferenceBlocks(block->m_nNumber) >= 1;
}

void CSpecialFunPar::CopyToBlock(CBlockObj* block)
{
    block->m_strName = m_strBlockName;
    block->m_bRetentive = m_bRetentivity;
    block->m_bProtect = m_bProtection;
    block->Par1Minor() = m_nTimeFraction;
    block->Par1Major() = m_nTimeWhole;
    block->Par1Base() = m_nTimeBase;
    block->Ref1Base() = m_nRefUnit;
    block->RefInUse(0) = m_bReference;
    block->m_pRefBlock[0] = m_pRefBlock;
}

void CSpecialFunPar::PackRecord(ParamRecordSet& records)
{
    FunctionParamRecord& r = records.function;
    r.m_strBlockName = m_strBlockName;
    r.m_bRetentive = m_bRetentivity;
    r.m_bProtected = m_bProtection;
    r.m_nTime1Fraction = m_nTimeFraction;
    r.m_nTime1Whole = m_nTimeWhole;
    r.m_nTime1Base = m_nTimeBase;
    r.m_nTime1RefUnit = m_nRefUnit;
    r.m_bReference1 = m_bReference;
    r.m_pRefBlock1 = m_pRefBlock;
}

void CSpecialFunPar::DoDataExchange(CDataExchange* pDX)
{
    CParamPage::DoDataExchange(pDX);
    DDX_BlockName(pDX);
    DDX_Check(pDX, IDC_PAGE_PROTECTION, m_bProtection);
    DDX_Check(pDX, IDC_PAGE_RETENTIVITY, m_bRetentivity);
    // The hidden edits of a referenced time are neither read nor checked.
    if (pDX->m_bSaveAndValidate && m_bReference)
        return;
    // A stored base outside the list stays unless the user picks one.
    int base = m_nTimeBase;
    DDX_CBIndex(pDX, IDC_TIME_BASE, base);
    if (pDX->m_bSaveAndValidate && base >= 0)
        m_nTimeBase = base;
    // Stored values come from files: each is checked against its range.
    DDX_Text(pDX, IDC_TIME_WHOLE, m_nTimeWhole);
    DDV_MinMaxInt(pDX, m_nTimeWhole, 0, m_nMaxValue);
    // A stored fraction is shown as it is and checked when read, not cut.
    m_bFilling = !pDX->m_bSaveAndValidate;
    DDX_Text(pDX, IDC_TIME_FRACTION, m_nTimeFraction);
    m_bFilling = FALSE;
    DDV_MinMaxInt(pDX, m_nTimeFraction, 0, MaxTimeFraction(m_nTimeBase));
}

BOOL CSpecialFunPar::OnInitDialog()
{
    FillTimeBaseList();
    CParamPage::OnInitDialog();

    if (CWnd* group = GetDlgItem(IDC_TIME_GROUP)) {
        const char16_t* caption = m_nKind == 401 ? u"Off-Delay" : m_nKind == 404 ? u"Off Time(TL)" : u"On-Delay";
        group->SetWindowText(caption);
    }

    CRect baseRect, wholeRect;
    GetDlgItem(IDC_TIME_BASE)->GetWindowRect(&baseRect);
    ScreenToClient(&baseRect);
    GetDlgItem(IDC_TIME_WHOLE)->GetWindowRect(&wholeRect);
    ScreenToClient(&wholeRect);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;
    CRect unitRect(baseRect.left + baseRect.Width() / 10, baseRect.top, baseRect.right, baseRect.top + 100);
    m_cboRefUnit.Create(style, unitRect, this, IDC_TIME_REF_UNIT);
    m_cboRefUnit.SetFont(GetFont());
    for (const ListText& t : kRefUnits)
        m_cboRefUnit.AddString(ChineseTextOr(t.id, t.english));
    m_cboRefUnit.SetCurSel(m_nRefUnit);
    CRect blockRect(wholeRect.left, wholeRect.top, unitRect.left - 2, wholeRect.top + 200);
    m_cboReference.Create(style, blockRect, this, IDC_TIME_REF_BLOCK);
    m_cboReference.SetFont(GetFont());

    for (UINT id : {IDC_TIME_WHOLE_SPIN, IDC_TIME_FRACTION_SPIN}) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id)))
            spin->SetRange(0, 99);
    }
    CString maxChars;
    maxChars.Format(u"%d", m_nMaxValue);
    for (UINT id : {IDC_TIME_WHOLE, IDC_TIME_FRACTION}) {
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->SetLimitText(maxChars.GetLength());
    }

    // Below series 0x51 a wiping relay takes no reference.
    const BOOL seriesRefuses = m_nKind == 404 && m_pDoc && m_pDoc->GetSeriesByte() < 0x51;
    CWnd* refButton = GetDlgItem(IDC_TIME_REFERENCE);
    refButton->EnableWindow(m_bReferenceAllowed);
    if (seriesRefuses)
        refButton->ShowWindow(SW_HIDE);

    m_cboReference.ResetContent();
    if (m_pDoc && !seriesRefuses) {
        ComboFiller filler(m_cboReference);
        m_pDoc->FillReferenceBlockCombo(m_nBlockNumber, &filler);
    }
    int select = -1;
    for (int i = 0; m_pRefBlock && i < m_cboReference.GetCount(); ++i) {
        CString text;
        m_cboReference.GetLBText(i, text);
        if (BlockNumberOfEntry(text) == m_pRefBlock->m_nNumber)
            select = i;
    }
    if (select < 0) {
        m_cboReference.SetCurSel(m_cboReference.GetCount() > 0 ? 0 : -1);
        if (!m_pRefBlock) {
            m_cboRefUnit.SetCurSel(0);
            m_nRefUnit = 0;
        }
    } else {
        m_cboReference.SetCurSel(select);
    }
    ShowMode(m_pRefBlock != nullptr);

    if (m_wndTip.Create(this)) {
        CString wholeHint;
        wholeHint.Format(kNumberHint, 0, m_nMaxValue);
        m_wndTip.AddTool(GetDlgItem(IDC_TIME_WHOLE), wholeHint);
        m_wndTip.AddTool(GetDlgItem(IDC_TIME_FRACTION), LPSTR_TEXTCALLBACK);
    }
    return TRUE;
}

CString CSpecialFunPar::FractionHint()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_BASE));
    CString hint;
    hint.Format(kNumberHint, 0, MaxTimeFraction(list ? list->GetCurSel() : 2));
    return hint;
}

BOOL CSpecialFunPar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (info && info->hdr.code == TTN_NEEDTEXTW && info->hdr.idFrom == IDC_TIME_FRACTION) {
        m_strHint = FractionHint();
        info->lpszText = m_strHint.GetString();
    }
    return CParamPage::OnNotify(wParam, lParam, pResult);
}

BOOL CSpecialFunPar::PreTranslateMessage(MSG* pMsg)
{
    if (m_wndTip.GetSafeHwnd())
        m_wndTip.RelayEvent(pMsg);
    return CParamPage::PreTranslateMessage(pMsg);
}

void CSpecialFunPar::FillTimeBaseList()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_BASE));
    if (!list)
        return;
    list->ResetContent();
    for (const ListText& t : kTimeBases)
        list->AddString(ChineseTextOr(t.id, t.english));
    list->SetCurSel(m_nTimeBase);
}

void CSpecialFunPar::ShowMode(BOOL reference)
{
    const int typed = reference ? SW_HIDE : SW_SHOW;
    for (UINT id : {IDC_TIME_WHOLE, IDC_TIME_WHOLE_SPIN, IDC_TIME_COLON, IDC_TIME_FRACTION, IDC_TIME_FRACTION_SPIN,
                    IDC_TIME_BASE}) {
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(typed);
    }
    m_cboRefUnit.ShowWindow(reference ? SW_SHOW : SW_HIDE);
    m_cboReference.ShowWindow(reference ? SW_SHOW : SW_HIDE);
}

CBlockObj* CSpecialFunPar::SelectedRefBlock()
{
    const int i = m_cboReference.GetCurSel();
    if (i < 0 || !m_pDoc)
        return nullptr;
    CString text;
    m_cboReference.GetLBText(i, text);
    return m_pDoc->GetBlockByNumber(BlockNumberOfEntry(text));
}

void CSpecialFunPar::OnReference()
{
    m_bReference = !m_bReference;
    if (m_bReference) {
        m_pRefBlock = SelectedRefBlock();
    } else {
        m_nRefBlockNumber = -1;
        m_pRefBlock = nullptr;
        if (m_nTimeBase < 0 || m_nTimeBase > 2)
            m_nTimeBase = 2;
        FillTimeBaseList();
    }
    ShowMode(m_bReference);
    SetModified(TRUE);
}

void CSpecialFunPar::OnRefBlockChange()
{
    m_pRefBlock = SelectedRefBlock();
    SetModified(TRUE);
}

void CSpecialFunPar::OnBaseChange()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_BASE));
    const int base = list->GetCurSel();
    if (base != m_nTimeBase && (base == 0 || base == 1))
        LimitFraction();
    if (base >= 0)
        m_nTimeBase = base;
    SetModified(TRUE);
}

void CSpecialFunPar::OnFractionUpdate()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_BASE));
    const int base = list ? list->GetCurSel() : -1;
    if (!m_bFilling && (base == 0 || base == 1))
        LimitFraction();
}

void CSpecialFunPar::LimitFraction()
{
    CWnd* edit = GetDlgItem(IDC_TIME_FRACTION);
    CString text;
    edit->GetWindowText(text);
    if (DigitsValue(text) > 59)
        edit->SetWindowText(u"59");
}

void CSpecialFunPar::OnOK()
{
    if (m_pRefBlock) {
        m_nTimeFraction = 0;
        m_nTimeWhole = 0;
        // A referenced time keeps a base the kinds can index.
        m_nTimeBase = 2;
        const int unit = m_cboRefUnit.GetSafeHwnd() ? m_cboRefUnit.GetCurSel() : m_nRefUnit;
        m_nRefUnit = unit >= 0 ? unit : m_nRefUnit;
        m_nRefBlockNumber = m_pRefBlock->m_nNumber;
        m_bReference = TRUE;
    } else {
        m_nRefUnit = 0;
        m_nRefBlockNumber = -1;
        m_bReference = FALSE;
    }
    CParamPage::OnOK();
}
