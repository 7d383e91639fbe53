// The operand page of the ladder contacts and coils: every operand the
// element may stand for (inputs, keys, flags, outputs, the coils and analog
// outputs of the diagram, the function blocks that close no loop), the
// current one selected, and the chosen entry turned back into the operand.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "blocks/numberranges.h"
#include "properties/parampage.h"

#include <vector>

// The entries of the operand list of an element kind (700-705), in list order:
// the fixed entries, then the document's coils, analog outputs and function
// blocks by rising key. A coil or analog output is not offered an operand
// another element holds; operand is the element's present one.
std::vector<CString> BuildLadderOperandList(CZorelDoc* doc, CDiagramViewBase* view, CBlockObj* element, int kind,
                                            int operand);
// The beginning of the entry that stands for the operand ("I005", "M12", "B0003").
CString LadderSearchText(int kind, int operand, CZorelDoc* doc);
// The operand an entry names; current when it names none (or an element
// that is no longer there).
int ParseLadderEntry(int kind, const CString& entry, CZorelDoc* doc, int current);

// Operand ranges.
inline bool IsLadderInputOperand(int op) { return InRange(op, kInputFirst, kInputLast); }
inline bool IsLadderKeyOperand(int op) { return InRange(op, kFunctionKeyFirst, kFunctionKeyLast); }
inline bool IsLadderAnalogInputOperand(int op) { return InRange(op, kAnalogInputFirst, kAnalogInputLast); }
inline bool IsLadderAnalogFlagOperand(int op)
{
    return InRange(op, kAnalogFlagFirst, kAnalogFlagLast) ||
           InRange(op, kRetentiveAnalogFlagFirst, kRetentiveAnalogFlagLast);
}

class CPropPageLadIO : public CParamPage {
    DECLARE_DYNAMIC(CPropPageLadIO)
public:
    CPropPageLadIO();

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The selected entry into m_nOperand.
    void ParseSelectedOperand();
    // "High Speed" for a contact on one of the fast inputs.
    void UpdateHighSpeed();
    // The current value of an analog output on an unwired flag in simulation.
    void UpdateCurrentValue(BOOL bySelection);

    int m_nCurrentValue = 0;
    int m_nOperand = 0;
    // The element the page edits (not owned).
    CBlockObj* m_pElement = nullptr;
    CCtrlTipWnd m_wndTip;

protected:
    void OnSelectionChange();
    void OnDoubleClick();
    void OnSearchChange();
    void OnValueChange();
    void OnValueKillFocus();
    CListBox* List();
    CString SelectedEntry();

    DECLARE_MESSAGE_MAP()
};
