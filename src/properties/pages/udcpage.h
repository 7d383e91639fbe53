// The page of UDC communication (855): the port and cycle of a user-defined
// serial exchange, and per direction the optional start and end characters
// (hexadecimal) and the local data area, address and word count.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/hexedit.h"
#include "properties/parampage.h"

class CUDC : public CParamPage {
    DECLARE_DYNAMIC(CUDC)
public:
    CUDC();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The largest data address of an area name ("AM" 511, "AQ" 31, "AI" 63, "RAM" 255).
    static int LargestAddress(const CString& area);
    // The byte a character text stands for: hexadecimal, kept to 8 bits; an empty text gives 0.
    static BYTE CharacterValue(const CString& text);

    int m_nComPort = 0;
    UINT m_nCycle = 0;
    BOOL m_bTxStartChar = FALSE, m_bTxEndChar = FALSE, m_bRxStartChar = FALSE, m_bRxEndChar = FALSE;
    CString m_strTxStartChar, m_strTxEndChar, m_strRxStartChar, m_strRxEndChar;
    BYTE m_byTxStartChar = 0, m_byTxEndChar = 0, m_byRxStartChar = 0, m_byRxEndChar = 0;
    int m_nTxDataArea = 0, m_nRxDataArea = 0;
    UINT m_nTxDataAddress = 0, m_nRxDataAddress = 0;
    UINT m_nTxCount = 0, m_nRxCount = 0;
    CHexEdit m_editChar[4];
    CCtrlTipWnd m_wndTip;

protected:
    void OnCharCheck(UINT id);
    void OnCharChange(UINT id);
    void OnAreaChange(UINT id);
    void ClampTxDataAddress();
    void ClampRxDataAddress();
    void ClampAddress(UINT listId, UINT editId);
    void ReadCharacters();

    DECLARE_MESSAGE_MAP()
};
