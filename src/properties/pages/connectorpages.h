// The pages that choose what a connector stands for: the module I/O (inputs,
// outputs, analog inputs and outputs) by module and number, the other
// connectors (flags, keys, shift register bits, open connectors) by number.
// Both offer only the numbers no other block of the kind holds, so two
// connectors never stand for one input, output or flag.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "properties/parampage.h"

#include <vector>

// How a connector kind is numbered on its page.
struct ConnectorNumbering {
    int kind;
    const char16_t* label; // text of the number label, empty for none
    WORD chineseLabel;
    const char16_t* prefix;
    int perModule; // numbers per module; 0: not counted by module
    int count;     // indexes in all
};
// The numbering of a kind, or null (601 and the kinds without a number list).
const ConnectorNumbering* FindConnectorNumbering(int kind);

// What an index of a kind is in a document.
enum class IndexState : BYTE { Free, Taken, Own };
// The states of the indexes 0..count-1 of the kind: own is the first block of
// the kind whose index is ownIndex (returned in *own), taken any other's.
std::vector<IndexState> BuildIndexOccupancy(CZorelDoc* doc, int kind, int ownIndex, int count, CBlockObj** own);

// Module kinds: the modules (0..7) with an index that is free or own.
std::vector<int> OfferedModules(const ConnectorNumbering& numbering, const std::vector<IndexState>& occupancy);
// Module kinds: the entries of a module ("I5", "AQ3"), in rising order; below
// series 0x51 inputs stop at 15 and outputs at 7.
std::vector<CString> OfferedModuleNumbers(const ConnectorNumbering& numbering, const std::vector<IndexState>& occupancy,
                                          int module, BYTE series);
// Other kinds: the entry text of an index ("M12", "S1.5").
CString ConnectorEntryText(const ConnectorNumbering& numbering, int index);
// Other kinds: the indexes offered on a series (shift register bits: 16 below 0x51).
int OfferedIndexCount(const ConnectorNumbering& numbering, BYTE series);

// The page of the module I/O kinds 600, 605, 608 and 609.
class CConstantsIOPar : public CParamPage {
    DECLARE_DYNAMIC(CConstantsIOPar)
public:
    CConstantsIOPar();

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The index the selected module and number name, into m_nIndex.
    void UpdateIoNumber();
    // Shows "High Speed" for the inputs that can count fast, with the document's setting.
    void UpdateHighSpeedCheck();

    CString m_strModule;
    CString m_strNumber;
    BOOL m_bHighSpeed = FALSE;
    int m_nIndex = 0;
    CBlockObj* m_pBlock = nullptr;

protected:
    void OnModuleChange();
    void OnNumberChange();
    void OnAnalogOutputSettings();
    const ConnectorNumbering* Numbering() const { return FindConnectorNumbering(m_nKind); }
    void RebuildOccupancy();
    void FillNumberList(int module);
    CComboBox* ModuleList();
    CComboBox* NumberList();

    std::vector<IndexState> m_occupancy;
    CString m_strOwnEntry;

    DECLARE_MESSAGE_MAP()
};

// The page of the other connector kinds (601, 602, 606, 607, 610-613).
class CConstantsPar : public CParamPage {
    DECLARE_DYNAMIC(CConstantsPar)
public:
    CConstantsPar();
    ~CConstantsPar() override;

    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // 607: the note that M511 picks the message character set.
    void UpdateFlagNote();
    // The current value of an unwired analog flag, shown only in simulation.
    void UpdateCurrentValue();
    // Does the page set an analog flag's value (simulation, input not wired)?
    BOOL ShowsCurrentValue() const;

    CString m_strNumber;
    int m_nCurrentValue = 0;
    int m_nIndex = 0;
    CBlockObj* m_pBlock = nullptr;
    CWnd* m_pNoteStatic = nullptr;
    CCtrlTipWnd m_wndTip;

protected:
    void OnNumberChange();
    void OnValueKillFocus();

    DECLARE_MESSAGE_MAP()
};

// The index a connector's label and module name give on the block's kind;
// -1 when the label is not a number of the kind. A module name that is not
// one of the eight adds nothing.
int ConnectorIndexOfLabel(const CBlockObj* block, const CString& label, const CString& module);
