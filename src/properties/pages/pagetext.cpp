/*
 * Helpers that turn list entries and typed text into numbers and write corrected numbers back to
 * edit controls. The parsers take leading digits and differ on long input: two stop after nine
 * digits, while ReadLeadingInt saturates. ClampEditText builds on ReadLeadingInt.
 */
#include "properties/pages/pagetext.h"

#include "platform/ui/controls.h"

#include <climits>

int ComboFiller::AddString(const CString& text, DWORD_PTR data)
{
    const int i = m_combo.AddString(text);
    if (i >= 0)
        m_combo.SetItemData(i, data);
    return i;
}

void ComboFiller::SetCurSel(int index) { m_combo.SetCurSel(index); }

CString NumberHint(int lo, int hi)
{
    CString hint;
    hint.Format(u"Number between %d and %d", lo, hi);
    return hint;
}

int BlockNumberOfEntry(const CString& text)
{
    int n = 0;
    // Starts at 1 to pass the letter and reads at most nine digits, so the int cannot overflow.
    // "B0012" gives 12 + 9000 = 9012.
    for (int i = 1; i < text.GetLength() && i < 10 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n + 9000;
}

int LeadingDigitsValue(const CString& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength() && i < 9 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = n * 10 + (text[i] - u'0');
    return n;
}

BOOL ReadLeadingInt(const CString& text, int& value)
{
    int i = 0;
    const BOOL negative = text.GetLength() > 0 && text[0] == u'-';
    if (negative)
        i = 1;
    if (i >= text.GetLength() || text[i] < u'0' || text[i] > u'9')
        return FALSE;
    long long v = 0;
    for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        // Capping v in each round also keeps the next multiplication within long long.
        if (v > INT_MAX)
            v = static_cast<long long>(INT_MAX) + 1; // saturates, still above every bound
    }
    v = negative ? -v : v;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return TRUE;
}

BOOL ClampEditText(CWnd* page, UINT id, int lo, int hi)
{
    CWnd* edit = page->GetDlgItem(static_cast<int>(id));
    if (!edit)
        return FALSE;
    CString text;
    edit->GetWindowText(text);
    int value = 0;
    if (!ReadLeadingInt(text, value))
        return FALSE;
    const int bounded = value > hi ? hi : value < lo ? lo : value;
    // A value already in range returns before SetWindowText, so a second call caused by the
    // rewrite ends here.
    if (bounded == value)
        return FALSE;
    CString shown;
    shown.Format(u"%d", bounded);
    edit->SetWindowText(shown);
    return TRUE;
}

void DDX_KeptIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // The exchange works on a copy, because a list without a selection saves -1, which would
    // overwrite the stored index.
    int value = index;
    DDX_CBIndex(pDX, nIDC, value);
    if (pDX->m_bSaveAndValidate && value >= 0)
        index = value;
}
