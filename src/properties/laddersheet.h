// The sheet of the ladder contacts and coils (700-705): the operand page,
// the Comment page with the operand's name and, for contacts on an input,
// key or analog input, the Simulation page with the operand's settings.
// Modal while the diagram is edited (the view copies it back after OK);
// modeless beside a running simulation, where OK and Apply send a record.
#pragma once

#include "properties/comment.h"
#include "properties/pages/ladderpage.h"
#include "properties/sheetframe.h"

class CBlockObj;

class CPropShLadIO : public CParamSheetFrame {
    DECLARE_DYNAMIC(CPropShLadIO)
public:
    CPropShLadIO(CBlockObj* element, LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage = 0);
    ~CPropShLadIO() override;

    // The element's and its operand's values into the pages.
    void FillFromElement();
    // After a modal OK: the pages back into the element and the document's
    // per-operand names and settings. FALSE when the chosen operand was
    // taken meanwhile (the element keeps its operand).
    BOOL CopyToElement();
    // Apply of a modeless sheet; FALSE when a value was refused.
    BOOL OnApplyNow() override;

    CBlockObj* m_pElement;
    CComment m_pageComment;
    CPropPageLadIO* m_pLadIOPage = nullptr;
    CPropertyPage* m_pSimPage = nullptr;

    BOOL OnInitDialog() override;

protected:
    void OnApplyButton() { OnApplyNow(); }
    void OnHelpButton() {}
    DECLARE_MESSAGE_MAP()
};

// Where ladder sheets open (kept for the program run).
extern CRect g_rcLadSheet;
extern BOOL g_bFirstLadSheet;
