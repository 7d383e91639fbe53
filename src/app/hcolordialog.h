// The system colour dialog with a caption of the caller's choosing; the
// diagram colours and the message-text scope colour use it too.
#pragma once

#include "platform/ui/commondlg.h"

class CHColorDialog : public CColorDialog {
    DECLARE_DYNAMIC(CHColorDialog)
public:
    explicit CHColorDialog(LPCTSTR lpszCaption = nullptr, COLORREF clrInit = 0, DWORD dwFlags = 0,
                           CWnd* pParentWnd = nullptr);

    CString m_strCaption;

protected:
    BOOL OnInitDialog() override;
};
