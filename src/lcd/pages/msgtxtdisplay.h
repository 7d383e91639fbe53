// The message-text display pages of a running program: one LCD screen each,
// green cells with the text and the widgets with their live values, redrawn
// on a short timer. A double click on a value widget opens the in-place
// parameter editor. The older series shows 12 columns of one character set,
// the newer 24 columns of two sets with double-width characters.
#pragma once

#include "lcd/gridctrl.h"
#include "properties/msgtextsheet.h"

class CBlockMSGTEXT;
class CZorelDoc;
class IBlockView;

// The look every display page draws its widgets in: 0 the module's, 1 the editing look.
extern int g_nMsgTextDisplayLook;

class CMsgTxtDisplay : public CMsgTextDisplayPage, public IGridOwner {
    DECLARE_DYNAMIC(CMsgTxtDisplay)
public:
    CMsgTxtDisplay();
    ~CMsgTxtDisplay() override;

    void SetCellText(int set, int row, int column, const CString& text) override;
    BOOL HasParamEditor() const override { return m_Grid.m_pParamEditor != nullptr; }
    void CloseParamEditor() override { m_Grid.CloseParamEditor(FALSE); }
    void PlaceParamEditor() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

    // IGridOwner
    int GetGridOwnerKind() const override { return m_bNewer ? kMsgTxtDisplayNew : kMsgTxtDisplay; }
    int GetShownSet() const override { return m_nShownSet; }
    IBlockView* GetGridView() const override { return m_pView; }
    int GetDisplayLook() const override { return g_nMsgTextDisplayLook; }
    int GetMessageTextNumber() const override { return m_nBlockNumber; }
    CZorelDoc* GetGridDocument() const override;
    void OnDisplayModeDblClk(CGridCtrl* grid) override;

    // "Details": closes the open editor, else switches the look.
    void OnDetails();
    // Shows set 0 or 1 (newer page); the shown widgets' scope traces stay with their bank.
    void ShowCharSet(int set);

    CGridCtrl m_Grid;
    CString m_strLcdText[2][5][25];
    int m_nShownSet = 0;
    CSize m_szClient;
    IBlockView* m_pView = nullptr;

protected:
    CMsgTxtDisplay(UINT nIDTemplate, BOOL newer);

private:
    void CreateGrid();
    void SetUpGrid();
    // Cell texts of a set, with the double-width pairs of the newer page.
    void FillCells(int set);
    void CopyWidgets(CBlockMSGTEXT* text);

    BOOL m_bNewer = FALSE;
    int m_nColumns = 13;
};

class CMsgTxtDisplay_New : public CMsgTxtDisplay {
    DECLARE_DYNAMIC(CMsgTxtDisplay_New)
public:
    CMsgTxtDisplay_New();
};

// The sheet's page maker (installed when this library is linked).
CMsgTextDisplayPage* CreateMsgTextDisplayPage(BOOL newer);

constexpr UINT_PTR MSGTXT_DISPLAY_TIMER = 2;
constexpr UINT MSGTXT_DISPLAY_PERIOD_OLDER = 53;
constexpr UINT MSGTXT_DISPLAY_PERIOD_NEWER = 20;
