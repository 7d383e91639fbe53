// Dialog controls as windows: buttons, edits, statics, combo and list boxes,
// spin buttons, sliders, progress bars, date and time pickers, IP address
// controls, trees, list controls and tabs. Each control tells its parent what
// the user did, as WM_COMMAND with a notification code or as WM_NOTIFY.
#pragma once

#include "platform/ui/controls_defs.h"
#include "platform/ui/wnd.h"

#include <vector>

class QWidget;

// ---------------------------------------------------------------- buttons

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // These go through the button messages (BM_GETCHECK, BM_SETCHECK, BM_GETSTATE,
    // BM_SETSTATE, BM_SETSTYLE, BM_CLICK), so a derived button can take them over.
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const;
    void SetCheck(int nCheck);
    // The check state plus BST_PUSHED while pushed and BST_FOCUS with the focus.
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // Runs a click as the user's: auto buttons change state, the parent gets BN_CLICKED.
    void Click();

    // Paints a BS_OWNERDRAW button (the type may be set at any time with ModifyStyle).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int CheckOf() const;
    void SetCheckOf(int nCheck);
    UINT StateOf() const;
};

// ---------------------------------------------------------------- edits

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Limits what the user can type or paste (0: the largest limit); text set by
    // the program is not cut.
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) { SetSel(LOWORD(dwSelection), HIWORD(dwSelection), bNoScroll); }
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
    BOOL CanUndo() const;
    void EmptyUndoBuffer();
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(TCHAR ch);
    TCHAR GetPasswordChar() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    // Every change of a single-line edit's text that the user makes (typing, paste by
    // key, menu or middle button, drag and drop, undo and redo, input methods) is
    // offered here before it shows; an override may rewrite the text and move the
    // caret. Text set by the program is not offered.
    virtual void OnFilterUserText(CString& text, int& caret) { (void)text; (void)caret; }
    // Lines of a multi-line edit (a single-line edit has one).
    int GetLineCount() const;
    // Copies line nIndex (without its line break) into the buffer, cut to nMaxLength
    // units and not terminated, as the edit control does; returns the units copied.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    CString GetLineText(int nIndex) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int nLines, int nChars = 0);

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // TRUE: the default handling of the user's WM_CHAR and of the editing keys of
    // WM_KEYDOWN (Delete, arrows, Home, End) takes place inside Default(), so a
    // handler can look at the result; otherwise the edit acts after the handler.
    // Keys sent by the program are always carried out at once.
    BOOL m_bKeysAtOnce = FALSE;

private:
    // Carries out a character or an editing key; FALSE when it is no such key.
    BOOL DoKeyNow(UINT message, WPARAM wParam);
    BOOL IsMultiLine() const;
    CString TextOf() const;
    void SetTextOf(const CString& text);
};

// ---------------------------------------------------------------- statics

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    // Shows the text in this colour instead of the dialog's (a note that must stand out).
    void SetTextColor(COLORREF color);

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// ---------------------------------------------------------------- combo boxes

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Index of the new entry (sorted boxes put it in order), or CB_ERR.
    int AddString(LPCTSTR lpszString);
    // nIndex -1 appends; sorted boxes are not re-sorted.
    int InsertString(int nIndex, LPCTSTR lpszString);
    // Entries left, or CB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // -1 clears the selection; an index out of range clears it and gives CB_ERR.
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // Searches after nStartAfter (-1: from the start), wrapping round, ignoring case;
    // FindString matches the beginning, FindStringExact the whole entry.
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // Selects the first entry beginning with the text; its index or CB_ERR.
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(p)); }
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    BOOL LimitText(int nMaxChars);
    BOOL SetEditSel(int nStartChar, int nEndChar);
    DWORD GetEditSel() const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int SortedPosition(const CString& s) const;
    BOOL IsDropList() const { return (GetStyle() & 0x3) == CBS_DROPDOWNLIST; }
};

// ---------------------------------------------------------------- list boxes

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    // Single-selection boxes only; LB_ERR when nothing is selected.
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    // Multiple-selection boxes; nIndex -1 means every entry.
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSel(int nIndex) const;
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
    // One height for every row (1..255 pixels); the index is ignored.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;

private:
    BOOL IsMulti() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
};

// ---------------------------------------------------------------- spin buttons

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // With UDS_ALIGNRIGHT or UDS_ALIGNLEFT the spin button moves beside the buddy, which narrows.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    // The up arrow moves towards nUpper, also when nUpper is below nLower.
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const { GetRange32(lower, upper); }
    void GetRange32(int& lower, int& upper) const;
    // The position, clamped into the range; returns the previous one. With
    // UDS_SETBUDDYINT the buddy shows it.
    int SetPos(int nPos) { return SetPos32(nPos); }
    int SetPos32(int nPos);
    // With UDS_SETBUDDYINT the position is read from the buddy's text first; a
    // text that is no number in range leaves the position as it was and sets *pbError.
    int GetPos() const { return GetPos32(); }
    int GetPos32(BOOL* pbError = nullptr) const;
    int SetBase(int nBase);
    UINT GetBase() const;
    // One step as the arrows make it (+1 up or right, -1 down or left).
    void Step(int nDirection);

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

private:
    BOOL ReadBuddy(int& pos) const;
    void ShowInBuddy();
};

// ---------------------------------------------------------------- sliders

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void GetRange(int& nMin, int& nMax) const;
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int nPos);
    int GetPos() const;
    int SetLineSize(int nSize);
    int GetLineSize() const;
    // Until set, a page is a fifth of the range.
    int SetPageSize(int nSize);
    int GetPageSize() const;
    void SetTicFreq(int nFreq);
    void ClearTics(BOOL bRedraw = FALSE);

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;

private:
    void ApplyPageSize();
};

// ---------------------------------------------------------------- progress bars

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // Each returns the previous position.
    int SetPos(int nPos);
    int GetPos() const;
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    // Past the upper end the position starts again at the lower end.
    int StepIt();

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
};

// ---------------------------------------------------------------- date and time pickers

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // GDT_VALID with the time (day of week filled in), GDT_NONE when unchecked (DTS_SHOWNONE).
    DWORD GetTime(SYSTEMTIME* pTimeDest) const;
    // nullptr sets "no date" (DTS_SHOWNONE only). A time outside the range is refused.
    BOOL SetTime(const SYSTEMTIME* pTimeNew);
    // Either bound may be nullptr (no bound on that side).
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    // GDTR_MIN | GDTR_MAX for the bounds that are set.
    DWORD GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const;
    // The display format in the picker's letters (d, dd, ddd, dddd, M, MM, MMM, MMMM,
    // yy, yyyy, h, hh, H, HH, m, mm, s, ss, t, tt, 'literal'); nullptr: the style's format.
    BOOL SetFormat(LPCTSTR pstrFormat);

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// ---------------------------------------------------------------- IP address controls

class CIPAddressCtrl : public CWnd {
    DECLARE_DYNAMIC(CIPAddressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The address with the first field in the most significant byte; blank fields
    // count as 0. Returns the number of fields that are not blank.
    int GetAddress(DWORD& dwAddress) const;
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    void ClearAddress();
    BOOL IsBlank() const;
    void SetFieldFocus(WORD nField);
    // What the user may type into one field (0..3); a value outside is corrected
    // when the user leaves the field.
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);

    // Its text is the dotted form ("192.168.1.5", blank fields empty).
    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// ---------------------------------------------------------------- trees

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetSelectedItem() const;
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    // Makes the item the selection; the parent gets TVN_SELCHANGED (action TVC_UNKNOWN).
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL EnsureVisible(HTREEITEM hItem);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    // Check boxes of TVS_CHECKBOXES trees.
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
    BOOL SortChildren(HTREEITEM hItem);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
};

// ---------------------------------------------------------------- list controls

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;

    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    BOOL DeleteColumn(int nCol);
    int GetColumnCount() const;
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);

    // Index of the new row (sorted lists put it in order), or -1.
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(const LVITEM* pItem);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL GetItem(LVITEM* pItem) const;
    // LVIS_SELECTED, LVIS_FOCUSED and the state image (check box: 1 clear, 2 ticked).
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
    BOOL GetCheck(int nItem) const;
    // The next row after nItem (-1: from the start) with the flags (LVNI_SELECTED, LVNI_FOCUSED), or -1.
    int GetNextItem(int nItem, int nFlags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
};

// ---------------------------------------------------------------- tabs

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    int GetCurSel() const;
    // No notification; returns the previous selection.
    int SetCurSel(int nItem);
    int GetCurFocus() const { return GetCurSel(); }
    void SetCurFocus(int nItem) { SetCurSel(nItem); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    // bLarger FALSE: from a window rectangle to its display area; TRUE: back.
    void AdjustRect(BOOL bLarger, LPRECT lpRect) const;
    int GetRowCount() const { return 1; }

    QWidget* CreateWidget(CREATESTRUCT& cs, QWidget* parent) override;
};

// ---------------------------------------------------------------- helpers

// The control for a template class name (BUTTON, EDIT, STATIC, COMBOBOX, LISTBOX,
// msctls_updown32, msctls_trackbar32, msctls_progress32, SysDateTimePick32,
// SysIPAddress32, SysTreeView32, SysListView32, SysTabControl32), made with new;
// a plain CWnd for other names.
CWnd* AfxNewControlForClass(LPCTSTR lpszClassName);
// Tells the parent of a control what happened: WM_COMMAND with the code.
void AfxNotifyParentCommand(CWnd* pCtrl, int nCode);
// Sends a WM_NOTIFY record (its header filled in here) to the parent of a control.
LRESULT AfxNotifyParent(CWnd* pCtrl, NMHDR* pHdr, UINT nCode);
