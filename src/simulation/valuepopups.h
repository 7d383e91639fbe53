// The value popups of a simulation: a slider beside an analog input (or an
// analog contact) and a value entry with a spin button beside an analog flag.
// The diagram view opens and closes them, one of each at a time; each popup
// deletes itself when its window goes.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/validatingedit.h"
#include "platform/ui/dialog.h"

class CBlockObj;
class CZorelView;

// The slider's range, position and page size for a block.
struct SliderSetup {
    int lo = 0, hi = 1000, pos = 0, page = 100;
};
SliderSetup SliderSetupOf(CZorelView* view, CBlockObj* block);

class CDialogBar_Input : public CDialog {
    DECLARE_DYNAMIC(CDialogBar_Input)
public:
    CDialogBar_Input(CZorelView* view, int hOffset, int vOffset);

    // Opens the popup beside the view's popup block.
    BOOL Create(CWnd* parent);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The slider stands at pos: the block takes it as its current value.
    void TakePosition(int pos);

    CString m_strMax;
    CString m_strMin;
    int m_nPos = 0;
    int m_nHOffset;
    int m_nVOffset;
    CZorelView* m_pView;
    CSliderCtrl m_slider;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnOK() override;
    void OnClose() override;
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()
};

class CAMDlg_Input : public CDialog {
    DECLARE_DYNAMIC(CAMDlg_Input)
public:
    CAMDlg_Input(CZorelView* view, int hOffset, int vOffset);

    BOOL Create(CWnd* parent);
    void OnValueChange();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nValue = 0;
    CZorelView* m_pView;
    int m_nHOffset;
    int m_nVOffset;
    int m_bReady = 0;
    CCtrlTipWnd m_tip;
    CIntegerEdit m_edit{5};
    CSpinButtonCtrl m_spin;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    void OnOK() override;
    void OnClose() override;
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()
};
