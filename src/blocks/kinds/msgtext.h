// The message-text block (810): one LCD screen of the module, its cells in
// two character sets, the line and ticker settings, and the widget lists
// (stored by the document after the block list). Its step raises and holds
// the message while the simulation's message display shows it.
#pragma once

#include "blocks/blockobj.h"
#include "document/kindseams.h"

constexpr int MSGTEXT_ROWS = 5;     // row 0 holds the grid's header cells
constexpr int MSGTEXT_COLUMNS = 25; // column 0 holds the grid's header cells
constexpr int MSGTEXT_SETTINGS = 14;

// Settings, in stored order.
enum MsgTextSetting {
    MSGSET_CURRENT_SET = 0, // 0 set 1, 1 set 2
    MSGSET_SET1_ENABLED,
    MSGSET_SET2_ENABLED,
    MSGSET_TICKER_MODE_SET1, // 0 character by character, 1 line by line
    MSGSET_TICKER_MODE_SET2,
    MSGSET_LINE1_TICKER_SET1,
    MSGSET_LINE1_TICKER_SET2,
    MSGSET_LINE2_TICKER_SET1,
    MSGSET_LINE2_TICKER_SET2,
    MSGSET_LINE3_TICKER_SET1,
    MSGSET_LINE3_TICKER_SET2,
    MSGSET_LINE4_TICKER_SET1,
    MSGSET_LINE4_TICKER_SET2,
    MSGSET_DETAILS,
};

class CBlockMSGTEXT : public CBlockObj, public IMessageTextWidgets, public IMessageTextCells {
    DECLARE_SERIAL(CBlockMSGTEXT)
public:
    CBlockMSGTEXT();
    explicit CBlockMSGTEXT(int type);
    ~CBlockMSGTEXT() override;
    void Serialize(CArchive& ar) override;
    void CopyTo(CBlockObj* dst, BOOL withGeometry) override;
    BOOL Simulate(IBlockView* view) override;
    void DrawSimState(IBlockView* view, CDC* dc, BOOL paused) override;
    void ResetAtSimStart(IBlockView* view) override;
    void ResetAtSimStop(IBlockView* view) override;

    // 0 to 3 the lines of set 1, 4 to 7 those of set 2; the block owns the widgets.
    CObArray& GetWidgetVector(int index) override;
    // Row 0 and column 0 of the grid are its header cells.
    CString& GetTextCell(int set, int line, int cell) override { return m_strCells[set][line + 1][cell + 1]; }

    // The cell of a set (0, 1), row and column.
    CString& Cell(int set, int row, int column) { return m_strCells[set][row][column]; }

    CString m_strCells[2][MSGTEXT_ROWS][MSGTEXT_COLUMNS];
    int m_nSettings[MSGTEXT_SETTINGS] = {};

    // Display state of the simulation's message display; not stored.
    int m_bHeld = 0;                          // held until acknowledged
    int m_bRefresh[4] = {1, 1, 1, 1};         // lines to redraw
    CString m_strFieldTexts[3];               // the widgets' field texts
    int m_bEnableChanged = 0;                 // set by the step, consumed by the display
    // Set when the message was enabled; the enable-time and enable-date fields
    // consume them and keep the time and date in m_strFieldTexts.
    int m_bEnableTimeMark = 0;
    int m_bEnableDateMark = 0;

    BOOL GetMessageEnableTexts(MessageEnableTexts* out) override;

private:
    void SetCellDefaults();

    CObArray m_widgets[8];
};
