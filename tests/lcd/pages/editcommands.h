// Copy, Cut and Paste sent to a message-text page: the page passes them to
// its grid, enabling Copy and Cut only with selected cells and Paste only
// with text on the clipboard.
#pragma once

#include "lcd/gridctrl.h"
#include "platform/clipboard.h"

#include <gtest/gtest.h>

inline BOOL EditCommandEnabled(CWnd* page, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(page->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui.m_bEnabled;
}

inline void CheckEditCommandsReachTheGrid(CWnd* page, CGridCtrl& grid)
{
    CProcessClipboard clipboard;
    AfxSetClipboard(&clipboard);
    grid.SetItemText(1, 1, u"A");
    grid.SetItemText(1, 2, u"B");
    grid.SetItemText(2, 1, u"");
    grid.SetItemText(2, 2, u"");

    grid.ClearSelection();
    EXPECT_FALSE(EditCommandEnabled(page, ID_EDIT_COPY));
    EXPECT_FALSE(EditCommandEnabled(page, ID_EDIT_CUT));
    EXPECT_FALSE(EditCommandEnabled(page, ID_EDIT_PASTE));

    grid.SetSelectedRange(1, 1, 1, 2);
    EXPECT_TRUE(EditCommandEnabled(page, ID_EDIT_COPY));
    EXPECT_TRUE(EditCommandEnabled(page, ID_EDIT_CUT));
    page->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_TRUE(clipboard.IsFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(EditCommandEnabled(page, ID_EDIT_PASTE));

    grid.ClearSelection();
    grid.SetFocusCell(2, 1);
    page->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
    EXPECT_EQ(grid.GetItemText(2, 1), CString(u"A"));
    EXPECT_EQ(grid.GetItemText(2, 2), CString(u"B"));

    grid.SetSelectedRange(1, 1, 1, 2);
    page->SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
    EXPECT_EQ(grid.GetItemText(1, 1), CString());
    EXPECT_EQ(grid.GetItemText(1, 2), CString());
    AfxSetClipboard(nullptr);
}
