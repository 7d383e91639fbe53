// The message texts beside a simulation: one modeless sheet with a read-only
// page per message-text block, in priority order, the page of the highest
// text that is on in front. The pages that draw the LCD come from the
// message-text screens through a factory; without one no sheet is shown.
#pragma once

#include "platform/ui/propsheet.h"
#include "properties/sheetframe.h"

#include <vector>

class CBlockMSGTEXT;
class CZorelDoc;

// What the sheet fills in on each display page.
class CMsgTextDisplayPage : public CPropertyPage {
public:
    explicit CMsgTextDisplayPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
    // A cell of character set 0 or 1 (rows and columns from 0, header cells included).
    virtual void SetCellText(int set, int row, int column, const CString& text) = 0;
    // The in-place parameter editor over a widget of the page's grid.
    virtual BOOL HasParamEditor() const { return FALSE; }
    virtual void CloseParamEditor() {}
    virtual void PlaceParamEditor() {}
    int m_nBlockNumber = -1;
    // The view that owns the sheet: the page reads and draws its document.
    IParamSheetHost* m_pSheetHost = nullptr;
};

// Makes the page of a message text: the older series' page or the newer one.
using MsgTextDisplayPageFactory = CMsgTextDisplayPage* (*)(BOOL newer);
void SetMsgTextDisplayPageFactory(MsgTextDisplayPageFactory factory);
BOOL HasMsgTextDisplayPages();

// The tab titles "0" .. "15", by priority.
extern const CString g_strPriorityTitles[16];
// Where the sheet last stood, and whether one was shown yet (for the program run).
extern CRect g_rcMsgTextsSheet;
extern BOOL g_bFirstMsgTextsSheet;

// The message texts of a document by rising priority, equal ones in document order.
std::vector<CBlockMSGTEXT*> MessageTextsByPriority(CZorelDoc* doc);
// A text is shown while its output is on or its acknowledgement is pending.
BOOL IsMessageTextShown(const CBlockMSGTEXT* text);
// The priority of a text; -1 for none of 0..15 (such a text counts as off).
int MessageTextPriority(const CBlockMSGTEXT* text);

class CAllDisplayMsgTxts : public CParamSheetFrame {
    DECLARE_DYNAMIC(CAllDisplayMsgTxts)
public:
    CAllDisplayMsgTxts(LPCTSTR pszCaption, IParamSheetHost* pView, UINT iSelectPage = 0);
    ~CAllDisplayMsgTxts() override;

    BOOL OnApplyNow() override { return TRUE; } // the pages edit nothing
    BOOL OnInitDialog() override;
    // The open parameter editor follows the sheet, and any notification closes it.
    void OnMove(int x, int y) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Mode 1: the text of the block number came on; mode 2: it went off.
    void SelectPage(int mode, int blockNumber);

    std::vector<CMsgTextDisplayPage*> m_displayPages;
    CMsgTextDisplayPage* m_pNewPage = nullptr;

private:
    void BuildPages();
    CBlockMSGTEXT* BlockOf(const CMsgTextDisplayPage* page) const;
    std::vector<CString> m_titles;
};
