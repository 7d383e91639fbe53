// The page of the relays and the small one-input function kinds: latching
// relay (808), pulse relay (809), shift register (812), trigger date time
// (831), BCD (832), BIN (833), segment display (853), odd (860), even (861),
// absolute value (866), GCD (867) and LCM (868). What it shows depends on the
// kind: the set/reset priority, the shift register's output bit and index,
// "Retentivity", or the block name alone.
#pragma once

#include "properties/parampage.h"

class CMiscRelay : public CParamPage {
    DECLARE_DYNAMIC(CMiscRelay)
public:
    CMiscRelay();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL HasValueBox() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    int m_nShiftBit = 0;
    int m_nPriority = 0;
    int m_nShiftRegister = 0;
    // The edited block: it finds its own shift register index among the others.
    CBlockObj* m_pBlock = nullptr;

protected:
    void OnPriorityR();
    void OnPriorityS();
    // The shift register indexes no other shift register of the document uses.
    void FillRegisterList();

    DECLARE_MESSAGE_MAP()
};
