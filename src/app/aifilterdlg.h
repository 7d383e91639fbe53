// The choice dialog of resource 380. The Language command uses it in its
// language mode (English or Simplified Chinese for the next start); the
// message-text page uses it to choose the analog input, analog flag or
// retentive analog flag whose value a text shows.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CZorelDoc;

class CAIFilterDlg : public CDialog {
public:
    // Modes 0 analog inputs, 1 analog flags, 3 retentive analog flags; 2 the language.
    static constexpr int kLanguageMode = 2;

    explicit CAIFilterDlg(int nMode, CWnd* pParent = nullptr);

    int m_nMode;
    int m_nSelection = 0; // language mode, in and out: 0 English, 1 Chinese
    // Connector modes: the program whose connectors are listed (set by the
    // caller), and after OK the chosen number: in a function block diagram
    // the connector's block number (AI 4000 + 8 x module + input, AM 4288 + n,
    // RAM 24000 + n), in a ladder diagram the number of the analog contact or
    // ladder analog output that uses the connector.
    CZorelDoc* m_pDoc = nullptr;
    int m_nNumber = -1;

    // The numbers the connector mode offers, in list order, with their texts.
    static std::vector<std::pair<int, CString>> ListConnectors(CZorelDoc* doc, int mode);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void InitLanguageMode();
    std::vector<int> m_numbers;
};
