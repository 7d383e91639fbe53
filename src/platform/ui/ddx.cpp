// Data exchange between members and controls, with the class library's checks
// and prompts.
#include "platform/ui/ddx.h"

#include "platform/stringtable.h"
#include "platform/ui/controls.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
const StringTableEntry kPrompts[] = {
    {AFX_IDP_PARSE_INT, u"Please enter an integer."},
    {AFX_IDP_PARSE_REAL, u"Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, u"Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, u"Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, u"Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, u"Please select a button."},
    {AFX_IDP_PARSE_BYTE, u"Please enter an integer between 0 and 255."},
    {AFX_IDP_PARSE_UINT, u"Please enter a positive integer."},
};
// The prompts are English in both languages: the English table is the fallback.
const bool kPromptsRegistered = (AfxRegisterStringTable(LANG_ENGLISH_US, kPrompts, std::size(kPrompts)), true);

void Prompt(UINT id)
{
    (void)kPromptsRegistered;
    CString text;
    text.LoadString(id);
    AfxMessageBox(text, MB_ICONEXCLAMATION, id);
}

void PromptRange(CDataExchange* pDX, UINT id, const CString& lo, const CString& hi)
{
    if (!pDX->m_bSaveAndValidate)
        return; // the member is shown as it is when the dialog opens
    CString text;
    AfxFormatString2(text, id, lo, hi);
    AfxMessageBox(text, MB_ICONEXCLAMATION, id);
    pDX->Fail();
}

CString WindowText(CWnd* w)
{
    CString s;
    w->GetWindowText(s);
    return s;
}

// Whole numbers as the class library reads them: blanks around, a sign, decimal digits.
bool ParseSigned(const CString& text, long long lo, long long hi, long long& out)
{
    std::string s = text.ToUtf8();
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    if (v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseUnsigned(const CString& text, unsigned long long hi, unsigned long long& out)
{
    std::string s = text.ToUtf8();
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    // A sign would wrap round to a huge number.
    if (!*p || *p == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseReal(const CString& text, double& out)
{
    std::string s = text.ToUtf8();
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!*p)
        return false;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v))
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    out = v;
    return true;
}

// Sets a control's text only when it differs, as the class library does (no change notification otherwise).
void SetTextIfChanged(CWnd* w, const CString& text)
{
    if (WindowText(w) != text)
        w->SetWindowText(text);
}

template <class T>
void SignedText(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi)
{
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseSigned(WindowText(w), lo, hi, v)) {
            Prompt(AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
        value = static_cast<T>(v);
    } else {
        CString s;
        s.Format(u"%lld", static_cast<long long>(value));
        SetTextIfChanged(w, s);
    }
}

template <class T>
void UnsignedText(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi, UINT prompt)
{
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!ParseUnsigned(WindowText(w), hi, v)) {
            Prompt(prompt);
            pDX->Fail();
        }
        value = static_cast<T>(v);
    } else {
        CString s;
        s.Format(u"%llu", static_cast<unsigned long long>(value));
        SetTextIfChanged(w, s);
    }
}

CString FormatReal(double v, int digits)
{
    CString s;
    s.Format(u"%.*g", digits, v);
    return s;
}

// The buttons of a radio group: from the first (WS_GROUP) to before the next group.
std::vector<CButton*> RadioGroup(CDataExchange* pDX, CWnd* first)
{
    std::vector<CButton*> out;
    CWnd* parent = first->GetParent();
    if (!parent)
        return out;
    const std::vector<CWnd*> kids = parent->GetChildWindows();
    auto it = std::find(kids.begin(), kids.end(), first);
    for (; it != kids.end(); ++it) {
        if (it != kids.begin() && *it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        auto* b = dynamic_cast<CButton*>(*it);
        if (b && (b->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON))
            out.push_back(b);
    }
    (void)pDX;
    return out;
}
} // namespace

// ---------------------------------------------------------------- CDataExchange

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (const CUserException&) {
        // The user has been told.
        return FALSE;
    } catch (const CException& e) {
        e.ReportError(MB_ICONEXCLAMATION);
        return FALSE;
    }
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* w = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!w) {
        // A page that names a control its template lacks: a program error, reported and stopped.
        CString text;
        text.Format(u"No control with id %d for data exchange.", nIDC);
        AfxMessageBox(text, MB_ICONERROR);
        AfxThrowUserException();
    }
    m_hWndLastControl = w->GetSafeHwnd();
    m_bEditLastControl = FALSE;
    return w;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd* w = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return w;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        if (CWnd* w = CWnd::FromHandle(m_hWndLastControl)) {
            // The control with the refused value gets the focus, its text selected.
            w->SetFocus();
            if (m_bEditLastControl)
                w->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

// ---------------------------------------------------------------- DDX

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(w);
    else
        SetTextIfChanged(w, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { SignedText(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { SignedText(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { SignedText(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { UnsignedText(pDX, nIDC, value, UINT_MAX, AFX_IDP_PARSE_UINT); }
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value)
{
    UnsignedText(pDX, nIDC, value, UINT32_MAX, AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { UnsignedText(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(WindowText(w), v)) {
            Prompt(AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
        value = v;
    } else {
        SetTextIfChanged(w, FormatReal(value, DBL_DIG));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(WindowText(w), v) || std::fabs(v) > FLT_MAX) {
            Prompt(AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
        value = static_cast<float>(v);
    } else {
        SetTextIfChanged(w, FormatReal(value, FLT_DIG));
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* w = pDX->PrepareCtrl(nIDC);
    auto* b = dynamic_cast<CButton*>(w);
    if (pDX->m_bSaveAndValidate) {
        value = b ? b->GetCheck() : static_cast<int>(w->SendMessage(BM_GETCHECK));
    } else {
        if (value < 0 || value > 2)
            value = 0; // shown unchecked, as the class library does
        if (b)
            b->SetCheck(value);
        else
            w->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* first = pDX->PrepareCtrl(nIDC);
    const std::vector<CButton*> group = RadioGroup(pDX, first);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]->GetCheck() == BST_CHECKED) {
                value = static_cast<int>(i);
                break;
            }
        }
    } else {
        for (size_t i = 0; i < group.size(); ++i) {
            // Set without the group rule of auto radio buttons: exactly the one asked for.
            CButton* b = group[i];
            if (static_cast<int>(i) == value)
                b->SetCheck(BST_CHECKED);
        }
        for (size_t i = 0; i < group.size(); ++i) {
            if (static_cast<int>(i) != value)
                group[i]->SetCheck(BST_UNCHECKED);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* c = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* w = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(w);
        return;
    }
    auto* c = dynamic_cast<CComboBox*>(w);
    // The entry that begins with the text, else the text itself (ignored by drop-down lists).
    if (!c || c->SelectString(-1, value) == CB_ERR)
        w->SetWindowText(value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* w = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = WindowText(w);
        return;
    }
    auto* c = dynamic_cast<CComboBox*>(w);
    const int i = c ? c->FindStringExact(-1, value) : CB_ERR;
    if (i != CB_ERR)
        c->SetCurSel(i);
    else
        w->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* l = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nIDC));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate)
        index = l->GetCurSel();
    else
        l->SetCurSel(index);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* l = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nIDC));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int i = l->GetCurSel();
        if (i >= 0)
            l->GetText(i, value);
        else
            value.Empty();
    } else if (l->SelectString(-1, value) == LB_ERR) {
        l->SetCurSel(-1);
    }
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* l = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nIDC));
    if (!l)
        return;
    if (pDX->m_bSaveAndValidate) {
        const int i = l->GetCurSel();
        if (i >= 0)
            l->GetText(i, value);
        else
            value.Empty();
    } else {
        l->SetCurSel(l->FindStringExact(-1, value));
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.GetSafeHwnd())
        return;
    CWnd* w = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(w->GetSafeHwnd())) {
        CString text;
        text.Format(u"The control with id %d cannot be bound.", nIDC);
        AfxMessageBox(text, MB_ICONERROR);
        AfxThrowUserException();
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    auto* s = dynamic_cast<CSliderCtrl*>(pDX->PrepareCtrl(nIDC));
    if (!s)
        return;
    if (pDX->m_bSaveAndValidate)
        value = s->GetPos();
    else
        s->SetPos(value);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, SYSTEMTIME& value)
{
    auto* d = dynamic_cast<CDateTimeCtrl*>(pDX->PrepareCtrl(nIDC));
    if (!d)
        return;
    if (pDX->m_bSaveAndValidate)
        d->GetTime(&value);
    else
        d->SetTime(&value);
}

void DDX_IPAddress(CDataExchange* pDX, int nIDC, DWORD& value)
{
    auto* ip = dynamic_cast<CIPAddressCtrl*>(pDX->PrepareCtrl(nIDC));
    if (!ip)
        return;
    if (pDX->m_bSaveAndValidate)
        ip->GetAddress(value);
    else
        ip->SetAddress(value);
}

// ---------------------------------------------------------------- DDV

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_INT_RANGE, CString::Formatted(u"%d", minVal), CString::Formatted(u"%d", maxVal));
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_INT_RANGE, CString::Formatted(u"%ld", minVal), CString::Formatted(u"%ld", maxVal));
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    DDV_MinMaxInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_INT_RANGE, CString::Formatted(u"%u", minVal), CString::Formatted(u"%u", maxVal));
}

void DDV_MinMaxDWord(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal)
{
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_INT_RANGE, CString::Formatted(u"%lu", minVal), CString::Formatted(u"%lu", maxVal));
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minVal, DBL_DIG), FormatReal(maxVal, DBL_DIG));
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minVal, FLT_DIG), FormatReal(maxVal, FLT_DIG));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString text;
            AfxFormatString1(text, AFX_IDP_PARSE_STRING_SIZE, CString::Formatted(u"%d", nChars));
            AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        if (CWnd* w = CWnd::FromHandle(pDX->m_hWndLastControl))
            w->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}
