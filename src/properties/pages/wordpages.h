// The pages of the word kinds with one parameter: the masks (838-843) with
// the dialog that sets a mask bit by bit, and the page that max/min, the
// rotations and shifts, word to bit, RAND, modulo and remainder share.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/hexedit.h"
#include "app/controls/validatingedit.h"
#include "blocks/typecodes.h"
#include "platform/ui/dialog.h"
#include "properties/parampage.h"

// The 16-bit mask as sixteen check boxes; m_strMask in and out ("%04X" out).
class CMaskBitsDlg : public CDialog {
public:
    explicit CMaskBitsDlg(CWnd* pParent = nullptr);
    CString m_strMask;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CMask : public CParamPage {
    DECLARE_DYNAMIC(CMask)
public:
    CMask();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return TRUE; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CString m_strMask = u"0000";
    int m_nMask = 0;
    BOOL m_bReferenceAllowed = FALSE;
    BOOL m_bReference = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    CComboBox m_cboReference;
    CHexEdit m_editMask{4, TRUE};
    CCtrlTipWnd m_wndTip;

protected:
    BOOL HasMask() const { return m_nKind != kNotMaskType; }
    void OnSetting();
    void OnReference();
    void OnRefBlockChange();
    void OnMaskUpdate();
    void ShowMode();
    void ChainTabs();

    DECLARE_MESSAGE_MAP()
};

// One row per kind: the group text, the range, the digits the edit takes,
// whether a minus sign is allowed, and the value sent while referenced.
struct MaxMinKindRow {
    int kind;
    const char16_t* group;
    int lo, hi, digits;
    BOOL negative;
    int referenced;
};
const MaxMinKindRow& MaxMinRowOf(int kind);

class CMaxMin : public CParamPage {
    DECLARE_DYNAMIC(CMaxMin)
public:
    CMaxMin();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override { return m_nKind != kWordToBitType; }
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nValue = 0;
    BOOL m_bResetWhenDisabled = FALSE;
    BOOL m_bReferenceAllowed = FALSE;
    BOOL m_bReference = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    CComboBox m_cboReference;
    CIntegerEdit m_editValue{5};
    CCtrlTipWnd m_wndTip;

protected:
    void OnReference();
    void OnRefBlockChange();
    void OnValueUpdate();
    void ShowMode();
    void ChainTabs();
    int ValueSent() const { return m_bReference ? MaxMinRowOf(m_nKind).referenced : m_nValue; }

    DECLARE_MESSAGE_MAP()
};
