// The in-place parameter editor of a running message-text display: a
// borderless popup laid over a value widget's cells, with the controls that
// the block's item needs. Enter writes the value into the running block,
// Escape drops it. The grid owns the open editor; the editor deletes itself
// once its window is gone.
#pragma once

#include "lcd/gridctrl.h"
#include "lcd/paramedit.h"
#include "platform/ui/dialog.h"

#include <memory>
#include <vector>

class CWidget;
class IBlockView;

class CMsgTxtParamDlg : public CDialog, public IGridParamEditor {
public:
    explicit CMsgTxtParamDlg(CGridCtrl* grid);
    ~CMsgTxtParamDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

    // IGridParamEditor
    void ApplyParamEditor(BOOL bApply) override;
    void DestroyParamEditor() override;

    // Keeps the editor on its widget's cells (the sheet moved).
    void PlaceOverWidget();

    CGridCtrl* m_pGrid;
    CWidget* m_pWidget = nullptr;
    IBlockView* m_pView = nullptr;
    std::unique_ptr<CParamEditorForm> m_pForm;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    // Messages of the last confirmation, as shown.
    std::vector<CString> m_lastMessages;

private:
    void CreateControls();
    void ReadControls();
    void ShowEnabled();
    CWnd* Control(int id) const;
};

// The grid opens this editor; installed when the display pages are linked.
IGridParamEditor* CreateMsgTxtParamEditor(CGridCtrl* grid);
