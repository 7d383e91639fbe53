// The choice dialog of resource 380; the Language command uses it in its
// language mode: English or Simplified Chinese for the next start.
#pragma once

#include "platform/ui/dialog.h"

class CAIFilterDlg : public CDialog {
public:
    // Modes 0, 1 and 3 choose analog connectors; 2 chooses the language.
    static constexpr int kLanguageMode = 2;

    explicit CAIFilterDlg(int nMode, CWnd* pParent = nullptr);

    int m_nMode;
    int m_nSelection = 0; // in and out: 0 English, 1 Chinese

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
