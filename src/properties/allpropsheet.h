// The block property sheet: the pages of one block chosen by its type code,
// the Comment page, the kind's help page and the remembered position. Modal
// while the diagram is edited (the view copies the pages back after OK);
// modeless while it is simulated, where OK and Apply send a parameter record
// to the view, which changes the running block at once.
#pragma once

#include "properties/comment.h"
#include "properties/parampage.h"
#include "properties/sheetframe.h"

class CBlockObj;
class IBlockView;

class CAllPropertySheet : public CParamSheetFrame {
    DECLARE_DYNAMIC(CAllPropertySheet)
public:
    CAllPropertySheet(int nTypeCode, LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage = 0);
    ~CAllPropertySheet() override;

    // The block's values into the pages (main page and Comment page).
    void FillFromBlock(CBlockObj* block);
    // The pages back into the block after a modal OK; the block is marked changed.
    void CopyToBlock(CBlockObj* block);
    // Apply of a modeless sheet: validates the active page, sends the record
    // to the view, marks the pages unchanged and takes an undo level. FALSE
    // when a value was refused (the page keeps it and says why).
    BOOL OnApplyNow() override;
    // Opens the kind's help page.
    void OnHelp();
    // The help topic number of the kind in this run's language; 0 when none.
    WORD GetHelpTopic() const;

    int m_nTypeCode;
    int m_nBlockNumber = -1;
    CComment m_pageComment;
    CParamPage* m_pMainPage = nullptr;
    CPropertyPage* m_pSimPage = nullptr;
    CPropertyPage* m_pCamsPage[3] = {};

    // The input kinds carry the Simulation page.
    static BOOL HasSimulationPage(int type);
    // After an applied connector: its label and kind in the caption.
    void RenewConnectorCaption(const IoParamRecord& record);

    BOOL OnInitDialog() override;
    // A message-text sheet taller than the screen: the buttons move into a
    // column at the right and the sheet ends at their former top.
    void FitMessageTextSheetToScreen(int screenHeight);

protected:
    void OnApplyButton() { OnApplyNow(); }
    DECLARE_MESSAGE_MAP()
};

// ---- tables by type code (sheettables.cpp)

// Does the kind have a sheet (a page of its own, or the Comment page alone)?
BOOL HasBlockSheet(int type);
// The kind's help page inside the help folder, without its ending ("BSC\AND").
CString HelpPageOf(int type);
// Pixels the sheet grows by in simulation for the value box (0: no box).
int SheetGrowthOf(int type);
// Controls of the main page that take Chinese texts: control id and text key.
struct ChineseControlText {
    UINT control;
    UINT key;
};
std::vector<ChineseControlText> ChineseControlsOf(int type, BYTE series);
// The label of an I/O connector for the caption after Apply: prefix, module
// digit and the number padded to two digits ("I105"); empty for an unknown module.
CString ConnectorCaptionLabel(const CString& number, const CString& module);

// The live value a modeless sheet shows for its block; FALSE when the kind
// shows none (or nothing now).
BOOL FormatSheetValue(CBlockObj* block, IBlockView* view, CString* out);

// Where block sheets open (all kinds share it for the program run).
extern CRect g_rcBlockSheet;
extern BOOL g_bFirstBlockSheet;
