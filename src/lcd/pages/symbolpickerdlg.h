// The special-character picker of the message-text page: a modeless strip of
// ten buttons for the symbols the module's LCD has besides ASCII and the
// character sets. It lies over the page's grid, hands the picked symbol (or
// 0 when dismissed) back to the page and deletes itself with its window.
#pragma once

#include "platform/ui/dialog.h"

// What the picker needs of its page.
class ISpecialCharTarget {
public:
    virtual ~ISpecialCharTarget() = default;
    // The window the picker covers at its top-left corner.
    virtual CWnd* GetCharGridWnd() = 0;
    // The picked character, or 0 when the picker was dismissed; the page
    // inserts it and destroys the picker.
    virtual void CloseSpecialChars(char16_t ch) = 0;
};

class CSpecialCharDlg : public CDialog {
    DECLARE_DYNAMIC(CSpecialCharDlg)
public:
    explicit CSpecialCharDlg(ISpecialCharTarget* page, CWnd* pParent);

    // The symbols in button order (buttons IDC_SPECIAL_CHAR_FIRST onwards).
    static const char16_t kChars[];

    BOOL OnInitDialog() override;

protected:
    void OnCharClicked(UINT nID);
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void PostNcDestroy() override { delete this; }

    ISpecialCharTarget* m_pPage;

    DECLARE_MESSAGE_MAP()
};
