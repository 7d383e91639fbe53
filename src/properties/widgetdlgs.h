// The settings dialogs of message-text widgets that show a block's value:
// Bar Graph Setting (also titled "Scope setting" and "Pointer setting") and
// Scale time setting. Neither writes the widget: after OK the caller takes
// the results (StoreInto does it for block, item and value index).
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "platform/ui/dialog.h"

class CBlockObj;
class CWidget;
class CZorelDoc;

// What both dialogs share: the block list ("B%04d" and the block's title for
// every block whose value can be shown) and the list of its graph values.
class CWidgetValueDlg : public CDialog {
public:
    CWidgetValueDlg(UINT templateId, CZorelDoc* doc, CWnd* pParent);

    CWidget* m_pWidget = nullptr; // the widget edited, or null; not owned
    int m_nBlockNumber = 0;       // set by OK
    CBlockObj* m_pBlock = nullptr;  // set by OK: the chosen block
    int m_nItem = -1;               // set by OK: the graph value's item id, -1 for none
    int m_nValueIndex = -1;         // in: shown; out: the chosen position, -1 for none

    // Block, block number, item and value index into the widget.
    void StoreInto(CWidget* widget) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The block list's entry; FALSE (with the message) when none is chosen.
    BOOL TakeChosenBlock();
    void FillValues(const CBlockObj* block);
    CZorelDoc* Doc() const;

    CZorelDoc* m_pDoc;
};

class CBarGraphDlg : public CWidgetValueDlg {
public:
    explicit CBarGraphDlg(CWnd* pParent = nullptr, CZorelDoc* doc = nullptr);

    int m_nKind = -99; // -99 bar graph, -102 scope, -103 pointer
    int m_nMin = 0;
    int m_nMax = 1000;
    int m_nWidth = 2; // bar graph: cells; scope: the document's scope time

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CIntegerEdit m_editMin{6};
    CIntegerEdit m_editMax{6};
    CCtrlTipWnd m_wndTip;
};

class CScaleTimeDlg : public CWidgetValueDlg {
public:
    explicit CScaleTimeDlg(CWnd* pParent = nullptr, CZorelDoc* doc = nullptr);

    int m_nTimeBase = 3; // 0 hours, 1 minutes, 2 seconds, 3 hundredths of a second

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
