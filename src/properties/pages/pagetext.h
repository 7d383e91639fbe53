// Small helpers the property pages share: the "Number between" hint, the
// reading of list entries and typed numbers, the correction of a number edit
// while it is typed, and the exchange of a list position that a file may hold
// outside the list.
#pragma once

#include "document/names.h"
#include "platform/ui/ddx.h"

class CComboBox;

// The block list of the document as a combo box fills it.
class ComboFiller : public IListFiller {
public:
    explicit ComboFiller(CComboBox& combo) : m_combo(combo) {}
    int AddString(const CString& text, DWORD_PTR data) override;
    void SetCurSel(int index) override;

private:
    CComboBox& m_combo;
};

// "Number between lo and hi" (string 376).
CString NumberHint(int lo, int hi);
// The block an entry "B0012..." of a reference list names: the digits after
// the first character, plus 9000.
int BlockNumberOfEntry(const CString& text);
// The value of the leading digits of a text, at most 9 of them; 0 with none.
int LeadingDigitsValue(const CString& text);
// The signed decimal number at the start of a text (an optional "-", then
// digits); a run of digits too long for an int saturates. FALSE when the text
// starts with no digit.
BOOL ReadLeadingInt(const CString& text, int& value);
// A number edit shows a value above hi as hi and one below lo as lo; a text
// without a number stays. TRUE when the text was rewritten.
BOOL ClampEditText(CWnd* page, UINT id, int lo, int hi);
// The position of a drop-down list; a stored position outside the list is
// kept unless the user picks an entry.
void DDX_KeptIndex(CDataExchange* pDX, int nIDC, int& index);
