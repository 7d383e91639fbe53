// The Inputs and Outputs bars of a simulation or online test: a control per
// input, function key and analog input (the first of each range) through
// which the user operates the simulated module, and a lamp or value field per
// output and analog output.
#pragma once

#include "platform/ui/bars.h"
#include "platform/ui/dialog.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

class CBlockObj;
class CDiagramViewBase;
class CZorelDoc;

// One shown block with its control (and the label before a value field).
struct IoBarItem {
    CBlockObj* block = nullptr;
    int number = 0;        // the block's number, or the ladder element's connector number
    CString caption;       // "I0", "F1", "AI3", "Q2", "AQ0"
    CWnd* label = nullptr; // value fields only
    CWnd* control = nullptr;
    BOOL lamp = FALSE;     // an image button (else a value field)
};

class CIoBarDlg : public CDialog {
public:
    explicit CIoBarDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}
    ~CIoBarDlg() override;

    // Makes the bar's dialog as a child of parent for the view's document.
    BOOL Create(CWnd* parent, CDiagramViewBase* view);
    // Deletes every control, collects the shown blocks and makes their controls.
    void Rebuild();
    // Brings the control of one block up to date.
    virtual void Refresh(CBlockObj* block) = 0;

    const std::vector<IoBarItem>& GetItems() const { return m_items; }
    // The item whose caption is the text ("I0", "AQ1"), or null.
    const IoBarItem* FindItem(const CString& caption) const;
    // The width its controls take in one line, in pixels.
    int GetContentWidth() const { return GetContentSize(std::numeric_limits<int>::max()).cx; }
    // The size its controls take in lines no wider than cx where they allow
    // (each line holds one control at least).
    CSize GetContentSize(int cx) const;

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnOK() override {}
    void OnCancel() override {}
    // The shown blocks in their order.
    virtual void Collect(std::vector<IoBarItem>* items) = 0;
    virtual void MakeControl(IoBarItem& item) = 0;
    IoBarItem* ItemOf(HWND control);
    IoBarItem* ItemOfBlock(const CBlockObj* block);
    // The next control's rectangle in the first line: cx wide, a line high.
    CRect NextRect(int cx) const;
    // Where each item's control stands in lines no wider than cx.
    std::vector<CRect> ItemRects(int cx) const;
    // Moves the controls into the lines of that width.
    void PlaceControls(int cx);
    void DeleteControls();
    void SetLamp(IoBarItem& item, BOOL on);
    void SetValueText(IoBarItem& item, int value);
    // A centred label in the lower half and the value field in the upper half.
    void MakeValueField(IoBarItem& item, UINT id, int width, BOOL readOnly);
    void MakeLamp(IoBarItem& item, UINT id);
    // In the online test the module drives the inputs: their controls only show values.
    BOOL IsShowOnly() const;

    CDiagramViewBase* m_pView = nullptr;
    std::vector<IoBarItem> m_items;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    int m_nFields = 0;
    int m_nButtons = 0;
    int m_nFieldWidth = 0;
    int m_nLeft = 0;
    int m_nLineHeight = 0; // the template's height
    BOOL m_bRebuilding = FALSE;
    BOOL m_bInputs = FALSE;
};

class CInputBarDlg : public CIoBarDlg {
public:
    CInputBarDlg();
    void Refresh(CBlockObj* block) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The simulation settings of an input as the bar uses them.
    int BehaviourOf(const IoBarItem& item) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Collect(std::vector<IoBarItem>* items) override;
    void MakeControl(IoBarItem& item) override;

private:
    // Switch: the input follows its button's new state.
    void OnSwitch(IoBarItem& item);
    // Momentary buttons: the input while the mouse button is down and up.
    void SetInput(IoBarItem& item, BOOL on);
    void OnValueEntry(IoBarItem& item);
    // The input's state: the block's output, or the contact's closed flag.
    BOOL IsOn(const IoBarItem& item) const;
    CBlockObj* ContactOf(int number) const;
};

class COutputBarDlg : public CIoBarDlg {
public:
    COutputBarDlg();
    void Refresh(CBlockObj* block) override;

protected:
    void Collect(std::vector<IoBarItem>* items) override;
    void MakeControl(IoBarItem& item) override;
};

// The docking bars that hold them.
template <class Dlg>
class CIoBar : public CSizingControlBar {
public:
    ~CIoBar() override
    {
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
        if (GetSafeHwnd())
            DestroyWindow();
    }
    Dlg m_dlg;
    // The Inputs and Outputs bars ask for the width of their controls, and
    // with less room lay them out in further lines.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        CSize size = CSizingControlBar::CalcFixedLayout(bStretch, bHorz);
        if constexpr (std::is_base_of_v<CIoBarDlg, Dlg>)
            size.cx = std::max(m_dlg.GetContentWidth(), GetCaptionWidth());
        return size;
    }
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override
    {
        if constexpr (std::is_base_of_v<CIoBarDlg, Dlg>) {
            if (dwMode & LM_HORZ) {
                const CSize size = m_dlg.GetContentSize(nLength);
                return CSize(std::max<int>(size.cx, GetCaptionWidth()), std::max(size.cy, m_szDefault.cy));
            }
        }
        return CSizingControlBar::CalcDynamicLayout(nLength, dwMode);
    }

protected:
    void OnSize(UINT nType, int cx, int cy) override
    {
        CSizingControlBar::OnSize(nType, cx, cy);
        if (m_dlg.GetSafeHwnd())
            m_dlg.MoveWindow(0, 0, cx, cy);
    }
};
using CInputBar = CIoBar<CInputBarDlg>;
using COutputBar = CIoBar<COutputBarDlg>;
