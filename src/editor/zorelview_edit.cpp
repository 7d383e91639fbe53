// The diagram view's mouse, key and editing commands on the window: client
// points become diagram units for the view's core, which does the editing;
// this side adds capture, cursors, scrolling, dialogs and the context menu.
#include "editor/zorelview.h"

#include "blocks/ladder.h"
#include "document/zoreldoc.h"
#include "editor/devicecommands.h"
#include "editor/editdialogs.h"
#include "editor/editorshell.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "resources/app_ids.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Turns a client pixel into a diagram unit: the scroll position is in zoomed pixels, so it is
// added before the division by the zoom. With client x 100, scroll x 60 and zoom 2 the result is
// (100 + 60) / 2 = 80. Fractions are cut off, and a missing document or a zoom of zero or less
// counts as 1.
CPoint CZorelView::ClientToDiagram(CPoint client) const
{
    const CZorelDoc* doc = GetDocument();
    const float zoom = doc && doc->m_fZoom > 0 ? doc->m_fZoom : 1.0f;
    const CPoint scroll = GetScrollPosition();
    return CPoint(static_cast<int>((client.x + scroll.x) / zoom), static_cast<int>((client.y + scroll.y) / zoom));
}

// ------------------------------------------------------------------ what the core asks of the window

void CZorelView::InvalidateWindow() { Invalidate(FALSE); }

// The way back from ClientToDiagram: multiply by the zoom first, then take off the scroll
// position. With zoom 1.5 and scroll x 5, a left edge of 10 gives 15 - 5 - 1 = 9, and a right edge
// of 21 gives 31.5, rounded up to 32, - 5 + 2 = 29.
void CZorelView::InvalidateDiagramRect(const CRect& rect)
{
    const CZorelDoc* doc = GetDocument();
    const double zoom = doc && doc->m_fZoom > 0 ? doc->m_fZoom : 1.0;
    const CPoint scroll = GetScrollPosition();
    // Whole pixels around the zoomed rectangle: a partly covered pixel repaints too.
    CRect client(static_cast<int>(std::floor(rect.left * zoom)) - scroll.x - 1,
                 static_cast<int>(std::floor(rect.top * zoom)) - scroll.y - 1,
                 static_cast<int>(std::ceil(rect.right * zoom)) - scroll.x + 2,
                 static_cast<int>(std::ceil(rect.bottom * zoom)) - scroll.y + 2);
    InvalidateRect(&client, FALSE);
}

void CZorelView::CaptureMouse() { SetCapture(); }

void CZorelView::ReleaseMouse()
{
    // Capture held by another window is left alone, so this can be called at any time, also when
    // no drag is running.
    if (GetCapture() == this)
        ReleaseCapture();
}

void CZorelView::ShowConnectTip(const CString& text, CPoint scrolled)
{
    // An empty text shows nothing; a shown balloon goes with the move itself.
    if (!m_tip.GetSafeHwnd() || text.IsEmpty())
        return;
    // The point arrives in scrolled pixels, zoomed but not in diagram units. Taking off the scroll
    // position gives client pixels, which ClientToScreen then turns into the screen position for
    // the balloon.
    CPoint at = scrolled - GetScrollPosition();
    ClientToScreen(&at);
    const POINT p{at.x, at.y};
    m_tip.ShowText(text, &p);
}

void CZorelView::ShowEditCursor(UINT cursor)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The shown cursor is remembered so that callers can compare it with the arrow and skip a
    // needless reset. Without an application object nothing is loaded and the remembered value
    // stays as it was.
    m_nShownCursor = cursor;
    SetCursor(cursor == EDIT_CURSOR_ARROW ? app->LoadStandardCursor(IDC_ARROW) : app->LoadCursor(cursor));
}

void CZorelView::BeepExclamation() { MessageBeep(MB_ICONEXCLAMATION); }

// The visible part of the view in scrolled pixels. It is still zoomed, so it must not be compared
// with diagram units directly.
CRect CZorelView::GetVisibleScrollRect() const
{
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    return CRect(scroll.x, scroll.y, scroll.x + client.Width(), scroll.y + client.Height());
}

void CZorelView::ScrollAndFollow(CSize step)
{
    ScrollToPosition(GetScrollPosition() + step);
    // The pointer goes back by the step, so it stays over the same diagram point.
    POINT cursor;
    if (GetCursorPos(&cursor))
        SetCursorPos(cursor.x - step.cx, cursor.y - step.cy);
}

void CZorelView::CenterOnDevicePoint(CPoint pt) { CenterOnPoint(pt); }

void CZorelView::CloseSimulationPopups()
{
    CloseAnalogSlider();
    CloseValueEntry();
}

BOOL CZorelView::MeasureCommentText(CBlockComment* comment)
{
    // A device context needs a window, so before the window exists the comment keeps its old
    // height and size and the caller gets FALSE.
    if (!GetSafeHwnd())
        return FALSE;
    CClientDC dc(this);
    // A height of 12 points in pixels of this screen: at 96 dots per inch it is 12 * 96 / 72 = 16.
    comment->m_logFont.lfHeight = MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72);
    comment->m_size = dc.GetTextExtent(comment->m_strText);
    return TRUE;
}

// ------------------------------------------------------------------ mouse

void CZorelView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        // Only while captured: a press outside closes a simulation popup.
        if (m_nEditMode == EDIT_MODE_SIMULATION) {
            // One press closes one popup: the value entry is looked at only when no slider is
            // open.
            if (m_pAnalogSlider)
                CloseAnalogSlider();
            else if (m_pValueEntry)
                CloseValueEntry();
        }
        // A press outside the client area ends here in every mode; neither the core nor the base
        // class sees it.
        return;
    }
    // While the document is being monitored, left presses are dropped before they can take the
    // focus or start a gesture.
    CZorelDoc* doc = GetDocument();
    if (doc && doc->m_bMonitoring)
        return;
    // The focus comes first, so that the keys of a gesture started by this press, such as Escape,
    // reach OnKeyDown.
    SetFocus();
    LeftPress(nFlags, ClientToDiagram(point));
    CScrollView::OnLButtonDown(nFlags, point);
}

void CZorelView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Unlike the press, the release has no bounds test: a drag that captured the mouse may end
    // outside the window and must still be finished.
    LeftRelease(nFlags, ClientToDiagram(point));
    CScrollView::OnLButtonUp(nFlags, point);
}

void CZorelView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_nEditMode == EDIT_MODE_ONLINE_TEST)
        return;
    LeftDoubleClick(nFlags, ClientToDiagram(point));
    CScrollView::OnLButtonDblClk(nFlags, point);
}

void CZorelView::OnRButtonDown(UINT nFlags, CPoint point)
{
    RightPress(nFlags, ClientToDiagram(point));
    CScrollView::OnRButtonDown(nFlags, point);
}

void CZorelView::OnRButtonUp(UINT nFlags, CPoint point)
{
    RightRelease(nFlags, ClientToDiagram(point));
    CScrollView::OnRButtonUp(nFlags, point);
}

void CZorelView::OnMouseMove(UINT nFlags, CPoint point)
{
    // In simulation the core gets no mouse moves from here; only the base class sees them.
    if (m_nEditMode != EDIT_MODE_SIMULATION) {
        CRect client;
        GetClientRect(&client);
        // The first pixel row and column count as outside. In a client area 400 wide, x from 1 to
        // 399 goes on to the core, while 0 and 400 bring the arrow back. This holds during a
        // captured drag too, so the drag stands still while the pointer is outside.
        if (point.x <= 0 || point.y <= 0 || point.x >= client.Width() || point.y >= client.Height()) {
            if (m_nShownCursor != EDIT_CURSOR_ARROW)
                ShowEditCursor(EDIT_CURSOR_ARROW);
            return;
        }
        // The core gets the point twice: in diagram units for the editing, and in scrolled pixels,
        // the form that ShowConnectTip expects.
        MouseMoveTo(nFlags, ClientToDiagram(point), point + GetScrollPosition());
    }
    try {
        CScrollView::OnMouseMove(nFlags, point);
    } catch (const CException& e) {
        AfxMessageBoxCaption(u"The because of this error: " + e.GetErrorMessage(), u"ERROR", MB_ICONERROR | MB_OK);
    }
}

// ------------------------------------------------------------------ keys

void CZorelView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // GetKeyState sets the top bit of its signed result while the key is down, hence the test for
    // a negative value.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Drops a half-drawn connection before a shortcut starts another command, so that the new
    // command does not begin with a wire still in hand. In other modes, with no connection begun
    // from an insert, it does nothing.
    const auto cancelGesture = [this] {
        if (m_nEditMode == EDIT_MODE_CONNECT || m_bConnectFromInsert)
            CancelDrag();
    };
    switch (nChar) {
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: EditKey(nChar); break;
    case VK_PRIOR: OnVScroll(SB_PAGEUP, 0, nullptr); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN, 0, nullptr); break;
    case VK_HOME:
        // Home and End scroll only together with Ctrl; alone they go on to the base class without
        // effect here.
        if (ctrl)
            OnVScroll(SB_TOP, 0, nullptr);
        break;
    case VK_END:
        if (ctrl)
            OnVScroll(SB_BOTTOM, 0, nullptr);
        break;
    case VK_F3:
        cancelGesture();
        // Posted and not sent, as with the other shortcuts below: the command runs after this key
        // handler has returned, including its call of the base class.
        PostMessage(WM_COMMAND, ID_TOOLS_SIMULATION);
        break;
    case VK_F4:
        // Only Ctrl+F4 closes the file, and the command goes to the main window and not to this
        // view.
        if (ctrl) {
            cancelGesture();
            if (CWnd* main = AfxGetMainWnd())
                main->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
        }
        break;
    case VK_F5:
        cancelGesture();
        PostMessage(WM_COMMAND, ID_EDIT_CONNECT);
        break;
    case VK_F9:
        cancelGesture();
        PostMessage(WM_COMMAND, ID_EDIT_INSERT_COMMENT);
        break;
    case VK_F11:
        cancelGesture();
        PostMessage(WM_COMMAND, ID_EDIT_CUT_JOIN);
        break;
    default: break;
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ------------------------------------------------------------------ context menu

void CZorelView::OnContextMenu(CWnd*, CPoint pos)
{
    m_tip.ShowText(CString());
    CMenu menu;
    if (!menu.LoadMenu(IDR_VIEW_CONTEXT_MENU))
        return;
    // A negative index means that there is no menu for the present state, and nothing is shown.
    const int popup = ChooseContextPopup();
    if (popup < 0)
        return;
    CMenu* sub = menu.GetSubMenu(popup);
    if (!sub)
        return;
    // The main frame draws these with their bitmaps.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR, ID_EDIT_PASTE})
        if (sub->GetMenuState(id, MF_BYCOMMAND) != 0xFFFFFFFFu)
            sub->ModifyMenu(id, MF_BYCOMMAND | MF_OWNERDRAW, id);
    // The top-level frame owns the popup, since it receives the messages that measure and draw the
    // owner-drawn entries. The chosen command goes to that window too. The view itself is used
    // only when there is no frame.
    CWnd* owner = GetTopLevelFrame();
    sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, owner ? owner : this);
}

// ------------------------------------------------------------------ mode commands

BOOL CZorelView::IsEditable() const
{
    // The rule behind nearly all editing commands, used both to enable menu entries and again in
    // the handlers. The only mode tested is the online test, so anything else that must hold the
    // program has to set the document's edit lock.
    const CZorelDoc* doc = GetDocument();
    return doc && !doc->m_bEditLock && m_nEditMode != EDIT_MODE_ONLINE_TEST;
}

void CZorelView::OnSelectionMenu()
{
    // The special modes are left before the mode is set, so that their clean-up cannot overwrite
    // the new mode.
    LeaveSpecialModes();
    m_nEditMode = EDIT_MODE_SELECT;
    if (m_nShownCursor != EDIT_CURSOR_ARROW)
        ShowEditCursor(EDIT_CURSOR_ARROW);
    ReleaseMouse();
}

void CZorelView::OnSelectionMode()
{
    OnSelectionMenu();
    InvalidateDiagram();
}

void CZorelView::OnUpdateSelectionMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nEditMode == EDIT_MODE_SELECT); }

void CZorelView::OnConnectMode()
{
    // A simulation or online test ends before the mode is read, so the toggle below works on the
    // mode they leave behind.
    EndSimulation();
    EndOnlineTestMode();
    if (m_nEditMode == EDIT_MODE_CONNECT) {
        // A second use of the command switches connecting off, and a wire still being drawn goes
        // with it.
        CancelDrag();
        m_nEditMode = EDIT_MODE_SELECT;
    } else {
        if (m_bConnectFromInsert)
            CancelDrag();
        // Connecting starts with no current object and nothing selected.
        ClearCurrentObjects();
        ClearSelection(0);
        m_nEditMode = EDIT_MODE_CONNECT;
        ShowEditCursor(EDIT_CURSOR_CONNECT);
    }
    InvalidateDiagram();
}

void CZorelView::OnUpdateConnectMode(CCmdUI* pCmdUI)
{
    const CZorelDoc* doc = GetDocument();
    // Connecting needs at least one block in the program.
    pCmdUI->Enable(doc && !doc->m_blockList.IsEmpty());
    pCmdUI->SetCheck(m_nEditMode == EDIT_MODE_CONNECT);
}

void CZorelView::OnCutJoinMode()
{
    if (m_nEditMode == EDIT_MODE_CUT_JOIN) {
        // Works as a toggle: the second use returns to selecting and skips LeaveSpecialModes,
        // which runs only on the way in.
        m_nEditMode = EDIT_MODE_SELECT;
    } else {
        LeaveSpecialModes();
        m_nEditMode = EDIT_MODE_CUT_JOIN;
        ShowEditCursor(EDIT_CURSOR_CUT_JOIN);
    }
    InvalidateDiagram();
}

void CZorelView::OnUpdateCutJoinMode(CCmdUI* pCmdUI)
{
    const CZorelDoc* doc = GetDocument();
    // With no line in the program there is nothing to cut, so the entry is grey.
    pCmdUI->Enable(doc && !doc->m_lineList.IsEmpty());
    pCmdUI->SetCheck(m_nEditMode == EDIT_MODE_CUT_JOIN);
}

void CZorelView::OnInsertCommentMode()
{
    // The same toggle as for cutting and joining, but without a repaint in either direction.
    if (m_nEditMode == EDIT_MODE_INSERT_COMMENT) {
        m_nEditMode = EDIT_MODE_SELECT;
        return;
    }
    LeaveSpecialModes();
    m_nEditMode = EDIT_MODE_INSERT_COMMENT;
    ShowEditCursor(EDIT_CURSOR_COMMENT);
}

void CZorelView::OnUpdateInsertCommentMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nEditMode == EDIT_MODE_INSERT_COMMENT); }

// ------------------------------------------------------------------ editing commands

// A running simulation holds the program: nothing is undone under it.
void CZorelView::OnEditUndo()
{
    if (IsEditable())
        UndoEdit();
}

void CZorelView::OnEditRedo()
{
    if (IsEditable())
        RedoEdit();
}

void CZorelView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CZorelDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->m_UndoManager.CanUndo() && IsEditable());
}

void CZorelView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CZorelDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->m_UndoManager.CanRedo() && IsEditable());
}

// The direction code is 0 for vertical and 1 for horizontal, here and in the distribute commands
// below.
void CZorelView::OnAlignVertical() { AlignSelection(0); }

void CZorelView::OnAlignHorizontal() { AlignSelection(1); }

namespace {

// The Spacing dialog: TRUE with the view's spacing set on OK.
BOOL AskSpacing(CZorelView* view)
{
    CSpacingDlg dlg(view);
    // The dialog starts from the default and not from the last spacing used. With a default of 20,
    // entering 35 without making it the default sets m_nSpacing to 35, yet the next dialog offers
    // 20 again. Cancel changes neither value.
    dlg.m_nDistance = view->m_nSpacingDefault;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    view->m_nSpacing = dlg.m_nDistance;
    if (dlg.m_bUseAsDefault)
        view->m_nSpacingDefault = dlg.m_nDistance;
    return TRUE;
}

} // namespace

void CZorelView::OnDistributeHorizontal()
{
    // The distance entered is left in m_nSpacing; the call passes the direction only.
    if (AskSpacing(this))
        DistributeSelection(1);
}

void CZorelView::OnDistributeVertical()
{
    if (AskSpacing(this))
        DistributeSelection(0);
}

// Aligning is relative, so it takes at least two selected blocks.
void CZorelView::OnUpdateAlign(CCmdUI* pCmdUI) { pCmdUI->Enable(m_selBlocks.GetCount() >= 2 && IsEditable()); }

void CZorelView::OnGoToBlock()
{
    CSelectBlockDlg dlg(this);
    dlg.DoModal();
}

void CZorelView::OnUpdateGoToBlock(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nEditMode != EDIT_MODE_ONLINE_TEST); }

void CZorelView::OnGoToPartnerCommand() { OnGoToPartner(); }

void CZorelView::OnSelectAll() { SelectAll(); }

void CZorelView::OnUpdateSelectAll(CCmdUI* pCmdUI)
{
    const CZorelDoc* doc = GetDocument();
    // One comment is enough to enable the command. Among the blocks, those of class CBlockMale or
    // CBlockFemale do not count, so a program holding nothing else leaves it grey.
    bool any = doc && !doc->m_commentList.IsEmpty();
    if (doc)
        for (CObject* o : doc->m_blockList)
            any = any || !(o->IsKindOf(RUNTIME_CLASS(CBlockMale)) || o->IsKindOf(RUNTIME_CLASS(CBlockFemale)));
    pCmdUI->Enable(any && IsEditable());
}

void CZorelView::OnSaveAllFiles()
{
    // Every modified program is saved through its own Save (Save As when it has no file yet).
    std::vector<CDocTemplate*> templates;
    if (CWinApp* app = AfxGetApp())
        for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;)
            templates.push_back(app->GetNextDocTemplate(tp));
    // The template of this view's own document may be missing from the application's list. It is
    // added then, and the search keeps it from being walked twice.
    if (CDocument* own = GetDocument(); own && own->GetDocTemplate() &&
        std::find(templates.begin(), templates.end(), own->GetDocTemplate()) == templates.end())
        templates.push_back(own->GetDocTemplate());
    // The modified documents are collected before the first one is saved, so no template's
    // document list is being walked while a save runs its dialogs.
    std::vector<CDocument*> modified;
    for (CDocTemplate* tmpl : templates)
        for (POSITION dp = tmpl->GetFirstDocPosition(); dp;) {
            CDocument* doc = tmpl->GetNextDoc(dp);
            if (doc->IsModified())
                modified.push_back(doc);
        }
    // A save that is cancelled or fails ends the round: the documents after it stay modified,
    // those before it are already saved.
    for (CDocument* doc : modified)
        if (!doc->DoFileSave())
            break;
}

void CZorelView::OnSetWireColor()
{
    // The dialog works on a copy, so Cancel leaves the wire color alone. After OK the whole view
    // is repainted, since the color is shared by the view.
    COLORREF color = m_crWire;
    if (GetEditorShell().ChooseColor(u"Set the linked line color", &color)) {
        m_crWire = color;
        Invalidate(FALSE);
    }
}

void CZorelView::OnSetBackgroundColor()
{
    COLORREF color = m_crBackground;
    if (GetEditorShell().ChooseColor(u"Set the logic view background color", &color)) {
        m_crBackground = color;
        Invalidate(FALSE);
    }
}

// ------------------------------------------------------------------ module commands

void CZorelView::PostDeviceOperation(int code)
{
    // Posted, so the caller does not wait for the module operation. Without a main window the
    // request is dropped.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_DEVICE_OPERATION, static_cast<WPARAM>(code), 0);
}

BOOL CZorelView::OnDeviceCommand(UINT id)
{
    const int code = DeviceOperationOfCommand(id);
    // Code 0 marks an id that is no module command. FALSE then tells the caller that the id was
    // not handled here.
    if (!code)
        return FALSE;
    PostDeviceOperation(code);
    return TRUE;
}

void CZorelView::OnUpdateTransfer(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nEditMode != EDIT_MODE_SIMULATION && m_nEditMode != EDIT_MODE_ONLINE_TEST);
}

void CZorelView::OnUpdateNotOnline(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nEditMode != EDIT_MODE_ONLINE_TEST); }

// Needs both an open port to the module and a program that may be edited.
void CZorelView::OnUpdateMonit(CCmdUI* pCmdUI) { pCmdUI->Enable(GetEditorShell().IsDevicePortOpen() && IsEditable()); }

void CZorelView::OnUpdateAddSystemTimePage(CCmdUI* pCmdUI)
{
    const CZorelDoc* doc = GetDocument();
    pCmdUI->Enable(doc && !doc->m_blockList.IsEmpty());
}

void CZorelView::OnUpdateNotMonitoring(CCmdUI* pCmdUI)
{
    const CZorelDoc* doc = GetDocument();
    // Without a document the entry is grey as well.
    pCmdUI->Enable(doc && !doc->m_bMonitoring);
}
