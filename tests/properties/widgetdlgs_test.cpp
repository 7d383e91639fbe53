// The Bar Graph Setting and Scale time setting dialogs of message-text
// widgets, driven by control ids: the block and value lists, the kinds'
// variants, the checks at OK, and the widget left alone until the caller
// takes the results.
#include "document/names.h"
#include "lcd/widget.h"
#include "properties/widgetdlgs.h"
#include "resources/msgtext_ids.h"
#include "page_harness.h"

#include <gtest/gtest.h>

namespace {

class WidgetDlgTest : public PageHarness {
protected:
    // An AND (no value), an up/down counter and a Max/Min (three graph values).
    std::vector<HarnessBlock> Program() const override { return {{300, 100, 100}, {800, 200, 100}, {821, 300, 100}}; }
    void SetUp() override
    {
        PageHarness::SetUp();
        BuildParameterNames();
        counter = FirstOfType(800);
        maxmin = FirstOfType(821);
        ASSERT_TRUE(counter && maxmin);
        widget = std::make_unique<CWidget>(0, 0, 100, 36, 0x808080);
        widget->m_nRow = 1;
        widget->m_nCol = 1;
        widget->m_nWidth = 4;
        widget->m_pBlock = maxmin;
        widget->m_nBlockNumber = maxmin->m_nNumber;
        widget->m_nItem = 96;
        widget->m_nValueIndex = 1;
        widget->m_nMin = 10;
        widget->m_nMax = 500;
    }
    template <class Dlg>
    INT_PTR Run(Dlg& dlg, std::function<void(CDialog&)> script)
    {
        CScopedModalHook hook([&](CWnd* wnd) { script(*dynamic_cast<CDialog*>(wnd)); });
        return dlg.DoModal();
    }
    static std::vector<CString> Entries(CWnd* dlg, UINT id)
    {
        std::vector<CString> out;
        for (int i = 0; i < List(dlg, id)->GetCount(); ++i)
            out.push_back(Entry(dlg, id, i));
        return out;
    }
    CString Named(const CBlockObj* b) const
    {
        return CString::Formatted(u"B%04d%s", b->m_nNumber - 9000, GetDocumentShell().GetBlockTitle(b->m_nType).GetString());
    }
    void SetupBar(CBarGraphDlg& dlg, int kind)
    {
        dlg.m_pWidget = widget.get();
        dlg.m_nKind = kind;
        dlg.m_nValueIndex = widget->m_nValueIndex;
        dlg.m_nMin = widget->m_nMin;
        dlg.m_nMax = widget->m_nMax;
        dlg.m_nWidth = widget->m_nWidth;
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> out;
        for (const auto& b : m_boxes.Boxes())
            out.push_back(b.text);
        return out;
    }
    CBlockObj* counter = nullptr;
    CBlockObj* maxmin = nullptr;
    std::unique_ptr<CWidget> widget;
};

} // namespace

TEST_F(WidgetDlgTest, BarGraphListsValueBlocksAndTheChosenKindsValues)
{
    CBarGraphDlg dlg(nullptr, m_pDoc);
    SetupBar(dlg, WK_BARGRAPH);
    ASSERT_EQ(Run(dlg, [&](CDialog& d) {
                  EXPECT_EQ(Entries(&d, IDC_WIDGET_BLOCK), (std::vector<CString>{Named(counter), Named(maxmin)}));
                  EXPECT_EQ(List(&d, IDC_WIDGET_BLOCK)->GetCurSel(), 1);
                  EXPECT_EQ(Entries(&d, IDC_WIDGET_VALUE),
                            (std::vector<CString>{g_ParameterNames[89], g_ParameterNames[96], g_ParameterNames[97]}));
                  EXPECT_EQ(List(&d, IDC_WIDGET_VALUE)->GetCurSel(), 1);
                  EXPECT_EQ(Text(&d, IDC_BAR_MIN), u"10");
                  EXPECT_EQ(Text(&d, IDC_BAR_WIDTH), u"4");
                  EXPECT_TRUE(ClippedTexts(&d).empty());
                  // Another block: its values, the first chosen.
                  Choose(&d, IDC_WIDGET_BLOCK, 0);
                  EXPECT_EQ(Entries(&d, IDC_WIDGET_VALUE), (std::vector<CString>{g_ParameterNames[16]}));
                  EXPECT_EQ(List(&d, IDC_WIDGET_VALUE)->GetCurSel(), 0);
                  SetText(&d, IDC_BAR_WIDTH, u"13");
                  d.SendMessage(WM_COMMAND, IDOK, 0);
                  SetText(&d, IDC_BAR_WIDTH, u"12");
                  SetText(&d, IDC_BAR_MIN, u"100");
                  SetText(&d, IDC_BAR_MAX, u"100");
                  d.SendMessage(WM_COMMAND, IDOK, 0);
                  SetText(&d, IDC_BAR_MIN, u"-40000");
                  Notify(&d, IDC_BAR_MIN, EN_KILLFOCUS);
                  EXPECT_EQ(Text(&d, IDC_BAR_MIN), u"-32768");
                  d.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              IDOK);
    EXPECT_EQ(Boxes(), (std::vector<CString>{u"Please enter an integer between 2 and 12.",
                                             u"The MaxValue must be larger than the MinValue."}));
    EXPECT_EQ(dlg.m_nBlockNumber, counter->m_nNumber);
    EXPECT_EQ(dlg.m_pBlock, counter);
    EXPECT_EQ(dlg.m_nItem, 16);
    EXPECT_EQ(dlg.m_nValueIndex, 0);
    EXPECT_EQ(dlg.m_nMin, -32768);
    EXPECT_EQ(dlg.m_nWidth, 12);
    // The widget is the caller's to change.
    EXPECT_EQ(widget->m_pBlock, maxmin);
    EXPECT_EQ(widget->m_nItem, 96);
    dlg.StoreInto(widget.get());
    EXPECT_EQ(widget->m_pBlock, counter);
    EXPECT_EQ(widget->m_nBlockNumber, counter->m_nNumber);
    EXPECT_EQ(widget->m_nItem, 16);
    EXPECT_EQ(widget->m_nValueIndex, 0);
}

TEST_F(WidgetDlgTest, ScopeAndPointerVariants)
{
    m_pDoc->m_MsgTextSettings[MTS_SCOPE_TIME] = 25;
    CBarGraphDlg scope(nullptr, m_pDoc);
    SetupBar(scope, WK_SCOPE);
    Run(scope, [&](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, u"Scope setting");
        EXPECT_EQ(Text(&d, IDC_BAR_WIDTH_LABEL), u"Time:");
        EXPECT_EQ(Text(&d, IDC_BAR_WIDTH), u"25");
        EXPECT_FALSE(Item(&d, IDC_BAR_WIDTH)->IsWindowEnabled());
        EXPECT_TRUE(Item(&d, IDC_BAR_UNIT)->IsWindowVisible());
        EXPECT_FALSE(Item(&d, IDC_BAR_WIDTH_SPIN)->IsWindowVisible());
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CBarGraphDlg pointer(nullptr, m_pDoc);
    SetupBar(pointer, WK_POINTER);
    Run(pointer, [&](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, u"Pointer setting");
        for (UINT id : {IDC_BAR_GROUP, IDC_BAR_WIDTH_LABEL, IDC_BAR_WIDTH, IDC_BAR_WIDTH_SPIN, IDC_BAR_UNIT})
            EXPECT_FALSE(Item(&d, id)->IsWindowVisible()) << id;
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no width is checked for a pointer";
}

TEST_F(WidgetDlgTest, AStoredRangeOfNothingOpensAndIsCheckedAtOk)
{
    widget->m_nMin = 300;
    widget->m_nMax = 300;
    CBarGraphDlg dlg(nullptr, m_pDoc);
    SetupBar(dlg, WK_BARGRAPH);
    bool ran = false;
    EXPECT_EQ(Run(dlg, [&](CDialog& d) {
                  ran = true;
                  EXPECT_TRUE(m_boxes.Boxes().empty());
                  EXPECT_EQ(Text(&d, IDC_BAR_MAX), u"300");
                  d.SendMessage(WM_COMMAND, IDOK, 0);
                  EXPECT_EQ(Boxes(), (std::vector<CString>{u"The MaxValue must be larger than the MinValue."}));
                  d.SendMessage(WM_COMMAND, IDCANCEL, 0);
              }),
              IDCANCEL);
    EXPECT_TRUE(ran);
    EXPECT_EQ(widget->m_nMin, 300);
}

TEST_F(WidgetDlgTest, ScaleTimeChoosesBlockValueAndTimeBase)
{
    CScaleTimeDlg dlg(nullptr, m_pDoc);
    dlg.m_pWidget = widget.get();
    dlg.m_nValueIndex = 2;
    dlg.m_nTimeBase = 1;
    ASSERT_EQ(Run(dlg, [&](CDialog& d) {
                  CString title;
                  d.GetWindowText(title);
                  EXPECT_EQ(title, u"Scale time setting");
                  EXPECT_EQ(List(&d, IDC_WIDGET_BLOCK)->GetCurSel(), 1);
                  EXPECT_EQ(List(&d, IDC_WIDGET_VALUE)->GetCurSel(), 2);
                  EXPECT_EQ(Entries(&d, IDC_SCALETIME_BASE),
                            (std::vector<CString>{u"Hours", u"Minutes", u"Seconds", u"10 Milliseconds"}));
                  EXPECT_EQ(List(&d, IDC_SCALETIME_BASE)->GetCurSel(), 1);
                  Choose(&d, IDC_WIDGET_VALUE, 0);
                  Choose(&d, IDC_SCALETIME_BASE, 3);
                  d.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nBlockNumber, maxmin->m_nNumber);
    EXPECT_EQ(dlg.m_nItem, 89);
    EXPECT_EQ(dlg.m_nValueIndex, 0);
    EXPECT_EQ(dlg.m_nTimeBase, 3);
    EXPECT_EQ(widget->m_nItem, 96) << "Cancel or OK: the dialog leaves the widget alone";
}

TEST_F(WidgetDlgTest, NoBlockChosenIsRefused)
{
    CScaleTimeDlg dlg(nullptr, m_pDoc);
    ASSERT_EQ(Run(dlg, [&](CDialog& d) {
                  EXPECT_EQ(List(&d, IDC_WIDGET_BLOCK)->GetCurSel(), -1);
                  EXPECT_EQ(List(&d, IDC_WIDGET_VALUE)->GetCount(), 0);
                  d.SendMessage(WM_COMMAND, IDOK, 0);
                  EXPECT_EQ(Boxes(), (std::vector<CString>{u"Select the function block."}));
                  d.SendMessage(WM_COMMAND, IDCANCEL, 0);
              }),
              IDCANCEL);
    // A block without graph values: no item and no value index.
    CBarGraphDlg bar(nullptr, m_pDoc);
    widget->m_pBlock = nullptr;
    SetupBar(bar, WK_BARGRAPH);
    bar.m_nValueIndex = -1;
    auto* weekly = new CBlockObj(410, 3);
    weekly->m_byFlags = 0x1F;
    weekly->m_nNumber = 9050;
    m_pDoc->m_blockList.AddTail(weekly);
    ASSERT_EQ(Run(bar, [&](CDialog& d) {
                  Choose(&d, IDC_WIDGET_BLOCK, List(&d, IDC_WIDGET_BLOCK)->GetCount() - 1);
                  EXPECT_EQ(List(&d, IDC_WIDGET_VALUE)->GetCount(), 0);
                  d.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              IDOK);
    EXPECT_EQ(bar.m_pBlock, weekly);
    EXPECT_EQ(bar.m_nItem, -1);
    EXPECT_EQ(bar.m_nValueIndex, -1);
}
