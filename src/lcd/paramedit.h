// The in-place parameter editor of a message-text display: which widgets open
// it, the controls it lays over the widget's cells for the block's item, and
// how a confirmed entry is checked and written into the running block. No
// window here: the editor dialog shows the controls and the messages.
#pragma once

#include "platform/afx.h"

#include <vector>

class CBlockObj;

// Control ids; one id always plays the same role.
constexpr int PED_EDIT_A = 1550;
constexpr int PED_SPIN_A = 1552;
constexpr int PED_EDIT_B = 1549;
constexpr int PED_SPIN_B = 1551;
constexpr int PED_COMBO = 1548;
constexpr int PED_EDIT_C = 1033;
constexpr int PED_SPIN_C = 1034;
constexpr int PED_MONTH = 1068;
constexpr int PED_MONTH_SPIN = 1072;
constexpr int PED_DAY = 1069;
constexpr int PED_DAY_SPIN = 1073;
constexpr int PED_CHECK_FIRST = 1049; // Monday .. Sunday 1049 .. 1055; alone the Disable check
constexpr int PED_REAL_SPIN = 1290;
constexpr int PED_LABEL = 112;

enum class ParamCtl { Edit, Spin, Combo, Check, Label };
enum class ParamEditKind { Plain, Integer, Real };

struct ParamEditorControl {
    int id = 0;
    ParamCtl type = ParamCtl::Label;
    int cell = 0;  // first cell of the widget the control covers
    int cells = 1; // cells it covers
    CString text;  // edit and label text
    std::vector<CString> entries;
    int selection = -1;
    BOOL checked = FALSE;
    BOOL enabled = TRUE;
    int lower = 0, upper = 0; // spin range
    int textLimit = 0;        // 0: none
    ParamEditKind editKind = ParamEditKind::Plain;
    BOOL capitals = FALSE;
    BOOL negative = TRUE; // real edits
    int buddy = 0;        // the spin's edit
};

// Whether a double click on a widget showing item of the block opens the
// editor in a running display. diagramActive: the active view is a diagram view.
BOOL ParamEditorOpensFor(const CBlockObj* block, int item, BYTE series, BOOL diagramActive);

class CParamEditorForm {
public:
    // The controls for the block's item with their first values; listPosition
    // is the item's place in its kind's item list, the widget's kind (a weekly
    // timer's cam is it / 3).
    CParamEditorForm(CBlockObj* block, int item, int listPosition, BYTE series);

    ParamEditorControl* Find(int id);
    const ParamEditorControl* Find(int id) const;
    // Cells the controls cover (the widget's width lays them out).
    int CellCount() const;

    // Enter: checks the entries and writes the valid ones into the block. Each
    // refused field adds its message and keeps its value. TRUE when a stored
    // value changed.
    BOOL Apply(std::vector<CString>& messages);
    // Space on the Disable check of a weekly time: the check toggles and the
    // time controls follow it. FALSE when the form has no such check.
    BOOL ToggleDisable();
    // The real spin: edit A moves by delta hundredths within the block's limits.
    BOOL StepReal(int delta);
    // The block's limits, as the spins and text lengths take them.
    int Lower() const;
    int Upper() const;

    std::vector<ParamEditorControl> m_controls;

private:
    void Build();
    ParamEditorControl& Add(int id, ParamCtl type, int cell, int cells = 1);
    void AddEdit(int id, int cell, int cells, const CString& text, int limit, ParamEditKind kind = ParamEditKind::Plain);
    void AddSpin(int id, int buddy, int cell, int lower, int upper);
    void AddCombo(int cell, std::initializer_list<const char16_t*> entries, int selection);
    void AddLabel(int cell, const CString& text);
    void AddTime(int whole, int fraction, int base);
    void AddInteger(int value, int lower, int upper, int limit, int cells = 0);
    void AddReal(double value, BOOL negative);
    int Int(int id) const;
    int Selection() const;
    double Real() const;
    BOOL Store(int& field, int value);
    BOOL StoreTime(int whole, int fraction, int base, std::vector<CString>& messages);
    BOOL StoreChecked(int& field, int lower, int upper, int id, const CString& message, std::vector<CString>& out);

    CBlockObj* m_pBlock;
    int m_nItem;
    int m_nCam;
    BYTE m_bySeries;
    int m_nCells = 0;
};
