// The page of the four WiFi data blocks (824 digital read, 825 digital write,
// 826 analog read, 827 analog write): which value of the WiFi network the
// block reads or writes, kept as positions in the page's lists.
#pragma once

#include "blocks/typecodes.h"
#include "properties/parampage.h"

class CWIFI : public CParamPage {
    DECLARE_DYNAMIC(CWIFI)
public:
    CWIFI();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int m_nSource = 0; // 0 "Station", 1 "VM"/"VAM", 2 "Diagnostic"
    int m_nWifiId = 0;
    int m_nBlockType = 0;
    int m_nBlockNumberIndex = 0;
    int m_nOwnNumber = 0;

protected:
    // Sets the lists up for the source of the radio button that notified.
    void OnSelectSource(UINT id);
    void OnSelchangeBlockType();
    void OnSelchangePosition();
    void FillBlockNumbers(int blockType);
    BOOL IsReadKind() const { return m_nKind == kWifiDigitalReadType || m_nKind == kWifiAnalogReadType; }

    DECLARE_MESSAGE_MAP()
};
