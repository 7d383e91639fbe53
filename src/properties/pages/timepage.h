// The time parameter shared by the timer pages, and the page of the timers
// with one time (400 On-Delay, 401 Off-Delay, 403 Retentive On-Delay, 404
// wiping relay): a duration typed as whole : fraction in a time base, or
// taken from another block's value in a unit.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/pages/pagetext.h"
#include "properties/parampage.h"

#include <vector>

// Largest fraction of a time base: 59 for hours and minutes, else 99.
int MaxTimeFraction(int base);
// The time-base text (0 "Hours(h:m)" ..) or the unit text (0 "Minutes" ..)
// of an index in the run's language; empty outside 0..2.
CString TimeBaseText(int index);
CString TimeUnitText(int index);
// Re-chains the tab order of the visible controls in the order given.
void ChainTabOrder(const std::vector<CWnd*>& controls);

// The controls of one time parameter on its page.
struct TimeParamIds {
    UINT whole, wholeSpin, colon, fraction, fractionSpin;
    UINT base; // time-base list; 0: the time follows another time's index (a pre-warning)
    UINT reference;
    UINT unitList;  // created at run time; 0 with no base
    UINT blockList; // created at run time
};

// One duration of a timer block as a page edits it. The page owns the
// controls and hands their notifications here; the values travel between
// one of the block's four time slots (1, 2: with base and unit; 3, 4: the
// pre-warnings, which follow another time's index) and the record.
class CTimeParam {
public:
    explicit CTimeParam(const TimeParamIds& ids) : m_ids(ids) {}

    // The slot's values; the reference is on when a block is referenced.
    void FillFromBlock(const CBlockObj* block, int slot);
    void CopyToBlock(CBlockObj* block, int slot) const;
    void PackRecord(FunctionParamRecord& r, int slot) const;

    // ---- OnInitDialog, in the page's order
    // Creates the unit list over the base list (left edge a tenth further
    // right) and the block list from the whole edit to blockRight, or to 2
    // pixels left of the unit list when blockRight is 0.
    void CreateLists(CWnd* page, int blockRight = 0);
    // Spin ranges 0..99, edits to the printed length of 99, the button enabled as allowed.
    void SetUpControls(CWnd* page);
    // The reference list, emptied and, unless refused, filled with the
    // document's blocks but the own; the referenced entry selected, else the
    // first (a time with a base and no referenced block then takes unit 0).
    void FillBlockList(CZorelDoc* doc, int ownNumber, BOOL refused);
    // Clears the reference and hides its button (series below 0x51).
    void RefuseReference(CWnd* page);
    // The base list emptied, refilled in the run's language and set to the base.
    void FillBaseList(CWnd* page);
    // Typed or reference controls by the reference.
    void ShowMode(CWnd* page);
    void AppendTabOrder(CWnd* page, std::vector<CWnd*>& chain);
    void AddHints(CWnd* page, CCtrlTipWnd& tip);

    // ---- exchange: whole 0..99 and fraction 0..maxFraction, checked when
    // read; the base list's index (a stored index outside the list stays
    // unless the user picks one). A referenced time is neither read nor checked.
    void DoDataExchange(CDataExchange* pDX, int maxFraction);

    // ---- handlers
    // The "Reference" button: flips the mode; switched off, the typed
    // controls come back with the kept base (a negative one becomes 2).
    void OnReference(CWnd* page, CZorelDoc* doc);
    void OnBlockSelect(CZorelDoc* doc);
    // The base list's new index; the fraction is cut to 59 when it becomes 0 or 1.
    void OnBaseChange(CWnd* page);
    // The selected base, or the unit while referenced; -1 with none.
    int Index(CWnd* page) const;
    int SelectedBase(CWnd* page) const;
    // A fraction of 60 or more in the edit becomes 59.
    void LimitFraction(CWnd* page);
    // The typed values into the edits (standard pre-warnings).
    void ShowTyped(CWnd* page, int whole, int fraction);
    // Enables or disables the edits and spin buttons and the button.
    void EnableTyped(CWnd* page, BOOL enable, BOOL referenceEnabled);

    // ---- OnOK: a referenced time keeps 0 : 0 in seconds and the unit list's
    // unit; a typed one unit 0 and no block.
    void Settle();

    int m_nFraction = 0;
    int m_nWhole = 0;
    int m_nBase = 2;
    int m_nRefUnit = 0;
    BOOL m_bReference = FALSE;
    int m_nRefBlockNumber = -1;
    BOOL m_bReferenceAllowed = FALSE;
    CBlockObj* m_pRefBlock = nullptr;
    int m_nMaxValue = 99;
    CComboBox m_cboRefUnit;
    CComboBox m_cboReference;
    const TimeParamIds m_ids;

private:
    CBlockObj* SelectedRefBlock(CZorelDoc* doc) const;
    BOOL m_bFilling = FALSE;
};

// The frame of the timer pages: routes the notifications of their time
// parameters by control id (so mouse, Space and mnemonics act alike),
// answers the fraction hints and relays the hint window.
class CTimePage : public CParamPage {
    DECLARE_DYNAMIC(CTimePage)
public:
    explicit CTimePage(UINT nIDTemplate) : CParamPage(nIDTemplate) {}

    BOOL HasValueBox() const override { return TRUE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The hint of a fraction edit: 0 to 59 or 0 to 99 by the index that limits it.
    CString FractionHint(UINT fractionId);

    CCtrlTipWnd m_wndTip;

protected:
    // The index that limits a time's fraction: its own selected base by default.
    virtual int FractionIndexOf(CTimeParam& t);
    virtual void OnTimeReference(CTimeParam& t);
    virtual void OnTimeBaseChange(CTimeParam& t);
    virtual void OnTimeUnitChange(CTimeParam& t);
    virtual void ChainTabs() {}
    // The hint window with the whole-part hints and the asked fraction hints.
    void CreateHints();
    CTimeParam* TimeOf(UINT id, UINT TimeParamIds::*role);

    std::vector<CTimeParam*> m_times; // the page's times, registered by its constructor
    CString m_strHint;                // the answered hint lives until the next question
};

class CSpecialFunPar : public CTimePage {
    DECLARE_DYNAMIC(CSpecialFunPar)
public:
    CSpecialFunPar();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CTimeParam m_time;

protected:
    void ChainTabs() override;
};
