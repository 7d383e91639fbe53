// Edits that hold only well-formed values: a signed decimal number laid out
// with the user's signs and digit grouping (CNumericEdit, CIntegerEdit) or a
// fixed-length text after a mask (CMaskedEdit). Every way text reaches them,
// typing, paste, drop, undo, input methods or the program, ends in the valid
// form; range reactions happen only on focus loss, as the flags ask.
#pragma once

#include "platform/ui/controls.h"

// The common edit: routes cut, clear, paste and set-text through the valid form.
class CValidatingEdit : public CEdit {
    DECLARE_DYNAMIC(CValidatingEdit)
public:
    CValidatingEdit();

    CString GetText() const;
    void SetText(const CString& text);
    // Sets the valid form as the text when it differs.
    virtual void Revalidate();
    // The valid form of the current text; the base keeps it.
    virtual CString GetValidText() { return ValidTextOf(GetText()); }
    // Consulted before a typed character is let through; accepts every one.
    virtual bool ShouldEnter(TCHAR c);
    BOOL IsReadOnly() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFilterUserText(CString& text, int& caret) override;
    // The valid form of a text.
    virtual CString ValidTextOf(const CString& text) { return text; }
    // What a user's text means before it is validated (input methods give full-width digits).
    virtual CString FoldUserInput(const CString& text) { return text; }
    // Characters that keep the caret's place when a user's change is re-laid out.
    virtual bool IsSignificant(TCHAR c) const;

private:
    int m_nOwnChange = 0; // >0 while the control itself changes its text
};

// The behaviour behind an edit kind; works only through the edit.
class CEditFilter {
public:
    explicit CEditFilter(CValidatingEdit* pEdit) : m_pEdit(pEdit) {}
    virtual ~CEditFilter() = default;
    CEditFilter(const CEditFilter&) = delete;
    CEditFilter& operator=(const CEditFilter&) = delete;

    // The flag word becomes (old & ~remove) | add; FALSE when nothing changed,
    // otherwise the edit is revalidated.
    bool ChangeFlags(UINT add, UINT remove);

    virtual CString GetValidText() = 0;
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnPaste();
    virtual LRESULT DefaultHandling();
    virtual void Revalidate();
    virtual bool ShouldEnter(TCHAR c);

protected:
    // Selects [s, s+1) (or keeps [s, e) when e is the end of the text) and replaces it by x, undoable.
    void Overwrite(int s, int e, const CString& x);

    CValidatingEdit* m_pEdit;
    UINT m_uFlags = 0;
};

// A placeholder of a mask: which characters it takes and how they are stored.
class CMaskSymbol {
public:
    using ValidateFn = int (*)(UINT c);
    using ConvertFn = UINT (*)(UINT c);
    CMaskSymbol(TCHAR symbol, ValidateFn validate, ConvertFn convert = nullptr)
        : m_chSymbol(symbol), m_fnValidate(validate), m_fnConvert(convert)
    {
    }
    virtual ~CMaskSymbol() = default;
    CMaskSymbol(const CMaskSymbol&) = default;
    CMaskSymbol& operator=(const CMaskSymbol&) = default;

    TCHAR GetSymbol() const { return m_chSymbol; }
    bool Validate(TCHAR c) const { return !m_fnValidate || m_fnValidate(c) != 0; }
    TCHAR Convert(TCHAR c) const { return m_fnConvert ? static_cast<TCHAR>(m_fnConvert(c)) : c; }

private:
    TCHAR m_chSymbol;
    ValidateFn m_fnValidate;
    ConvertFn m_fnConvert;
};

// Masked text: "#" is one decimal digit, every other mask character a literal.
class CMaskFilter : public CEditFilter {
public:
    CMaskFilter(CValidatingEdit* pEdit, const CString& mask);

    void SetMask(const CString& mask);
    const CString& GetMask() const { return m_strMask; }
    // The decimal digits of the text, in order.
    CString GetDigits();

    CString GetValidText() override;
    CString ValidTextOf(const CString& text) const;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    const CMaskSymbol* FindSymbol(TCHAR c) const;

    CString m_strMask;
    std::vector<CMaskSymbol> m_symbols;
};

// Flags of the numeric behaviour.
constexpr UINT NF_BEEP_IF_INVALID = 0x0001;
constexpr UINT NF_BEEP_IF_EMPTY = 0x0002;
constexpr UINT NF_ADJUST_IF_INVALID = 0x0004;
constexpr UINT NF_ADJUST_IF_EMPTY = 0x0008;
constexpr UINT NF_REFOCUS_IF_INVALID = 0x0010;
constexpr UINT NF_REFOCUS_IF_EMPTY = 0x0020;
constexpr UINT NF_MESSAGE_IF_INVALID = 0x0040;
constexpr UINT NF_MESSAGE_IF_EMPTY = 0x0080;
constexpr UINT NF_PAD_WHOLE_ON_EXIT = 0x0100;
constexpr UINT NF_PAD_DECIMALS_ON_EXIT = 0x0200;
constexpr UINT NF_KEEP_EMPTY_ON_EXIT = 0x0400;
constexpr UINT NF_TRIM_ZEROS_ON_EXIT = 0x0800;
constexpr UINT NF_NO_NEGATIVE = 0x1000;
constexpr UINT NF_AUTO_DECIMAL_POINT = 0x2000;
constexpr UINT NF_PAD_DECIMALS_ALWAYS = 0x4000;
constexpr UINT NF_PAD_DECIMALS_ON_SET = 0x8000;

// A signed decimal number with whole-digit and decimal-place limits, optional
// grouping and prefix, and a range checked on focus loss.
class CNumericFilter : public CEditFilter {
public:
    CNumericFilter(CValidatingEdit* pEdit, int nMaxWholeDigits, int nMaxDecimalPlaces);

    // Negative n: |n| digits and no negative numbers.
    void SetWholeDigits(int nWholeDigits);
    void SetDecimalPlaces(int nDecimalPlaces);
    void SetNegativeAllowed(bool bAllowed);
    bool IsNegativeAllowed() const { return (m_uFlags & NF_NO_NEGATIVE) == 0; }
    // "#" digits, "." the decimal position, "," the first group; other characters in front are the prefix.
    void SetFormatMask(const CString& mask);
    void SetRange(double dMin, double dMax);
    void SetDouble(double dValue, bool bTrimZeros = true);
    double GetDouble();
    int GetInt();
    virtual bool IsValid();
    virtual void ShowErrorMessage();
    void AdjustWithinRange();

    TCHAR GetNegativeSign() const { return m_chNegative; }
    TCHAR GetDecimalSign() const { return m_chDecimal; }
    TCHAR GetGroupSeparator() const { return m_chGroup; }

    CString GetValidText() override;
    CString ValidTextOf(const CString& text) const;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    // Digits and the first decimal sign, with the negative sign in front when the
    // text holds one; standard characters write "." and "-".
    CString GetNumericText(const CString& text, bool bStandardChars = false) const;
    int CountGroupSeparators(const CString& text) const;
    // "%lf" with the locale decimal sign; trimming drops trailing zeros and a bare decimal sign.
    CString FormatDouble(double dValue, bool bTrimZeros = true) const;

protected:
    CString InsertSeparators(const CString& number) const;
    void AdjustSeparators(int nGroupsBefore);

    int m_nMaxWholeDigits;
    int m_nMaxDecimalPlaces;
    TCHAR m_chNegative = u'-';
    TCHAR m_chDecimal = u'.';
    TCHAR m_chGroup = u',';
    int m_nDigitsInGroup = 0;
    CString m_strPrefix;
    double m_dMin;
    double m_dMax;
    bool m_bAdjusting = false;
};

class CMaskedEdit : public CValidatingEdit, public CMaskFilter {
    DECLARE_DYNAMIC(CMaskedEdit)
public:
    explicit CMaskedEdit(const CString& mask = CString());

    CString GetValidText() override { return CMaskFilter::ValidTextOf(GetText()); }
    void Revalidate() override { CValidatingEdit::Revalidate(); }
    bool ShouldEnter(TCHAR c) override { return CValidatingEdit::ShouldEnter(c); }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override { CMaskFilter::OnChar(nChar, nRepCnt, nFlags); }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override { CMaskFilter::OnKeyDown(nChar, nRepCnt, nFlags); }
    void OnKillFocus(CWnd* pNewWnd) override { CEdit::OnKillFocus(pNewWnd); }

protected:
    CString ValidTextOf(const CString& text) override { return CMaskFilter::ValidTextOf(text); }
    CString FoldUserInput(const CString& text) override;
};

class CNumericEdit : public CValidatingEdit, public CNumericFilter {
    DECLARE_DYNAMIC(CNumericEdit)
public:
    explicit CNumericEdit(int nMaxWholeDigits = 9, int nMaxDecimalPlaces = 4);

    CString GetValidText() override { return CNumericFilter::ValidTextOf(GetText()); }
    void Revalidate() override { CValidatingEdit::Revalidate(); }
    bool ShouldEnter(TCHAR c) override { return CValidatingEdit::ShouldEnter(c); }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override { CNumericFilter::OnChar(nChar, nRepCnt, nFlags); }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override { CNumericFilter::OnKeyDown(nChar, nRepCnt, nFlags); }
    void OnKillFocus(CWnd* pNewWnd) override { CNumericFilter::OnKillFocus(pNewWnd); }

protected:
    CString ValidTextOf(const CString& text) override { return CNumericFilter::ValidTextOf(text); }
    CString FoldUserInput(const CString& text) override;
    bool IsSignificant(TCHAR c) const override;
};

class CIntegerEdit : public CNumericEdit {
    DECLARE_DYNAMIC(CIntegerEdit)
public:
    explicit CIntegerEdit(int nMaxWholeDigits = 9) : CNumericEdit(nMaxWholeDigits, 0) {}
};
