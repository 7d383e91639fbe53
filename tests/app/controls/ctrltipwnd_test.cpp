// The control hint window on a template dialog that feeds it its messages as
// the pages do: delay and time limit, the hint itself holding it, disabled
// controls, screen edges, two-part texts, owner-answered texts and the focus.
#include "app/controls/ctrltipwnd.h"

#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/sysdraw.h"

#include "controls_test_env.h"

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr UINT IDD_HINTS = 61303;
constexpr UINT IDC_VALUE = 1001;
constexpr UINT IDC_LOCKED = 1002;
constexpr UINT IDC_ASKED = 1003;
constexpr UINT IDC_SILENT = 1004;

// One control for each case: a fixed text, a disabled control, a text the owner supplies and a
// text the owner is asked for but leaves empty.
const DlgItemTemplate kItems[] = {
    dlg::EditText(IDC_VALUE, 5, 5, 60, 14),
    dlg::EditText(IDC_LOCKED, 5, 25, 60, 14).Disabled(),
    dlg::EditText(IDC_ASKED, 5, 45, 60, 14),
    dlg::EditText(IDC_SILENT, 5, 65, 60, 14),
};
QF_DIALOG_TEMPLATE(kHintsDlg, {IDD_HINTS, dlg::kDialogStyle, 0, 0, 120, 90, u"Hints", kItems, std::size(kItems)});

// Plays the part of a page: it owns the hint window, relays its messages to it and answers its
// requests for text, counting them in requests.
class CHintsDlg : public CDialog {
public:
    CHintsDlg() : CDialog(IDD_HINTS) {}
    CCtrlTipWnd m_tip;
    int requests = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_tip.Create(this);
        m_tip.AddTool(GetDlgItem(IDC_VALUE), u"Number between 0 and 100");
        // The carriage return splits a text into two parts that are shown one at a time.
        m_tip.AddTool(GetDlgItem(IDC_LOCKED), u"Locked\rwhile simulating");
        // No text is stored for these two tools; the hint asks the owner through OnNotify. The
        // last argument comes back there as wParam, which tells the tools apart.
        m_tip.AddTool(GetDlgItem(IDC_ASKED), LPSTR_TEXTCALLBACK, nullptr, 7);
        m_tip.AddTool(GetDlgItem(IDC_SILENT), LPSTR_TEXTCALLBACK, nullptr, 8);
        return TRUE;
    }

public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The hint sees the message before the base class, which may consume it, for example a key
        // the dialog handles itself.
        m_tip.RelayEvent(pMsg);
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Every notification starts with the same header, so hdr can be read before the code is
        // known. The other fields belong to this type only once the code matches.
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (info->hdr.code == TTN_NEEDTEXTW && info->hdr.hwndFrom == &m_tip) {
            ++requests;
            // For the silent control the buffer is left as it came, yet the request still counts
            // as handled.
            if (info->hdr.idFrom == IDC_ASKED && wParam == 7) {
                // A long answer fills the whole buffer, without a terminator.
                for (int i = 0; i < 80; ++i)
                    info->szText[i] = static_cast<char16_t>(u'a' + i % 26);
            }
            *pResult = 0;
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
};

// Opens the dialog, active and with the focus in the first edit, for the length of one test. The
// focus is set after the wait because it needs an active window.
struct Shown {
    Shown()
    {
        EXPECT_TRUE(dlg.Create(IDD_HINTS));
        dlg.ShowWindow(SW_SHOW);
        dlg.GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget(), 30000));
        dlg.GetDlgItem(IDC_VALUE)->SetFocus();
    }
    ~Shown() { dlg.DestroyWindow(); }

    // The cursor rests on a control; the owner sees the move.
    void RestOn(UINT id)
    {
        CRect r;
        dlg.GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
        QCursor::setPos(r.CenterPoint().x, r.CenterPoint().y);
        Move();
    }
    // Hands the move straight to the dialog's message filter. The message carries no position, so
    // RestOn has to place the real cursor first.
    void Move()
    {
        MSG m{};
        m.message = WM_MOUSEMOVE;
        dlg.PreTranslateMessage(&m);
    }
    CScopedTestTimerClock clock; // the hint's timers, first so it goes last
    CHintsDlg dlg;
};
} // namespace

TEST(CtrlTipWnd, AppearsAfterHalfASecondBelowTheCursorAndGoesAfterFive)
{
    Shown s;
    s.RestOn(IDC_VALUE);
    s.clock.Advance(499);
    EXPECT_FALSE(s.dlg.m_tip.IsShowing());
    s.clock.Advance(1);
    ASSERT_TRUE(s.dlg.m_tip.IsShowing());
    EXPECT_EQ(s.dlg.m_tip.GetShownText(), CString(u"Number between 0 and 100"));
    CRect r;
    s.dlg.m_tip.GetWindowRect(&r);
    const QPoint c = QCursor::pos();
    // The hint's top-left corner is 20 pixels straight below the cursor.
    EXPECT_EQ(r.TopLeft(), CPoint(c.x(), c.y() + 20));
    EXPECT_EQ(CWnd::GetFocus(), s.dlg.GetDlgItem(IDC_VALUE)); // the focus stays
    // The time limit is 5000 milliseconds from the moment the hint appears, tested on both sides
    // of the edge.
    s.clock.Advance(4999);
    EXPECT_TRUE(s.dlg.m_tip.IsShowing());
    s.clock.Advance(1);
    EXPECT_FALSE(s.dlg.m_tip.IsShowing());
}

TEST(CtrlTipWnd, StaysWhileTheCursorRestsOnTheHint)
{
    Shown s;
    s.RestOn(IDC_VALUE);
    s.clock.Advance(500);
    ASSERT_TRUE(s.dlg.m_tip.IsShowing());
    CRect r;
    s.dlg.m_tip.GetWindowRect(&r);
    QCursor::setPos(r.CenterPoint().x, r.CenterPoint().y);
    // Twelve times the limit: the hint stays as long as the cursor is over it.
    s.clock.Advance(60000);
    EXPECT_TRUE(s.dlg.m_tip.IsShowing());
    // A key hides it.
    MSG key{};
    key.message = WM_KEYDOWN;
    s.dlg.PreTranslateMessage(&key);
    EXPECT_FALSE(s.dlg.m_tip.IsShowing());
}

TEST(CtrlTipWnd, DisabledControlsHaveHintsAndTwoPartTextsSwitchByClick)
{
    Shown s;
    s.RestOn(IDC_LOCKED);
    s.clock.Advance(500);
    ASSERT_TRUE(s.dlg.m_tip.IsShowing());
    // Each part has two blanks on the side where the text was split: after the first part and
    // before the second.
    EXPECT_EQ(s.dlg.m_tip.GetShownText(), CString(u"Locked  "));
    EXPECT_FALSE(s.dlg.m_tip.IsSecondPart());
    // The click goes to the hint window itself; a second click returns to the first part.
    s.dlg.m_tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(s.dlg.m_tip.GetShownText(), CString(u"  while simulating"));
    EXPECT_TRUE(s.dlg.m_tip.IsSecondPart());
    s.dlg.m_tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(s.dlg.m_tip.IsSecondPart());
}

TEST(CtrlTipWnd, OwnerAnswersAreReadOnlyToTheBufferEnd)
{
    Shown s;
    s.RestOn(IDC_ASKED);
    s.clock.Advance(500);
    ASSERT_TRUE(s.dlg.m_tip.IsShowing());
    EXPECT_GE(s.dlg.requests, 1);
    // The owner wrote 80 characters, but the last place is kept for the terminator, so 79 are
    // read.
    EXPECT_EQ(s.dlg.m_tip.GetShownText().GetLength(), 79);
    // A tool whose owner answers nothing shows no hint.
    MSG key{};
    // The key takes the first hint away, so the check below cannot see it still showing.
    key.message = WM_KEYDOWN;
    s.dlg.PreTranslateMessage(&key);
    s.RestOn(IDC_SILENT);
    s.clock.Advance(500);
    EXPECT_FALSE(s.dlg.m_tip.IsShowing());
}

TEST(CtrlTipWnd, HintsStayOnTheScreenAndFirstRegistrationWins)
{
    Shown s;
    CCtrlTipWnd& tip = s.dlg.m_tip;
    RECT screen{};
    AfxGetScreenRect(POINT{10, 10}, &screen);
    // The lookup takes a point in the dialog's client coordinates, hence the conversion from the
    // screen rectangle.
    CCtrlTipItem* tool = tip.ToolFromPoint([&] {
        CRect r;
        s.dlg.GetDlgItem(IDC_VALUE)->GetWindowRect(&r);
        s.dlg.ScreenToClient(&r);
        return r.CenterPoint();
    }());
    ASSERT_TRUE(tool);
    const CSize size(120, 20);
    // Starting 50 pixels from the right edge, a hint 120 wide would run 70 over, so it is moved
    // left until it ends at the edge.
    CPoint p = tip.CalcWindowPos(CPoint(screen.right - 50, 100), tool, size);
    EXPECT_EQ(p.x, screen.right - 120);
    // Five pixels above the bottom there is no room below the cursor. The hint, 20 high, then ends
    // where the control begins.
    p = tip.CalcWindowPos(CPoint(100, screen.bottom - 5), tool, size);
    CRect ctrl;
    s.dlg.GetDlgItem(IDC_VALUE)->GetWindowRect(&ctrl);
    EXPECT_EQ(p.y, ctrl.top - 20); // above the control

    // A second registration of a control is never found.
    tip.AddTool(s.dlg.GetDlgItem(IDC_VALUE), u"Second", nullptr, 9);
    // Resting on the control still brings up the text registered first, not "Second".
    s.RestOn(IDC_VALUE);
    s.clock.Advance(500);
    EXPECT_EQ(tip.GetShownText(), CString(u"Number between 0 and 100"));
    // Removing the shown tool hides it.
    tip.RemoveTool(s.dlg.GetDlgItem(IDC_VALUE), 0);
    EXPECT_FALSE(tip.IsShowing());
    EXPECT_EQ(tip.GetCurrentTool(), nullptr);
}
