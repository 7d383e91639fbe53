// The "I/O status name" dialog: the I/O whose state an I/O status element of
// a message text shows, and the element's two names (for FALSE and TRUE),
// typed one character a cell into its own LCD grid.
#pragma once

#include "blocks/typecodes.h"
#include "lcd/gridctrl.h"
#include "platform/ui/dialog.h"

class CBlockObj;
class CWidget;
class CZorelDoc;

class CIOSN : public CDialog, public IGridOwner {
    DECLARE_DYNAMIC(CIOSN)
public:
    // doc: the program whose I/O are listed (none: empty lists).
    explicit CIOSN(CWnd* pParent = nullptr, CZorelDoc* doc = nullptr);

    int m_nTypeIndex = 0;
    int m_nNumberIndex = -1;
    // 3 rows of 9: row 1 the name for FALSE, row 2 for TRUE, columns 1..8 one character each.
    CString m_strNames[27];
    CGridCtrl m_grid;
    CWidget* m_pWidget = nullptr; // not owned
    int m_nResultNumber = 0;
    int m_nOperand = 0;
    CBlockObj* m_pFoundElement = nullptr;

    // The I/O types of the type list, in list order.
    static constexpr int kTypeCodes[7] = {kInputType,    kOutputType,        kFlagType, kFunctionKeyType,
                                          kShiftBitType, kRetentiveFlagType, 9000};

    // IGridOwner
    int GetGridOwnerKind() const override { return kIOStatusName; }
    CZorelDoc* GetGridDocument() const override { return m_pDoc; }

    // The list entry of an operand of a type (600 "I%d%02d", ...), empty for none.
    static CString OperandText(int typeCode, int n);
    // The type list index an element starts on.
    int InitialTypeIndex() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void FillNumberList();
    // Decodes the chosen number text into m_nResultNumber (and, in a ladder program, the element).
    void DecodeChoice(const CString& text);

    CZorelDoc* m_pDoc;
};
