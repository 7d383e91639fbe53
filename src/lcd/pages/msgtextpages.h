// The message-text pages of the block sheet: the LCD lines of a message-text
// block edited cell by cell on the LCD grid, with the block's value items and
// (newer series) the special elements, two character sets, ticker settings
// and special characters. The pages hold copies of the block's texts and
// widgets; the sheet's OK and Apply write them back.
#pragma once

#include "app/controls/ctrltipwnd.h"
#include "app/controls/imagebutton.h"
#include "editor/paramrecords.h"
#include "lcd/gridctrl.h"
#include "lcd/pages/symbolpickerdlg.h"
#include "properties/parampage.h"

class CBlockMSGTEXT;
class CWidget;

constexpr int MT_ROWS = 5;
constexpr int MT_COLUMNS = 25;

// What both pages share: the lists of blocks and items, the priority list,
// the value-item insertion's placement check, the way values go in and out.
class CMsgTextPageBase : public CParamPage, public IMessageTextPageValues, public IGridOwner {
    DECLARE_DYNAMIC(CMsgTextPageBase)
public:
    CMsgTextPageBase(UINT nIDTemplate, int columns);
    ~CMsgTextPageBase() override;

    BOOL m_bAcknowledge = 0;
    int m_nPriority = 0;
    int m_nMsgBlock = 0;
    BOOL m_bInsertReady = 0;
    int m_nBlockListSel = -1;
    // Row-major cell texts of set 1 and set 2; row 0 and column 0 are headers.
    CString m_strLcdText[2][MT_ROWS][MT_COLUMNS];
    CBlockObj* m_pItemBlock = nullptr;
    CGridCtrl m_Grid;
    CSize m_szClient{-1, -1};
    CCtrlTipWnd m_TipWnd;

    // ---- the sheet's transfers
    void FillFromBlock(CBlockObj* block) override;
    void CopyToBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;

    // ---- IGridOwner
    IBlockView* GetGridView() const override;
    int GetMessageTextNumber() const override { return m_nMsgBlock; }
    CZorelDoc* GetGridDocument() const override { return m_pDoc; }

    // ---- IMessageTextPageValues
    CString GetPageText(int set, int row, int column) const override;

    // The cursor cell: the focus cell when it lies in the grid, else where the button last went down.
    CCellID GetCursorCell();
    // "Can't insert ..." with the warning icon.
    void RefusePlacement();
    // The message-text block edited, or null.
    CBlockMSGTEXT* GetMessageBlock() const;
    // The face a value widget of the item shows: the parameter's name, or a shorter one.
    static CString FaceOf(int item);
    // The item lists' value item at the cursor (Insert, double click): FALSE when nothing was inserted.
    virtual BOOL InsertObjectAtCursor() = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo = nullptr) override;
    void OnSize(UINT nType, int cx, int cy) override;

    // Fills the priority, block and own-item lists (with a view).
    void FillLists();
    // Which kinds the block list offers.
    virtual BOOL OffersBlock(const CBlockObj* block) const = 0;
    // The items list 1122 offers for the chosen block.
    virtual std::vector<int> OfferedItems(const CBlockObj* block) const = 0;
    // The item chosen in list 1124 or 1122, its block and list position; FALSE for none.
    BOOL ChosenItem(CBlockObj** block, int* item, int* position);
    void AddHints(std::initializer_list<UINT> ids);
    // The page's changes: marked for the sheet's Apply.
    void OnChanged() { SetModified(TRUE); }
    void OnBlockSelected();
    // OK: widgets that were never placed on a cell go.
    void DropUnplacedWidgets();
    // Bar graphs and scale times need a block with an actual value: FALSE, with the box, when there is none.
    BOOL RequireValueBlock();
    void OnItemSelected();
    void OnOwnItemSelected();
    void OnInsert() { InsertObjectAtCursor(); }
    // The grid's label-edit notifications are allowed.
    void OnGridNotify(NMHDR* pNMHDR, LRESULT* pResult);

    int m_nColumns;

    DECLARE_MESSAGE_MAP()
};

// The newer series' page: 24 characters a line, two character sets, elements.
class CMessageTexts_New : public CMsgTextPageBase, public ISpecialCharTarget {
    DECLARE_DYNCREATE(CMessageTexts_New)
public:
    CMessageTexts_New();
    ~CMessageTexts_New() override;

    int m_nShownSet = 0;
    BOOL m_bSetEnabled[2] = {1, 0};
    int m_nTickerMode[2] = {0, 0};
    BOOL m_bLineTicker[4][2] = {};
    BOOL m_bShowDetails = 0;
    CImageButton m_btnScope;
    CImageButton m_btnPointer;
    CSpecialCharDlg* m_pSpecialChars = nullptr;

    // The 14 setting ints in the block's order, and back.
    void GetTextSettings(int (&settings)[14]) const;
    void SetTextSettings(const int (&settings)[14]);

    // ---- IGridOwner
    int GetGridOwnerKind() const override { return kMessageTextsNew; }
    int GetShownSet() const override { return m_nShownSet; }
    // ---- IMessageTextPageValues (the banks, after CopyGridToShownSet)
    void GetTextWindow(int* firstRow, int* endRow, int* firstColumn, int* endColumn) const override;
    const CObList& GetPageWidgets(int set, int line) const override;
    // ---- ISpecialCharTarget
    CWnd* GetCharGridWnd() override { return &m_Grid; }
    void CloseSpecialChars(char16_t ch) override;

    void FillFromBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    // Before Apply: the grid's texts into the shown set, its widgets into that set's bank.
    void CopyGridToShownSet();

    void SwitchCharSet(int from, int to, BOOL clearFrom);
    BOOL InsertObjectAtCursor() override;
    // The elements; each FALSE when nothing was inserted.
    BOOL InsertAnalogItem(int mode);
    BOOL InsertIoStatusName();
    BOOL InsertGraphicItem(int kind);
    BOOL InsertScaleTime();
    BOOL InsertGraphPicture();
    // The placement check of a new widget of lines x width at the cursor; the
    // widget's rectangle on success, else the refusal is shown.
    BOOL CheckPlacement(int kind, int lines, int width, CCellID cell, CRect* rect);
    // A new widget at the cell, appended to its line, made current; its first line's cells emptied.
    CWidget* PlaceWidget(const CRect& rect, COLORREF color, CCellID cell, int width);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OffersBlock(const CBlockObj* block) const override;
    std::vector<int> OfferedItems(const CBlockObj* block) const override;

    // Every cell of the grid from a set's texts, with the double-width marks.
    void LoadGridFromSet(int set);
    // The set's bank as fresh copies in the grid's line lists.
    void ShowBank(int set);
    void ReadTickerControls(int set);
    void ShowTickerControls(int set);
    // Counts the shown set's widgets of a kind.
    int CountWidgets(int kind) const;

    void OnSet1() { if (m_nShownSet == 1) SwitchCharSet(1, 0, FALSE); }
    void OnSet2() { if (m_nShownSet == 0) SwitchCharSet(0, 1, FALSE); }
    void OnEnable1() { OnEnableSet(0); }
    void OnEnable2() { OnEnableSet(1); }
    void OnEnableSet(int set);
    void OnSpecialChars();
    void OnAi() { InsertAnalogItem(0); }
    void OnAm() { InsertAnalogItem(1); }
    void OnRam() { InsertAnalogItem(3); }
    void OnIoStatus() { InsertIoStatusName(); }
    void OnBar() { InsertGraphicItem(-99); }
    void OnScope() { InsertGraphicItem(-102); }
    void OnPointer() { InsertGraphicItem(-103); }
    void OnScaleTime() { InsertScaleTime(); }
    void OnGraph() { InsertGraphPicture(); }

    DECLARE_MESSAGE_MAP()
};

// The older series' page: 12 characters a line, one set, value items only.
class CMessageTexts : public CMsgTextPageBase {
    DECLARE_DYNCREATE(CMessageTexts)
public:
    CMessageTexts();

    int GetGridOwnerKind() const override { return kMessageTexts; }
    void GetTextWindow(int* firstRow, int* endRow, int* firstColumn, int* endColumn) const override;
    const CObList& GetPageWidgets(int set, int line) const override;

    void FillFromBlock(CBlockObj* block) override;
    void PackRecord(ParamRecordSet& records) override;
    BOOL InsertObjectAtCursor() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OffersBlock(const CBlockObj* block) const override;
    std::vector<int> OfferedItems(const CBlockObj* block) const override;
};
