// The message-text display pages beside a running program: the texts and
// widgets of each page, the live redraw, the look, the two character sets,
// and the in-place parameter editor opened by a double click on a value.
#include "properties/sheet_harness.h"

#include "editcommands.h"

#include "blocks/kinds/msgtext.h"
#include "lcd/gridctrl_param.h"
#include "lcd/pages/msgtxtdisplay.h"
#include "lcd/pages/msgtxtparamdlg.h"
#include "lcd/paramedit.h"
#include "lcd/widget.h"
#include "resources/msgtextdisplay_ids.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace {

class DisplayPageTest : public SheetHarness {
protected:
    std::vector<HarnessBlock> Program() const override { return {{810, 300, 100}, {400, 100, 100}}; }
    void SetUp() override
    {
        SheetHarness::SetUp();
        g_bFirstMsgTextsSheet = TRUE;
        for (CObject* o : m_pDoc->m_blockList) {
            if (auto* t = dynamic_cast<CBlockMSGTEXT*>(o))
                m_text = t;
            else if (static_cast<CBlockObj*>(o)->m_nType == 400)
                m_delay = static_cast<CBlockObj*>(o);
        }
        ASSERT_TRUE(m_text && m_delay);
        m_text->Par2Count() = 4;
        m_text->Cell(0, 1, 1) = u"T";
        m_text->Cell(0, 2, 3) = u"温";
        m_text->Cell(1, 1, 1) = u"S";
        // The delay's time on line 1 of set 1, a copy of it on line 1 of set 2.
        for (int set = 0; set < 2; ++set) {
            auto* w = new CWidget;
            w->m_nRow = 1, w->m_nCol = 5, w->m_nWidth = 8, w->m_nItem = 4, w->m_nKind = 1;
            w->m_pBlock = m_delay, w->m_nBlockNumber = m_delay->m_nNumber;
            m_text->GetWidgetVector(set * 4).Add(w);
        }
        m_delay->m_nPar[7] = 3, m_delay->m_nPar[6] = 0, m_delay->m_nPar[8] = 1;
        m_pDoc->SetModifiedFlag(FALSE);
        Simulate(TRUE);
        m_text->m_nPinValue[0] = 1;
        m_text->Q() = 1;
        m_text->m_bEnableChanged = 1;
        m_stored = SavedBytes();
        for (int paint = 0; paint < 3; ++paint) {
            m_pView->RefreshMessageTextsSheet();
            QApplication::processEvents();
        }
        TakePage();
    }
    // The page the sheet shows now.
    void TakePage()
    {
        auto* sheet = Sheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->m_displayPages.size(), 1U);
        m_page = dynamic_cast<CMsgTxtDisplay*>(sheet->m_displayPages[0]);
        ASSERT_NE(m_page, nullptr);
        ASSERT_NE(m_page->m_Grid.GetSafeHwnd(), nullptr);
    }
    CAllDisplayMsgTxts* Sheet() { return dynamic_cast<CAllDisplayMsgTxts*>(m_pView->m_pMsgTextsSheet); }
    // The sheet closed and shown afresh, its page first shown now.
    void Reshow()
    {
        m_pView->ReopenMessageTextsSheet();
        QApplication::processEvents();
        TakePage();
    }
    CGridCtrl& Grid() { return m_page->m_Grid; }
    CMsgTxtParamDlg* Editor() { return dynamic_cast<CMsgTxtParamDlg*>(Grid().m_pParamEditor); }
    // A double click on the first widget of line 1.
    void DoubleClickValue()
    {
        ASSERT_FALSE(Grid().m_LineWidgets[0].IsEmpty());
        Grid().m_pCurWidget = Grid().m_LineWidgets[0].GetHead();
        Grid().m_bDisplayMode = TRUE;
        m_page->OnDisplayModeDblClk(&Grid());
    }
    void Key(CWnd* wnd, UINT key)
    {
        MSG msg{};
        msg.hwnd = wnd->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        AfxPreTranslateMessage(&msg);
    }
    void Click(UINT id) { m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    QImage Picture()
    {
        QWidget* w = Grid().GetWidget();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    CBlockMSGTEXT* m_text = nullptr;
    CBlockObj* m_delay = nullptr;
    CMsgTxtDisplay* m_page = nullptr;
    std::vector<BYTE> m_stored; // the program before the sheet showed
};

TEST_F(DisplayPageTest, ThePageShowsTheTextsWidgetsAndLiveValues)
{
    EXPECT_EQ(Grid().GetColumnCount(), 25);
    EXPECT_EQ(Grid().GetItemText(1, 1), CString(u"T"));
    EXPECT_TRUE(Grid().GetItemState(2, 3) & CELL_WIDE_FIRST);
    EXPECT_TRUE(Grid().GetItemState(2, 4) & CELL_WIDE_SECOND);
    EXPECT_TRUE(Grid().m_bDisplayMode);
    EXPECT_EQ(Grid().GetGridOwner(), static_cast<IGridOwner*>(m_page));
    EXPECT_EQ(m_page->GetGridView(), static_cast<IBlockView*>(m_pView));
    EXPECT_EQ(g_nMsgTextDisplayLook, 0);
    ASSERT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(Grid().m_CharSetWidgets[1][0].GetCount(), 1);
    // The copies are the page's own, fitted to their cells: the block keeps its widgets and bytes.
    EXPECT_NE(static_cast<CObject*>(Grid().m_LineWidgets[0].GetHead()), m_text->GetWidgetVector(0)[0]);
    CCellRange cells(1, 5, 1, 12);
    CRect fitted;
    ASSERT_TRUE(Grid().GetCellRangeRect(&cells, &fitted));
    EXPECT_EQ(Grid().m_LineWidgets[0].GetHead()->m_rect, fitted);
    EXPECT_EQ(Grid().m_CharSetWidgets[1][0].GetHead()->m_rect, fitted);
    EXPECT_EQ(static_cast<CWidget*>(m_text->GetWidgetVector(0)[0])->m_rect, CRect());
    EXPECT_EQ(SavedBytes(), m_stored);
    EXPECT_FALSE(m_pDoc->IsModified());

    // The timer redraws what the running block holds now.
    const QImage before = Picture();
    m_delay->m_nPar[7] = 45;
    m_delay->m_nDisplayState = -2;
    m_page->OnTimer(MSGTXT_DISPLAY_TIMER);
    QApplication::processEvents();
    EXPECT_NE(Picture(), before);
}

TEST_F(DisplayPageTest, APageFirstShownWhileAnotherProgramIsActiveShowsItsOwn)
{
    CZorelDoc other;
    other.OnNewDocument();
    other.m_Machine.MachineType = 0x5388;
    CZorelView* otherView = SaveAndOpen(other, m_folder.FilePath(u"other.qfb"));
    ASSERT_NE(otherView, nullptr);
    Reshow();
    ASSERT_EQ(GetActiveBlockView(), static_cast<IBlockView*>(otherView));
    EXPECT_EQ(m_page->GetGridView(), static_cast<IBlockView*>(m_pView));
    EXPECT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(Grid().m_CharSetWidgets[1][0].GetCount(), 1);
}

TEST_F(DisplayPageTest, TheOlderPageShowsTwelveColumnsOfOneSetWithoutPairs)
{
    m_pDoc->m_Machine.MachineType = 0x4188;
    m_text->Cell(0, 1, 12) = u"E";
    Reshow();
    EXPECT_EQ(dynamic_cast<CMsgTxtDisplay_New*>(m_page), nullptr);
    EXPECT_EQ(Grid().GetColumnCount(), 13);
    EXPECT_EQ(Grid().GetItemText(1, 12), CString(u"E"));
    EXPECT_EQ(Grid().GetItemText(2, 3), CString(u"温"));
    EXPECT_FALSE(Grid().GetItemState(2, 3) & CELL_WIDE_FIRST);
    EXPECT_FALSE(Grid().GetItemState(2, 4) & CELL_WIDE_SECOND);
    EXPECT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_TRUE(Grid().m_CharSetWidgets[1][0].IsEmpty());
}

TEST_F(DisplayPageTest, TheEditorFollowsTheSheetAndANotificationClosesIt)
{
    CAllDisplayMsgTxts* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    auto widgetAt = [&] {
        CRect r = Grid().m_LineWidgets[0].GetHead()->m_rect;
        Grid().ClientToScreen(&r);
        return r.TopLeft();
    };
    auto editorAt = [&] {
        CRect r;
        Editor()->GetWindowRect(&r);
        return r.TopLeft();
    };
    const CPoint before = widgetAt();
    EXPECT_EQ(editorAt(), before);
    CRect frame;
    sheet->GetWindowRect(&frame);
    sheet->SetWindowPos(nullptr, frame.left + 40, frame.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    QApplication::processEvents();
    ASSERT_EQ(widgetAt(), before + CPoint(40, 30));
    EXPECT_EQ(editorAt(), widgetAt());

    // Any notification to the sheet closes the editor without writing.
    Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"9");
    NMHDR hdr{};
    hdr.code = TCN_SELCHANGING;
    sheet->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 3);
}

TEST_F(DisplayPageTest, EnterStoresTheTimeEscapeAndAReferenceDoNot)
{
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    CWnd* edit = Editor()->GetDlgItem(PED_EDIT_A);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(u"7");
    Key(edit, VK_ESCAPE);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 3);
    EXPECT_FALSE(m_pDoc->IsModified());

    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"5");
    static_cast<CComboBox*>(Editor()->GetDlgItem(PED_COMBO))->SetCurSel(2); // "s"
    Key(Editor()->GetDlgItem(PED_EDIT_A), VK_RETURN);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 5);
    EXPECT_EQ(m_delay->m_nPar[8], 2);
    EXPECT_EQ(m_delay->m_nDisplayState, -2);
    // Closing after the run asks to save what the editor wrote.
    EXPECT_TRUE(m_pDoc->IsModified());

    // A refused entry says why and keeps the value.
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    Editor()->GetDlgItem(PED_EDIT_B)->SetWindowText(u"60");
    static_cast<CComboBox*>(Editor()->GetDlgItem(PED_COMBO))->SetCurSel(1);
    Key(Editor()->GetDlgItem(PED_EDIT_A), VK_RETURN);
    ASSERT_FALSE(m_boxes.Boxes().empty());
    EXPECT_EQ(m_boxes.Boxes().back().text, CString(u"Please enter an integer between 0 and 59"));
    EXPECT_EQ(m_delay->m_nPar[8], 2);

    // A time taken from another block opens nothing.
    m_delay->RefInUse(0) = 1;
    DoubleClickValue();
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
}

TEST_F(DisplayPageTest, DetailsAndTheSetSwitchCloseTheEditorFirst)
{
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    Click(IDC_MTD_DETAILS);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(g_nMsgTextDisplayLook, 0);
    Click(IDC_MTD_DETAILS);
    EXPECT_EQ(g_nMsgTextDisplayLook, 1);

    // The switch deletes the shown widgets: the editor goes first, writing nothing.
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    Editor()->GetDlgItem(PED_EDIT_A)->SetWindowText(u"9");
    Grid().m_LineWidgets[0].GetHead()->m_Samples = {1.0, 2.0};
    m_page->ShowCharSet(1);
    EXPECT_EQ(Grid().m_pParamEditor, nullptr);
    EXPECT_EQ(m_delay->m_nPar[7], 3);
    EXPECT_EQ(Grid().GetItemText(1, 1), CString(u"S"));
    EXPECT_FALSE(Grid().GetItemState(2, 3) & CELL_WIDE_FIRST);
    // Back again: the set-1 widget keeps what it had drawn.
    m_page->ShowCharSet(0);
    ASSERT_EQ(Grid().m_LineWidgets[0].GetCount(), 1);
    EXPECT_EQ(Grid().m_LineWidgets[0].GetHead()->m_Samples.size(), 2U);
    EXPECT_EQ(Grid().GetItemText(1, 1), CString(u"T"));
}

TEST_F(DisplayPageTest, CopyCutAndPasteGoToTheGrid) { CheckEditCommandsReachTheGrid(m_page, Grid()); }

// Each spin takes its own cell beside its edit, so the value stays in sight.
TEST_F(DisplayPageTest, TheEditorsEditsAndSpinsSitSideBySide)
{
    DoubleClickValue();
    ASSERT_NE(Editor(), nullptr);
    for (auto [edit, spin] : {std::pair{PED_EDIT_A, PED_SPIN_A}, std::pair{PED_EDIT_B, PED_SPIN_B}}) {
        CRect e, s;
        Editor()->GetDlgItem(edit)->GetWindowRect(&e);
        Editor()->GetDlgItem(spin)->GetWindowRect(&s);
        EXPECT_GT(e.Width(), s.Width() / 2) << edit;
        EXPECT_LE(e.right, s.left) << edit;
    }
}

} // namespace
