// File > Message Text Settings on the real main frame: the dialog driven by
// control ids, the character-set change that empties the texts' cells of the
// old set, refused values, the ticker fields and the scope colour.
#include "support/clipped_texts.h"
#include "app/msgtxtsettingdlg.h"

#include "blocks/kinds/msgtext.h"
#include "document/zoreldoc.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/app_ids.h"
#include "resources/msgtext_ids.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace {

// Drives the Message Text Settings dialog through window messages, as a user's clicks and typing
// would, and checks what ends up in the document. SetUp builds a program with two message texts;
// each test then passes a script to Open, which runs it inside the modal dialog and returns once
// the dialog has closed. The message boxes the dialog raises are answered from m_sink's queue, in
// order, so a test queues its answers before calling Open. Scripts must finish by sending IDOK or
// IDCANCEL, or the modal dialog would have nothing to end it.
class MsgTxtSettingTest : public AppTest {
protected:
    // A new newer-series program with two message texts holding ASCII and
    // Chinese cells in both sets.
    void SetUp() override
    {
        AppTest::SetUp();
        BeforeStart();
        ASSERT_TRUE(Start());
        g_wCurrentMachineType = 0x5388;
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
        CView* view = Frame()->GetActiveDiagramView();
        // Skipping here returns from SetUp with doc still null, and the test body is then not run.
        if (!view)
            GTEST_SKIP() << "the diagram editor is not linked in";
        doc = dynamic_cast<CZorelDoc*>(view->GetDocument());
        ASSERT_NE(doc, nullptr);
        // Each text gets the same three cells in both sets: "A" is ASCII, the Chinese character
        // and the degree sign are not. A test can thus tell emptied cells from kept ones, and the
        // changed set from the untouched one.
        for (int i = 0; i < 2; ++i) {
            auto* t = new CBlockMSGTEXT(810);
            t->m_size = CSize(40, 40);
            ASSERT_TRUE(doc->AddBlock(t));
            for (int set = 0; set < 2; ++set) {
                t->GetTextCell(set, 0, 0) = u"A";
                t->GetTextCell(set, 1, 5) = u"\u4e2d";
                t->GetTextCell(set, 3, 23) = u"\u00b0";
            }
            texts.push_back(t);
        }
        // Gives the tests a clean starting point, so a later IsModified() reports only what the
        // dialog did.
        doc->SetModifiedFlag(FALSE);
    }
    // Hook for derived fixtures, called after the base SetUp but before Start(), for anything that
    // must be in place when the program starts.
    virtual void BeforeStart() {}
    // Opens the dialog with the command and runs the script in it; the number of dialogs opened.
    int Open(std::function<void(CDialog&)> script)
    {
        // Counts dialogs seen by the hook, not message boxes: a run that raises three boxes still
        // returns 1. The count goes up before the script runs, so a script that stops early at a
        // failed ASSERT is counted too.
        int opened = 0;
        CScopedModalHook hook([&](CWnd* wnd) {
            auto* dlg = dynamic_cast<CDialog*>(wnd);
            ASSERT_NE(dlg, nullptr);
            ++opened;
            script(*dlg);
        });
        Frame()->SendMessage(WM_COMMAND, ID_FILE_MESSAGE_TEXT_SETTINGS);
        return opened;
    }
    // SetCurSel sends no CBN_SELCHANGE of its own, so the notification is sent by hand to make the
    // dialog react to the new choice.
    static void Choose(CDialog& dlg, UINT id, int index)
    {
        auto* list = dynamic_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(id)));
        list->SetFocus();
        list->SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    }
    static CString Text(CDialog& dlg, UINT id)
    {
        CString t;
        dlg.GetDlgItemText(static_cast<int>(id), t);
        return t;
    }
    // SendMessage is synchronous, so the dialog has handled EN_UPDATE on return and dependent
    // fields can be read at once.
    static void Type(CDialog& dlg, UINT id, const CString& text)
    {
        dlg.SetDlgItemText(static_cast<int>(id), text);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_UPDATE),
                        reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
    }
    // All indexes count from 0: set 1 here is the dialog's character set 2.
    CString Cell(int text, int set, int line, int cell) const { return texts[text]->GetTextCell(set, line, cell); }

    CZorelDoc* doc = nullptr;
    std::vector<CBlockMSGTEXT*> texts;
};

} // namespace

// The cells of both texts and the setting itself must change together as a single undo step, hence
// level + 1 and not one level for each text.
TEST_F(MsgTxtSettingTest, ChangingSet2EmptiesItsNonAsciiCellsInEveryTextAfterYes)
{
    const int level = doc->m_UndoManager.GetLevel();
    m_sink.QueueAnswer(IDYES);
    ASSERT_EQ(Open([&](CDialog& dlg) {
                  EXPECT_EQ(Text(dlg, IDC_MTS_CS2_TEXT), u"SC:Simplified Chinese, English");
                  Choose(dlg, IDC_MTS_CHARSET2, 2);
                  EXPECT_EQ(Text(dlg, IDC_MTS_CS2_TEXT), u"Others:English, Spanish,...");
                  dlg.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              1);
    ASSERT_EQ(m_sink.Boxes().size(), 1u);
    EXPECT_EQ(m_sink.Boxes()[0].text, u"Some message contents will be removed.\nDo you want to continue?");
    EXPECT_EQ(doc->m_MsgTextSettings[MTS_CHARSET_2], 2);
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(Cell(t, 1, 0, 0), u"A");
        EXPECT_EQ(Cell(t, 1, 1, 5), u"");
        EXPECT_EQ(Cell(t, 1, 3, 23), u"");
        EXPECT_EQ(Cell(t, 0, 1, 5), u"\u4e2d") << "set 1 stays";
        EXPECT_EQ(Cell(t, 0, 3, 23), u"\u00b0");
    }
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_UndoManager.GetLevel(), level + 1);
}

TEST_F(MsgTxtSettingTest, NoOrARefusedValueThenCancelLeavesTheProgramAsItWas)
{
    // The stored bytes serve as a snapshot of the whole program, compared again after Cancel.
    const std::vector<BYTE> before = doc->StoreProgram();
    // The first OK takes No and the second takes Yes. The third box is the refusal of 250, which
    // comes after the Yes; that is why the cell is checked while the dialog is still open.
    m_sink.QueueAnswer(IDNO);
    m_sink.QueueAnswer(IDYES);
    ASSERT_EQ(Open([&](CDialog& dlg) {
                  Choose(dlg, IDC_MTS_CHARSET1, 1);
                  dlg.SendMessage(WM_COMMAND, IDOK, 0); // No: the dialog stays
                  EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
                  Type(dlg, IDC_MTS_CHAR_TIME, u"250");
                  EXPECT_EQ(Text(dlg, IDC_MTS_LINE_TIME), u"2000");
                  dlg.SendMessage(WM_COMMAND, IDOK, 0); // Yes, then the value is refused
                  EXPECT_EQ(Cell(0, 0, 1, 5), u"\u4e2d") << "nothing emptied before the values are accepted";
                  dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
              }),
              1);
    ASSERT_EQ(m_sink.Boxes().size(), 3u);
    EXPECT_EQ(m_sink.Boxes()[2].text, u"Please enter an integer number between 100 and 1000 with an interval of 100.");
    EXPECT_EQ(doc->StoreProgram(), before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MsgTxtSettingTest, TickerFieldsFollowTheCharacterTime)
{
    m_sink.Clear();
    // The line time is ten times the character time, rounded down to a whole 1000 and at least
    // 1000: 250 gives 2500, so 2000; 5 gives 50, so 1000; 9999 gives 99990, so 99000.
    ASSERT_EQ(Open([&](CDialog& dlg) {
                  const struct {
                      const char16_t* typed;
                      const char16_t* line;
                  } typed[] = {{u"250", u"2000"}, {u"5", u"1000"}, {u"10000", u"100000"}, {u"9999", u"99000"}};
                  for (const auto& t : typed) {
                      Type(dlg, IDC_MTS_CHAR_TIME, t.typed);
                      EXPECT_EQ(Text(dlg, IDC_MTS_LINE_TIME), t.line) << CString(t.typed).ToUtf8();
                  }
                  auto* spin = dynamic_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_MTS_CHAR_TIME_SPIN));
                  // A step goes to the next multiple of 100 instead of adding 100: 350 up gives
                  // 400, not 450. At 10000 a step up changes nothing.
                  const struct {
                      const char16_t* at;
                      int step;
                      const char16_t* after;
                  } clicks[] = {{u"300", 1, u"400"}, {u"350", 1, u"400"}, {u"300", -1, u"200"}, {u"10000", 1, u"10000"}};
                  for (const auto& c : clicks) {
                      dlg.SetDlgItemText(IDC_MTS_CHAR_TIME, c.at);
                      spin->Step(c.step);
                      EXPECT_EQ(Text(dlg, IDC_MTS_CHAR_TIME), c.after) << CString(c.at).ToUtf8() << " " << c.step;
                  }
                  // A set changed and changed back asks nothing; 5 is out of range.
                  Choose(dlg, IDC_MTS_CHARSET2, 1);
                  Choose(dlg, IDC_MTS_CHARSET2, 0);
                  dlg.SetDlgItemText(IDC_MTS_CHAR_TIME, u"5");
                  dlg.SendMessage(WM_COMMAND, IDOK, 0);
                  // The only box is the range message, which shows that no question about removed
                  // contents came first. The dialog stays open after it, so the same script can
                  // enter 700 and press OK again.
                  ASSERT_EQ(m_sink.Boxes().size(), 1u);
                  EXPECT_EQ(m_sink.Boxes()[0].text, u"Please enter an integer between 100 and 10000.");
                  dlg.SetDlgItemText(IDC_MTS_CHAR_TIME, u"700");
                  dlg.SetDlgItemText(IDC_MTS_SCOPE_TIME, u"12");
                  dlg.SendMessage(WM_COMMAND, IDOK, 0);
              }),
              1);
    EXPECT_EQ(doc->m_MsgTextSettings[MTS_CHAR_TICKER_MS], 700);
    EXPECT_EQ(doc->m_MsgTextSettings[MTS_LINE_TICKER_MS], 7000);
    EXPECT_EQ(doc->m_MsgTextSettings[MTS_SCOPE_TIME], 12);
    EXPECT_EQ(Cell(1, 1, 1, 5), u"\u4e2d");
}

TEST_F(MsgTxtSettingTest, ScopeColourIsStoredAtOnceEvenWhenTheDialogIsCancelled)
{
    // The count proves the colour dialog really opened; without it, the expectation inside the
    // hook could be passed by never running.
    int colours = 0;
    CScopedCommonDialogHook colour([&](CCommonDialog* d) -> INT_PTR {
        auto* c = dynamic_cast<CColorDialog*>(d);
        if (!c)
            return IDCANCEL;
        ++colours;
        EXPECT_EQ(c->GetColor(), RGB(255, 255, 255));
        // Three different components, so a swap of red and blue would show in the stored value.
        c->SetCurrentColor(RGB(10, 200, 30));
        return IDOK;
    });
    ASSERT_EQ(Open([&](CDialog& dlg) {
                  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MTS_COLOR, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_MTS_COLOR)->GetSafeHwnd()));
                  dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
              }),
              1);
    EXPECT_EQ(colours, 1);
    EXPECT_EQ(static_cast<COLORREF>(doc->m_nFlag6Value), RGB(10, 200, 30));
    EXPECT_TRUE(doc->IsModified());
}

namespace {
class MsgTxtSettingChineseTest : public MsgTxtSettingTest {
protected:
    // The language has to be in the settings before Start(), and the test first asserts that it
    // took effect.
    void BeforeStart() override { PutSettings(Utf16(u"language=zh_CN\n")); }
};

// The visible texts of a window that do not fit their controls.
} // namespace

TEST_F(MsgTxtSettingChineseTest, ChineseCaptionAndTextsFitTheirControls)
{
    ASSERT_EQ(g_nLanguage, 1);
    ASSERT_EQ(Open([&](CDialog& dlg) {
                  CString caption;
                  dlg.GetWindowText(caption);
                  EXPECT_EQ(caption, *g_ChineseTextMap.Find(static_cast<WORD>(ID_FILE_MESSAGE_TEXT_SETTINGS)));
                  EXPECT_EQ(Text(dlg, IDC_MTS_CHARSET1_LABEL), *g_ChineseTextMap.Find(1465));
                  // Control id 1177 is the LCD page's logo time label there.
                  EXPECT_EQ(Text(dlg, IDC_MTS_TICKER_GROUP), u"Ticker Timer Setting");
                  EXPECT_EQ(Text(dlg, IDC_MTS_DEFAULT2), Text(dlg, IDC_MTS_DEFAULT1));
                  EXPECT_EQ(Text(dlg, IDC_MTS_CS1_TEXT), u"SC:简体中文, 英文");
                  EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>{});
                  QCoreApplication::processEvents();
                  // The picture is saved only when the environment variable is set; the checks do
                  // not depend on it.
                  if (const char* shot = std::getenv("QF_SCREENSHOT_DIR"))
                      dlg.GetWidget()->grab().save(QString::fromUtf8(shot) + QStringLiteral("/msgtxtsetting-zh.png"));
                  dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
              }),
              1);
}

TEST_F(MsgTxtSettingTest, WithoutADiagramViewTheCommandIsEnabledAndDoesNothing)
{
    m_app->CloseAllDocuments(TRUE);
    QCoreApplication::processEvents();
    ASSERT_EQ(Frame()->GetActiveDiagramView(), nullptr);
    CCmdUI ui;
    ui.m_nID = ID_FILE_MESSAGE_TEXT_SETTINGS;
    ui.DoUpdate(Frame(), TRUE);
    EXPECT_TRUE(ui.m_bEnabled);
    // The script cancels a dialog that opens against expectation, so the failure shows as a count
    // of 1 and the test does not hang.
    EXPECT_EQ(Open([](CDialog& dlg) { dlg.SendMessage(WM_COMMAND, IDCANCEL, 0); }), 0);
}
