// The "Message Text Setting" dialog (File > Message Text Settings): the
// character sets of the newer series' texts, the default set, the ticker
// times, the analog input filter and the scope's time and colour.
#pragma once

#include "app/controls/imagebutton.h"
#include "platform/ui/dialog.h"

class CZorelDoc;

class CMsgTxtSettingDlg : public CDialog {
public:
    explicit CMsgTxtSettingDlg(CZorelDoc* doc, CWnd* pParent = nullptr);

    // The settings, as the document numbers them (0 SC, 1 TC, 2 Others).
    int m_nCharSet1 = 0;
    int m_nCharSet2 = 0;
    int m_nDefaultSet = 0;
    int m_nCharTime = 100;
    int m_nLineTime = 1000;
    int m_nFilter = 0;
    int m_nScopeTime = 5;
    // The character sets found at opening.
    int m_nOpenedSet1 = 0;
    int m_nOpenedSet2 = 0;

    // Copies the document's settings in; after OK, Apply writes them back.
    void TakeFrom(const CZorelDoc& doc);
    // Stores the settings in the document: texts lose the characters of a
    // set whose choice changed, the document is marked modified and the
    // change becomes one undo step.
    void Apply(CZorelDoc* doc) const;
    // The description of a character set in the static beside its list.
    static CString Description(int set, BOOL chinese);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OnCharTimeUpdate();
    void OnCharSetChange(UINT list);
    void OnScopeColor();

    CZorelDoc* m_pDoc;
    CImageButton m_btnColor;
};

// Empties every text cell of a character set (0 or 1) whose text begins with
// a character at or above U+0080, in every message text of the document.
void RemoveNonAsciiCells(CZorelDoc* doc, int set);
