// An edit for a hexadecimal number of a few digits (masks, Modbus constant
// words, UDC start and end characters): whatever way text reaches it from the
// user (keys, paste by key, menu or middle button, drop, input method) it
// holds upper-case hexadecimal digits only, at most its digit count.
#pragma once

#include "platform/ui/controls.h"

class CHexEdit : public CEdit {
    DECLARE_DYNAMIC(CHexEdit)
public:
    // bMainEnterPasses: the main keyboard's Enter reaches the page (keypad Enter
    // always does).
    explicit CHexEdit(int nMaxDigits = 4, BOOL bMainEnterPasses = FALSE);

    void SetMaxDigits(int nMaxDigits) { m_nMaxDigits = nMaxDigits; }

    // The key filter of the pages' pre-translation: TRUE when a character or
    // key-down message for a hexadecimal edit is let through.
    static BOOL KeyPasses(const MSG& msg, BOOL bMainEnterPasses);
    // The text with every character but a hexadecimal digit dropped (full-width
    // digits and letters of input methods folded first), upper case, cut to
    // nMaxDigits.
    static CString ValidHexText(const CString& text, int nMaxDigits);
    // The value of a hexadecimal text, its first digit the most significant;
    // lower case counts as upper case, other characters count for nothing.
    static DWORD HexTextValue(const CString& text);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFilterUserText(CString& text, int& caret) override;

private:
    int m_nMaxDigits;
    BOOL m_bMainEnterPasses;
    CString m_strShown; // the text before a user's change is offered
};
