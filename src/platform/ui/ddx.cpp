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

// Only shows the message and returns; the caller has to call Fail to stop the exchange.
void Prompt(UINT id)
{
    (void)kPromptsRegistered;
    CString text;
    text.LoadString(id);
    AfxMessageBox(text, MB_ICONEXCLAMATION, id);
}

// Unlike Prompt, this ends the exchange itself: when saving it leaves by the exception from Fail,
// and when loading it returns without a message.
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

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// A number as the class library reads it: blanks around it and nothing else.
// read(p, &end, v) converts the text at p and says whether the value is acceptable.
template <class T, class Read>
bool ParseTrimmed(const CString& text, Read read, T& out)
{
    // Kept in a local, because p and end point into its buffer until the checks are done.
    const std::string s = text.ToUtf8();
    const char* p = SkipBlanks(s.c_str());
    // An empty or blank text is no number, so an empty field is refused rather than read as 0.
    if (!*p)
        return false;
    char* end = nullptr;
    T v{};
    // end == p means that nothing was converted. After the number only blanks may follow: "12 " is
    // accepted, "12a" and "1 2" are not. out is written only on success.
    if (!read(p, &end, v) || end == p || *SkipBlanks(end))
        return false;
    out = v;
    return true;
}

// Whole numbers: a sign, decimal digits.
bool ParseSigned(const CString& text, long long lo, long long hi, long long& out)
{
    return ParseTrimmed(
        text,
        [lo, hi](const char* p, char** end, long long& v) {
            // strtoll reports overflow through errno but never clears it, so an old ERANGE would
            // refuse a good number.
            errno = 0;
            v = std::strtoll(p, end, 10);
            return errno != ERANGE && v >= lo && v <= hi;
        },
        out);
}

bool ParseUnsigned(const CString& text, unsigned long long hi, unsigned long long& out)
{
    return ParseTrimmed(
        text,
        [hi](const char* p, char** end, unsigned long long& v) {
            // A sign would wrap round to a huge number.
            if (*p == '-')
                return false;
            errno = 0;
            v = std::strtoull(p, end, 10);
            return errno != ERANGE && v <= hi;
        },
        out);
}

bool ParseReal(const CString& text, double& out)
{
    return ParseTrimmed(
        text,
        [](const char* p, char** end, double& v) {
            // Overflow gives infinity, and strtod also reads words such as "inf" and "nan"; the
            // finite check refuses them all. The decimal separator is that of the current C
            // locale.
            v = std::strtod(p, end);
            return std::isfinite(v);
        },
        out);
}

// Sets a control's text only when it differs, as the class library does (no change notification otherwise).
void SetTextIfChanged(CWnd* w, const CString& text)
{
    if (WindowText(w) != text)
        w->SetWindowText(text);
}

// A number in an edit control: parse(text, v) reads it (a refusal prompts and fails
// the exchange), show(value) writes it.
template <class Parsed, class T, class Parse, class Show>
void NumberText(CDataExchange* pDX, int nIDC, T& value, UINT prompt, Parse parse, Show show)
{
    // Registers the control before the text is read, so that Fail knows where to put the focus.
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        Parsed v = 0;
        if (!parse(WindowText(w), v)) {
            Prompt(prompt);
            // Fail throws, so the assignment below is reached only with an accepted number and the
            // member otherwise keeps its old value.
            pDX->Fail();
        }
        // The cast loses no range because parse has already checked the limits of the member's
        // type.
        value = static_cast<T>(v);
    } else {
        SetTextIfChanged(w, show(value));
    }
}

template <class T>
void SignedText(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi)
{
    // The limits are checked on the wide type before narrowing: 40000 for a short brings the
    // prompt instead of wrapping to -25536. A number out of range gets the same prompt as a text
    // that is no number.
    NumberText<long long>(
        pDX, nIDC, value, AFX_IDP_PARSE_INT,
        [lo, hi](const CString& text, long long& v) { return ParseSigned(text, lo, hi, v); },
        [](T x) { return CString::Formatted(u"%lld", static_cast<long long>(x)); });
}

template <class T>
void UnsignedText(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi, UINT prompt)
{
    // The prompt is passed in because a byte names its limits, 0 and 255, while the wider types
    // ask only for a positive integer.
    NumberText<unsigned long long>(
        pDX, nIDC, value, prompt,
        [hi](const CString& text, unsigned long long& v) { return ParseUnsigned(text, hi, v); },
        [](T x) { return CString::Formatted(u"%llu", static_cast<unsigned long long>(x)); });
}

CString FormatReal(double v, int digits)
{
    CString s;
    // The precision counts significant digits, not decimals. With FLT_DIG (6) a float holding 0.1
    // shows as 0.1, without the digits that its binary form adds.
    s.Format(u"%.*g", digits, v);
    return s;
}

// Moves a value between a control of class Ctrl and its member: save(ctrl) when
// saving, load(ctrl) when loading. Another kind of control is left alone.
template <class Ctrl, class Save, class Load>
void ExchangeWith(CDataExchange* pDX, int nIDC, Save save, Load load)
{
    // A control that does not exist ends the exchange inside PrepareCtrl. One of another class
    // gives null here, and the member keeps its value in both directions.
    auto* c = dynamic_cast<Ctrl*>(pDX->PrepareCtrl(nIDC));
    if (!c)
        return;
    if (pDX->m_bSaveAndValidate)
        save(*c);
    else
        load(*c);
}

// The text of a list box's selected item; empty when none is selected.
CString SelectedText(CListBox& l)
{
    CString text;
    const int i = l.GetCurSel();
    // Without a selection the index is negative and must not be passed on to GetText.
    if (i >= 0)
        l.GetText(i, text);
    return text;
}

// A whole number out of minVal..maxVal: prompts with the bounds written with format.
template <class T>
void CheckWholeRange(CDataExchange* pDX, T value, T minVal, T maxVal, const char16_t* format)
{
    // Both bounds are allowed values. The format must fit T exactly, as the bounds are passed to
    // it as they are: %d for int, %ld for long.
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_INT_RANGE, CString::Formatted(format, minVal), CString::Formatted(format, maxVal));
}

// The buttons of a radio group: from the first (WS_GROUP) to before the next group.
std::vector<CButton*> RadioGroup(CDataExchange* pDX, CWnd* first)
{
    std::vector<CButton*> out;
    CWnd* parent = first->GetParent();
    // An empty group makes DDX_Radio save -1 and set nothing when loading.
    if (!parent)
        return out;
    const std::vector<CWnd*> kids = parent->GetChildWindows();
    auto it = std::find(kids.begin(), kids.end(), first);
    for (; it != kids.end(); ++it) {
        // The first button normally carries WS_GROUP itself, so it must not end its own group.
        if (it != kids.begin() && *it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        auto* b = dynamic_cast<CButton*>(*it);
        // Labels, check boxes and push buttons between the radio buttons are skipped and take no
        // index: radio, label, radio gives the indexes 0 and 1.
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
    // One pass over the DDX and DDV calls in DoDataExchange, in either direction. The first
    // refusal leaves it by exception, so members handled before that keep their new values while
    // later ones are not touched.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (const CUserException&) {
        // The user has been told.
        return FALSE;
    } catch (const CException& e) {
        // Other class library exceptions are reported here and then count as a failed exchange;
        // exceptions of other types go on to the caller.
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
    // Remembered for the checks that follow: Fail and DDV_MaxChars act on the control prepared
    // last, so a DDV call belongs directly after the DDX call for the same control.
    m_hWndLastControl = w->GetSafeHwnd();
    m_bEditLastControl = FALSE;
    return w;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    // PrepareCtrl clears the edit flag, so it can be set only afterwards.
    CWnd* w = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return w;
}

void CDataExchange::Fail()
{
    // The focus moves only when saving; the exception is thrown in both directions. Callers rely
    // on Fail not returning.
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
    // Any text is accepted here; a length limit comes from a DDV_MaxChars call placed after this
    // one.
    CWnd* w = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(w);
    else
        SetTextIfChanged(w, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { SignedText(pDX, nIDC, value, INT_MIN, INT_MAX); }
// The limits are those of 32 bits even where long has 64, so the same input is accepted on each
// platform.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { SignedText(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { SignedText(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { UnsignedText(pDX, nIDC, value, UINT_MAX, AFX_IDP_PARSE_UINT); }
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value)
{
    // Held to 32 bits for unsigned long too, whatever its size on the platform.
    UnsignedText(pDX, nIDC, value, UINT32_MAX, AFX_IDP_PARSE_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { UnsignedText(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    NumberText<double>(
        pDX, nIDC, value, AFX_IDP_PARSE_REAL, [](const CString& text, double& v) { return ParseReal(text, v); },
        [](double x) { return FormatReal(x, DBL_DIG); });
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // Read as double and checked against FLT_MAX before the cast: 1e39 is a valid double but is
    // refused here, since no float can hold it.
    NumberText<double>(
        pDX, nIDC, value, AFX_IDP_PARSE_REAL,
        [](const CString& text, double& v) { return ParseReal(text, v) && std::fabs(v) <= FLT_MAX; },
        [](float x) { return FormatReal(x, FLT_DIG); });
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* w = pDX->PrepareCtrl(nIDC);
    auto* b = dynamic_cast<CButton*>(w);
    if (pDX->m_bSaveAndValidate) {
        // A control that is not bound to a CButton is asked by message, so the check state is
        // exchanged either way.
        value = b ? b->GetCheck() : static_cast<int>(w->SendMessage(BM_GETCHECK));
    } else {
        // The states run from 0 to 2: unchecked, checked and indeterminate. Another value is reset
        // in the member itself, not only on the screen.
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
    // nIDC has to name the first button of the group, as the indexes are counted from it.
    CWnd* first = pDX->PrepareCtrl(nIDC);
    const std::vector<CButton*> group = RadioGroup(pDX, first);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button is checked, replacing whatever the member held.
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
        // The others are cleared after the wanted one is set. With -1, or an index past the end of
        // the group, the first loop sets nothing and this one clears every button.
        for (size_t i = 0; i < group.size(); ++i) {
            if (static_cast<int>(i) != value)
                group[i]->SetCheck(BST_UNCHECKED);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // The index is exchanged as it is, so -1 stands for no selection in both directions.
    ExchangeWith<CComboBox>(
        pDX, nIDC, [&](CComboBox& c) { index = c.GetCurSel(); }, [&](CComboBox& c) { c.SetCurSel(index); });
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* w = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Saves the text shown, so what the user typed into an editable combo box is kept even if
        // it is not in the list.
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
    // A control of another class also gives CB_ERR, so c is not null wherever an index was found.
    // Unlike DDX_CBString, an entry that merely begins with the text does not match.
    const int i = c ? c->FindStringExact(-1, value) : CB_ERR;
    if (i != CB_ERR)
        c->SetCurSel(i);
    else
        w->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    ExchangeWith<CListBox>(
        pDX, nIDC, [&](CListBox& l) { index = l.GetCurSel(); }, [&](CListBox& l) { l.SetCurSel(index); });
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeWith<CListBox>(
        pDX, nIDC, [&](CListBox& l) { value = SelectedText(l); },
        [&](CListBox& l) {
            // If no entry begins with the text, the old selection is cleared, so the list does not
            // show an item that differs from the member.
            if (l.SelectString(-1, value) == LB_ERR)
                l.SetCurSel(-1);
        });
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ExchangeWith<CListBox>(
        pDX, nIDC, [&](CListBox& l) { value = SelectedText(l); },
        [&](CListBox& l) { l.SetCurSel(l.FindStringExact(-1, value)); });
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Binding happens once: the first exchange, normally the one that loads the dialog, attaches
    // the object, and later ones in either direction return here.
    if (rControl.GetSafeHwnd())
        return;
    CWnd* w = pDX->PrepareCtrl(nIDC);
    // A failed binding stops the whole exchange, since code using rControl would have no window
    // behind it.
    if (!rControl.SubclassWindow(w->GetSafeHwnd())) {
        CString text;
        text.Format(u"The control with id %d cannot be bound.", nIDC);
        AfxMessageBox(text, MB_ICONERROR);
        AfxThrowUserException();
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeWith<CSliderCtrl>(
        pDX, nIDC, [&](CSliderCtrl& s) { value = s.GetPos(); }, [&](CSliderCtrl& s) { s.SetPos(value); });
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, SYSTEMTIME& value)
{
    ExchangeWith<CDateTimeCtrl>(
        pDX, nIDC, [&](CDateTimeCtrl& d) { d.GetTime(&value); }, [&](CDateTimeCtrl& d) { d.SetTime(&value); });
}

void DDX_IPAddress(CDataExchange* pDX, int nIDC, DWORD& value)
{
    ExchangeWith<CIPAddressCtrl>(
        pDX, nIDC, [&](CIPAddressCtrl& ip) { ip.GetAddress(value); }, [&](CIPAddressCtrl& ip) { ip.SetAddress(value); });
}

// ---------------------------------------------------------------- DDV

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Checks the member, not the control, so the DDX call that fills it has to come first.
    CheckWholeRange(pDX, value, minVal, maxVal, u"%d");
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckWholeRange(pDX, value, minVal, maxVal, u"%ld");
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    // Widened to int, which holds every short, so the same comparison and the %d format serve
    // here.
    DDV_MinMaxInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckWholeRange(pDX, value, minVal, maxVal, u"%u");
}

void DDV_MinMaxDWord(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal)
{
    CheckWholeRange(pDX, value, minVal, maxVal, u"%lu");
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    // Widened to UINT so that the prompt writes the bounds as numbers with %u.
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxSlider(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    // A NaN would pass both comparisons, but ParseReal lets none through when the value comes from
    // DDX_Text.
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minVal, DBL_DIG), FormatReal(maxVal, DBL_DIG));
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    // The bounds are written with float precision, so a limit of 0.1f reads as 0.1 in the prompt.
    if (value < minVal || value > maxVal)
        PromptRange(pDX, AFX_IDP_PARSE_REAL_RANGE, FormatReal(minVal, FLT_DIG), FormatReal(maxVal, FLT_DIG));
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // Exactly nChars characters are still accepted. The check is needed besides the limit set
        // below, because that limit holds for user input and not for text set by the program.
        if (value.GetLength() > nChars) {
            CString text;
            AfxFormatString1(text, AFX_IDP_PARSE_STRING_SIZE, CString::Formatted(u"%d", nChars));
            AfxMessageBox(text, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        // When loading, the limit is handed to the edit control prepared just before, so the user
        // is stopped while typing rather than at the end.
        if (CWnd* w = CWnd::FromHandle(pDX->m_hWndLastControl))
            w->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}
