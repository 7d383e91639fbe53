// The balloon tip: its delay, what hides it, where its tail points and its
// shape, checked against the documented geometry.
#include "app/controls/balloontip.h"

#include "platform/ui/app.h"
#include "platform/ui/resource.h"

#include "controls_test_env.h"

#include <QCursor>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A window to own the balloon, on a test clock that moves when Advance is called, so no test waits
// in real time. Tests declare it before the tip so that the tip is destroyed first.
struct Owner {
    CScopedTestTimerClock clock; // the balloon's timers, first so it goes last
    Owner()
    {
        wnd.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr);
        wnd.ShowWindow(SW_SHOW);
    }
    ~Owner() { wnd.DestroyWindow(); }
    CWnd wnd;
};

// Returns a message with nothing but its number set. The storage is static, so the pointer stays
// valid but the next call overwrites what it points to.
const MSG* Message(UINT message)
{
    static MSG m{};
    m = MSG{};
    m.message = message;
    return &m;
}
} // namespace

TEST(BalloonTip, TailTipIsExactlyAtThePointWhateverTheText)
{
    Owner owner;
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(&owner.wnd));
    for (const char16_t* text : {u"I1", u"Recursions only allowed via outputs and flags!", u"Two\nlines of text",
                                 u"\u8f93\u5165 I1 \u2192 Q1"}) {
        const POINT pt{400, 300};
        QCursor::setPos(pt.x, pt.y);
        tip.ShowText(text, &pt);
        owner.clock.Advance(500);
        ASSERT_TRUE(tip.IsWindowVisible()) << CString(text).ToUtf8();
        CRect r;
        tip.GetWindowRect(&r);
        const CSize body = tip.CalcBodySize();
        // The window is the body plus 25 rows for the tail, whose tip lies 12 pixels in from the
        // right and 15 below the body. With a body of 120 by 40 and the point (400, 300), the
        // window starts at (292, 245).
        EXPECT_EQ(r.Width(), body.cx);
        EXPECT_EQ(r.Height(), body.cy + 25);
        EXPECT_EQ(r.left + body.cx - 12, pt.x) << CString(text).ToUtf8();
        EXPECT_EQ(r.top + body.cy + 15, pt.y) << CString(text).ToUtf8();
        // The click hides the balloon, so the next text starts from a hidden window.
        tip.RelayEvent(Message(WM_LBUTTONDOWN));
        EXPECT_FALSE(tip.IsWindowVisible());
    }
}

TEST(BalloonTip, ShapeIsTheRoundedBodyAndTheTail)
{
    CRgn rgn;
    const int w = 120, h = 40;
    CBalloonTip::MakeShape(rgn, w, h);
    struct Probe {
        int x, y;
        bool inside;
        const char* what;
    };
    // Coordinates count from the body's top-left corner. For 120 by 40 the tail's tip is at (108,
    // 55), so (107, 53) is inside and (108, 53) is already outside.
    const Probe probes[] = {
        {w / 2, h / 2, true, "body centre"},
        {0, 0, false, "rounded top-left corner"},
        {w - 1, 0, false, "rounded top-right corner"},
        {6, 0, true, "top edge past the corner"},
        {w - 13, h + 12, true, "inside the tail near its tip"},
        {w - 13, h + 13, true, "the last pixels before the tip"},
        {w - 12, h + 13, false, "the right edge, excluded as the system does"},
        {w - 30, h + 12, false, "left of the tail's slope"},
        {w - 5, h + 5, false, "right of the tail"},
        {5, h + 5, false, "below the body"},
        {w - 20, h - 5, true, "where tail and body join"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(rgn.PtInRegion(p.x, p.y) != FALSE, p.inside) << p.what;
}

TEST(BalloonTip, BodyHoldsTheIconWhole)
{
    Owner owner;
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(&owner.wnd));
    tip.ShowText(u"I1");
    // The size depends on the text and icon, so it can be measured before the delay has run out.
    const CSize plain = tip.CalcBodySize();
    tip.SetIcon(TestIcon());
    const CSize withIcon = tip.CalcBodySize();
    EXPECT_GE(withIcon.cy, 32);
    EXPECT_GE(withIcon.cy, 32 + 2 * 10); // the icon sits 10 pixels down, inside the body
    // The icon widens the body by its own 32 pixels and a gap of 5.
    EXPECT_EQ(withIcon.cx, plain.cx + 32 + 5);
    tip.SetIcon(nullptr);
    EXPECT_EQ(tip.CalcBodySize(), plain);
}

TEST(BalloonTip, AppearsAfterTheDelayAndGoesWithMovesAndClicks)
{
    Owner owner;
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(&owner.wnd));
    const POINT pt{200, 200};
    QCursor::setPos(pt.x, pt.y);
    tip.ShowText(u"Incompatible connectors!");
    // Without a point argument the balloon takes the cursor's position.
    EXPECT_EQ(tip.GetPoint(), CPoint(pt));
    // 499 and then 1 pin the delay to exactly 500 milliseconds.
    owner.clock.Advance(499);
    EXPECT_FALSE(tip.IsWindowVisible());
    owner.clock.Advance(1);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_FALSE(owner.wnd.GetWidget()->isActiveWindow() && tip.GetWidget()->isActiveWindow());
    // Showing the balloon must not take the keyboard focus from the user's window.
    EXPECT_NE(CWnd::GetFocus(), &tip);
    // A move that leaves the cursor where it was keeps it.
    tip.RelayEvent(Message(WM_MOUSEMOVE));
    EXPECT_TRUE(tip.IsWindowVisible());
    QCursor::setPos(210, 200);
    tip.RelayEvent(Message(WM_MOUSEMOVE));
    EXPECT_FALSE(tip.IsWindowVisible());

    // An empty text cancels a pending balloon.
    QCursor::setPos(pt.x, pt.y);
    tip.ShowText(u"Pin", &pt);
    owner.clock.Advance(200);
    tip.ShowText(CString(), &pt);
    // Far longer than the delay, so a timer left running would have shown the balloon by now.
    owner.clock.Advance(5000);
    EXPECT_FALSE(tip.IsWindowVisible());

    // A move during the delay hides nothing: the balloon still appears at the
    // old point, and the next check takes it away once the cursor is elsewhere.
    tip.ShowText(u"Pin", &pt);
    QCursor::setPos(260, 260);
    tip.RelayEvent(Message(WM_MOUSEMOVE));
    owner.clock.Advance(500);
    EXPECT_TRUE(tip.IsWindowVisible());
    // The cursor check comes 500 milliseconds after the balloon appears: at 499 it still stands,
    // one later it is gone.
    owner.clock.Advance(499);
    EXPECT_TRUE(tip.IsWindowVisible());
    owner.clock.Advance(1);
    EXPECT_FALSE(tip.IsWindowVisible());
}
