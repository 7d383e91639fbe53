// The frame every parameter page follows: the block name (at most 8
// characters below code 128, by every way text reaches the edit), the
// retentivity and protection checks, the enabling of the name edit, the
// "Current Parameter Value" box of the simulation, and the three ways values
// travel: from the block, back into it after a modal OK, and into a
// parameter record for a running block.
#pragma once

#include "editor/paramrecords.h"
#include "platform/ui/propsheet.h"

class CBlockObj;
class CDiagramViewBase;
class CZorelDoc;

// One record of each kind group; the sheet sends the one of its type code.
struct ParamRecordSet {
    IoParamRecord io;
    FunctionParamRecord function;
    WeeklyTimerParamRecord weekly;
    AnalogParamRecord analog;
    MiscParamRecord misc;
    MessageTextParamRecord messageText;
    CommParamRecord comm;

    // Number and comment into every record.
    void SetCommon(int blockNumber, const CString& comment);
    const void* For(ParamRecordKind kind) const;
};

// The block name edit: characters of code 128 and more never stay in it.
class CBlockNameEdit : public CEdit {
    DECLARE_DYNAMIC(CBlockNameEdit)
public:
    void OnFilterUserText(CString& text, int& caret) override;
};

// Removes every character of code 128 and more.
CString FilterBlockName(const CString& text);

// Named function blocks a document may hold; past it only named blocks keep an editable name.
constexpr int kMaxNamedFunctionBlocks = 256;
constexpr int kBlockNameChars = 8;

class CParamPage : public CPropertyPage {
    DECLARE_DYNAMIC(CParamPage)
public:
    explicit CParamPage(UINT nIDTemplate);
    ~CParamPage() override;

    // ---- the three transfers of a kind's page (each page fills its rows)
    // Block to page members, before the sheet is shown.
    virtual void FillFromBlock(CBlockObj* block);
    // Page members to block, after a modal OK.
    virtual void CopyToBlock(CBlockObj* block);
    // Page members to the record of the kind group, for a modeless Apply.
    virtual void PackRecord(ParamRecordSet& records);
    // Kinds whose page shows a live value in simulation.
    virtual BOOL HasValueBox() const { return FALSE; }

    // ---- the simulation's current value
    void CreateCurrentValueBox(int margin);
    // The font the live value is measured and written in: the page's own, and
    // for a page of a dialog template the dialog's, "MS Shell Dlg" 8.
    CFont* ValueFont() const;
    // Shows the text in the value box on the next paint.
    void ShowCurrentValue(const CString& text);
    const CString& GetCurrentValueText() const { return m_strValueText; }

    // The sheet's view state: set by the sheet before the page is shown.
    CZorelDoc* m_pDoc = nullptr;
    CDiagramViewBase* m_pView = nullptr;
    BOOL m_bSimulating = FALSE;

    CString m_strBlockName;
    BOOL m_bRetentivity = FALSE;
    BOOL m_bProtection = FALSE;
    int m_nKind = 0;
    int m_nBlockNumber = -1;
    CWnd* m_pValueBox = nullptr;
    CRect m_rcValueText;
    int m_nValueCharWidth = 0;
    int m_nValueTextHeight = 0;

    BOOL OnInitDialog() override;
    void OnPaint() override;

protected:
    // Exchanges the name with edit 1266 and keeps it to 8 characters.
    void DDX_BlockName(CDataExchange* pDX);
    // The name edit is enabled below 256 named function blocks, or when the block has a name.
    void EnableNameEdit();
    // Name changes and the other value controls: the page holds changes.
    void OnValueChanged();

    CBlockNameEdit m_editName;
    CString m_strValueText;

    DECLARE_MESSAGE_MAP()
};
