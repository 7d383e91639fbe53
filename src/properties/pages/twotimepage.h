// The page of the timers with two times, a high time TH (the block's first
// time) and a low time TL (its second): 402 On-/Off-Delay, 405 edge
// triggered wiping relay, 406 asynchronous pulse generator and 407 random
// generator, labelled and arranged by kind.
#pragma once

#include "properties/pages/timepage.h"

class CSpecialFunPar2 : public CTimePage {
    DECLARE_DYNAMIC(CSpecialFunPar2)
public:
    CSpecialFunPar2();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CTimeParam m_timeTH;
    CTimeParam m_timeTL;
    int m_nPulseCycles = 0; // index of "1" to "9"

protected:
    void ChainTabs() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
