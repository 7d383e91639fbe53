// The frame the block sheet and the ladder sheet share: modal while the
// diagram is edited; modeless beside a running simulation, where OK applies
// and closes (a refused value keeps the sheet open), Cancel and Escape close,
// the sheet remembers where it stood and tells the view it is gone.
#pragma once

#include "platform/ui/propsheet.h"
#include "properties/sheethost.h"

class CParamSheetFrame : public CPropertySheet {
    DECLARE_DYNAMIC(CParamSheetFrame)
public:
    // rcRemembered: where sheets of this sort reopen (kept for the program run).
    CParamSheetFrame(LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage, CRect& rcRemembered);

    // Apply of a modeless sheet; FALSE when a value was refused.
    virtual BOOL OnApplyNow() = 0;
    BOOL IsSimulating() const;

    IParamSheetHost* m_pView;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL DestroyWindow() override;
    void PostNcDestroy() override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;

private:
    CRect& m_rcRemembered;
};
