// Windows: messages (sent, posted from other threads, registered), ids,
// state, geometry, text, timers, destruction, keyboard and input-method input.
#include "platform/ui/app.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Looks at done() before each pass, so a state already reached costs no event processing. A pass
// handles pending events for at most 20 ms and comes back sooner when none are left, so the loop
// spins rather than sleeps. On a timeout it simply returns: nothing tells the caller, who has to
// check the state again afterwards.
void PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The id is known only at run time, so the message map below takes it through
// ON_REGISTERED_MESSAGE and this variable, not as a constant like the WM_USER entries.
const UINT g_uNamedMessage = RegisterWindowMessage(u"UWM_SIMULATION_REDRAW-{D21D7D10-8194-468e-A703-451F384C6BF8}");

// A window that writes down what reaches it, for the tests to compare afterwards. The lock covers
// recs alone, because a sent message is handled on the sender's thread; the timer and destruction
// records are kept without it.
class CRecorderWnd : public CWnd {
public:
    struct Rec {
        UINT msg;
        WPARAM w;
        LPARAM l;
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<Rec> recs;
    std::vector<UINT_PTR> timers;
    // Not owned, and null for no log. Several windows may point at one vector, which then shows
    // how their destruction steps interleave.
    std::vector<std::string>* order = nullptr;
    std::string name;
    // A limit on the total number of ticks in timers, whatever their ids; zero means no limit.
    // Once it is reached, whichever timer ticks next is killed too.
    UINT_PTR killAfter = 0;

    // Returns w + 1, so the sender can tell from the result that this handler really ran: 41 gives
    // 42, 5 gives 6.
    LRESULT OnPrivate(WPARAM w, LPARAM l)
    {
        // The handler is given just the two parameters, so the message number has to come from the
        // message being handled; 0 is recorded when there is none.
        const MSG* m = GetCurrentMessage();
        std::lock_guard<std::mutex> g(lock);
        recs.push_back({m ? m->message : 0, w, l, std::this_thread::get_id()});
        return static_cast<LRESULT>(w) + 1;
    }
    // Records first and then compares, so a limit of 3 lets the third tick through and kills the
    // timer from inside that tick.
    void OnTimer(UINT_PTR id) override
    {
        timers.push_back(id);
        if (killAfter && timers.size() >= killAfter)
            KillTimer(id);
    }
    // Logs before the base class runs, so the entry precedes whatever the base does on
    // destruction.
    void OnDestroy() override
    {
        if (order)
            order->push_back("destroy:" + name);
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override
    {
        if (order)
            order->push_back("ncdestroy:" + name);
    }
    // Takes the lock because a test may ask while another thread is inside OnPrivate.
    size_t Count()
    {
        std::lock_guard<std::mutex> g(lock);
        return recs.size();
    }
    DECLARE_MESSAGE_MAP()
};

// Five message numbers share one handler, which is why it has to look up which of them it was
// called for.
BEGIN_MESSAGE_MAP(CRecorderWnd, CWnd)
    ON_MESSAGE(WM_USER + 0x35, &CRecorderWnd::OnPrivate)
    ON_MESSAGE(WM_USER + 55, &CRecorderWnd::OnPrivate)
    ON_MESSAGE(WM_USER + 200, &CRecorderWnd::OnPrivate)
    ON_MESSAGE(WM_USER + 256, &CRecorderWnd::OnPrivate)
    ON_REGISTERED_MESSAGE(g_uNamedMessage, &CRecorderWnd::OnPrivate)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Messages, SendRunsAtOnceOnTheCallersThreadAndPostQueuesInOrderFromAnyThread)
{
    CRecorderWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"rec", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));

    // The private messages and the registered one all reach their handlers.
    const UINT msgs[] = {WM_USER + 0x35, WM_USER + 55, WM_USER + 200, WM_USER + 256, g_uNamedMessage};
    for (UINT m : msgs)
        EXPECT_EQ(w.SendMessage(m, 41, 0), 42) << m;
    // Fatal on a mismatch, since the loop below indexes recs by the position in msgs.
    ASSERT_EQ(w.Count(), std::size(msgs));
    for (size_t i = 0; i < std::size(msgs); ++i)
        EXPECT_EQ(w.recs[i].msg, msgs[i]);
    w.recs.clear();

    // A worker thread sends (handled on the worker, at once: the records of the
    // sender's stack are still alive) and posts (handled later, on this thread, in order).
    const HWND h = w.m_hWnd;
    std::thread::id worker;
    LRESULT sent = 0;
    // The lambda writes worker and sent by reference; they may be read here only after the join.
    std::thread t([&] {
        worker = std::this_thread::get_id();
        int onStack = 7;
        // The address is good only until this function goes on, so the send must not return before
        // the handler has finished. The handler stores the number and never reads through it.
        sent = SendMessage(h, WM_USER + 256, 5, reinterpret_cast<LPARAM>(&onStack));
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(PostMessage(h, WM_USER + 200, static_cast<WPARAM>(i), -1));
    });
    // This thread does not run its event loop while it waits, so a send that needed that loop
    // would hang here. It also means the 200 posts are still queued when the count of 1 is checked
    // below.
    t.join();
    EXPECT_EQ(sent, 6);
    ASSERT_EQ(w.Count(), 1u);
    EXPECT_EQ(w.recs[0].thread, worker);

    // One sent and 200 posted records make 201. The wait accepts more, so that the exact
    // comparison after it can catch a message delivered twice.
    PumpUntil([&] { return w.Count() >= 201; });
    ASSERT_EQ(w.Count(), 201u);
    // Record 0 is the sent message, so post i is record i + 1; its w being i shows that the order
    // was kept.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(w.recs[static_cast<size_t>(i) + 1].w, static_cast<WPARAM>(i));
        EXPECT_EQ(w.recs[static_cast<size_t>(i) + 1].thread, std::this_thread::get_id());
    }
}

TEST(Messages, PostedMessagesOfADestroyedWindowAreDropped)
{
    // On the heap, so that the object can be deleted while a message for its handle is still
    // queued.
    auto* w = new CRecorderWnd;
    ASSERT_TRUE(w->CreateEx(0, nullptr, u"rec", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Copied out, because the handle is still needed after the object is gone.
    const HWND h = w->m_hWnd;
    EXPECT_TRUE(PostMessage(h, WM_USER + 55, 1, 0));
    w->DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_USER + 55, 2, 0));
    delete w; // the queued message must not reach the deleted object
    AfxPumpPendingMessages();
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

TEST(Windows, ChildrenByIdStateTextAndGeometry)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    // Declared after parent, so they are destructed before it, and a before the box that holds it.
    CWnd box, a, b;
    ASSERT_TRUE(box.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &parent, 50));
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 65, 25), &box, 1001));
    // Created without WS_VISIBLE, unlike the others, for the visibility checks below.
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD, CRect(100, 50, 180, 90), &parent, 1002));

    EXPECT_EQ(parent.GetDlgItem(1001), &a) << "found below another child";
    EXPECT_EQ(parent.GetDlgItem(1002), &b);
    EXPECT_EQ(parent.GetDlgItem(9999), nullptr);
    EXPECT_EQ(a.GetParent(), &box);
    EXPECT_EQ(a.GetTopLevelParent(), &parent);

    // The state functions and the style bits have to agree: showing sets WS_VISIBLE, disabling
    // sets WS_DISABLED.
    EXPECT_FALSE(b.IsWindowVisible());
    b.ShowWindow(SW_SHOW);
    EXPECT_TRUE(b.IsWindowVisible());
    EXPECT_TRUE(b.GetStyle() & WS_VISIBLE);
    b.EnableWindow(FALSE);
    EXPECT_FALSE(b.IsWindowEnabled());
    EXPECT_TRUE(b.GetStyle() & WS_DISABLED);

    b.SetWindowText(u"Zoom:100%");
    CString text;
    b.GetWindowText(text);
    EXPECT_EQ(text, u"Zoom:100%");
    EXPECT_EQ(b.GetWindowTextLength(), 9);

    // Onto another control's rectangle, though they have different parents.
    a.MoveToWindowRect(&b);
    // The move takes over the size as well as the place: a was 60 by 20 and must now match b's 80
    // by 40.
    CRect ra, rb;
    a.GetWindowRect(&ra);
    b.GetWindowRect(&rb);
    EXPECT_EQ(ra, rb);
    CRect client;
    b.GetClientRect(&client);
    // Client coordinates start at 0, 0, so only the size is left of b's rectangle: 180 - 100 = 80
    // and 90 - 50 = 40.
    EXPECT_EQ(client, CRect(0, 0, 80, 40));
    CPoint p(3, 4);
    b.ClientToScreen(&p);
    EXPECT_EQ(p, CPoint(rb.left + 3, rb.top + 4));
    // Through the screen and back into the parent: b lies at 100, 50 there, so its point 3, 4
    // becomes 103, 54.
    parent.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(103, 54));
}

TEST(Windows, TimersTickUntilKilledAndDieWithTheWindow)
{
    CRecorderWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"t", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    w.killAfter = 3;
    EXPECT_EQ(w.SetTimer(7, 5), 7u);
    PumpUntil([&] { return w.timers.size() >= 3; });
    // Eight more periods of 5 ms, time enough for a fourth tick to show if the kill had not
    // worked.
    QTest::qWait(40);
    EXPECT_EQ(w.timers, (std::vector<UINT_PTR>{7, 7, 7}));

    w.killAfter = 0;
    w.SetTimer(8, 5);
    // Three ticks of timer 7 are already recorded, so the wait is for the last entry to become 8,
    // not for the list to fill.
    PumpUntil([&] { return !w.timers.empty() && w.timers.back() == 8; });
    w.DestroyWindow();
    // Counted after the window is destroyed, so ticks up to that point do not matter, only later
    // ones.
    const size_t n = w.timers.size();
    QTest::qWait(40);
    EXPECT_EQ(w.timers.size(), n);
}

TEST(Windows, TimersOnTheTestClockFallDueAsItMovesInTheOrderOfTheirTimes)
{
    CRecorderWnd w, other;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"t", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"o", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    {
        // While this object lives, time for the timers moves only through Advance(). The times in
        // the comments below count from here, in milliseconds.
        CScopedTestTimerClock clock;
        w.SetTimer(7, 30);
        other.SetTimer(8, 50);
        // Stops at 29, one short of timer 7's period; the next step of 1 makes it due.
        clock.Advance(29);
        EXPECT_TRUE(w.timers.empty());
        clock.Advance(1);
        EXPECT_EQ(w.timers, (std::vector<UINT_PTR>{7}));
        // 50: 8; 60: 7, killed after its second tick; 100: 8.
        w.killAfter = 2;
        clock.Advance(20);
        EXPECT_EQ(other.timers, (std::vector<UINT_PTR>{8}));
        EXPECT_EQ(w.timers.size(), 1u);
        // Moves from 50 to 100. Timer 7 is due at 60 and brings its window's count to 2, the
        // limit, so it does not come again at 90.
        clock.Advance(50);
        EXPECT_EQ(w.timers, (std::vector<UINT_PTR>{7, 7}));
        EXPECT_EQ(other.timers, (std::vector<UINT_PTR>{8, 8}));
        // A timer set again starts its period anew; a destroyed window's timers are gone.
        other.SetTimer(8, 50);
        // Set at 100 with a period of 50, the timer is due at 150; this stops at 149. The later
        // step to 249 passes 150 and 200 with the window gone.
        clock.Advance(49);
        EXPECT_EQ(other.timers.size(), 2u);
        other.DestroyWindow();
        clock.Advance(100);
        EXPECT_EQ(other.timers.size(), 2u);
        // One step fires each timer as often as its period comes round in it,
        // in the order of their times, not of their setting.
        w.killAfter = 0;
        // The limit had to be lifted first: with two ticks already recorded, a limit of 2 would
        // kill each new timer at its first tick.
        w.SetTimer(11, 25);
        w.SetTimer(9, 10);
        // Counted from this step's start, timer 9 is due at 10, 20 and 30 and timer 11 at 25,
        // which gives 9, 9, 11, 9 although 11 was set first.
        clock.Advance(35);
        EXPECT_EQ(w.timers, (std::vector<UINT_PTR>{7, 7, 9, 9, 11, 9}));
        // Leaves timer 9 as the one still running when the scope ends, so the seventh tick awaited
        // below has to be its own.
        w.KillTimer(11);
    }
    // Off the test clock, the timers still set run on the real one.
    PumpUntil([&] { return w.timers.size() >= 7; });
    EXPECT_EQ(w.timers.back(), 9u);
    w.DestroyWindow();
}

TEST(Windows, APaintOnlyPumpRepaintsButRunsNoTimer)
{
    CRecorderWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"t", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    w.SetTimer(9, 2);
    // Sixty real milliseconds against a 2 ms timer: it is long overdue during the loop, so an
    // empty list means it was held back, not that it had no time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (std::chrono::steady_clock::now() < until) {
        AfxPumpPaintMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(w.timers.empty());
    // The ordinary loop runs it again.
    PumpUntil([&] { return !w.timers.empty(); });
    EXPECT_EQ(w.timers.front(), 9u);
    w.DestroyWindow();
}

TEST(Windows, DestroyTellsTheParentBeforeItsChildren)
{
    std::vector<std::string> order;
    CRecorderWnd parent, child, grandchild;
    // One shared vector, so that the order between the three windows is recorded and not just the
    // order within each.
    parent.order = child.order = grandchild.order = &order;
    parent.name = "parent";
    child.name = "child";
    grandchild.name = "grandchild";
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &parent, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), &child, 2));
    // Kept so that the child's handle can be checked after the destruction, which is asked of the
    // parent alone.
    const HWND hc = child.m_hWnd;
    parent.DestroyWindow();
    // Two passes: OnDestroy runs from the parent down, then PostNcDestroy from the innermost
    // window up. A parent can thus still reach its children in OnDestroy, and is the last to
    // finish.
    EXPECT_EQ(order, (std::vector<std::string>{"destroy:parent", "destroy:child", "destroy:grandchild",
                                               "ncdestroy:grandchild", "ncdestroy:child", "ncdestroy:parent"}));
    EXPECT_FALSE(IsWindow(hc));
    EXPECT_EQ(parent.m_hWnd, nullptr);
}

// Keys: the loop pre-translates (the parent may take a key), then the window gets
// WM_KEYDOWN and WM_CHAR; a control's own processing runs only through Default().
class CKeyWnd : public CWnd {
public:
    // Pairs of message and key or character. The first value 0xFFFF marks a key that was taken in
    // PreTranslateMessage and so never dispatched.
    std::vector<std::pair<UINT, UINT>> keys;
    // The virtual key to take before dispatch; 0 takes none.
    UINT eat = 0;
    bool passChars = false;
    // TRUE ends the key's way here, so the window it was meant for gets no WM_KEYDOWN. Other
    // messages are let through.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (eat && pMsg->message == WM_KEYDOWN && pMsg->wParam == eat) {
            keys.push_back({0xFFFF, static_cast<UINT>(pMsg->wParam)});
            return TRUE;
        }
        return FALSE;
    }
    void OnKeyDown(UINT c, UINT, UINT) override
    {
        keys.push_back({WM_KEYDOWN, c});
        Default();
    }
    // Records the character either way; passChars decides whether the control's own editing sees
    // it as well.
    void OnChar(UINT c, UINT, UINT) override
    {
        keys.push_back({WM_CHAR, c});
        if (passChars)
            Default();
    }
};

TEST(Windows, KeysArePreTranslatedThenDispatchedAndControlsEditOnlyThroughDefault)
{
    CKeyWnd top, view;
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    // Set on the parent while the keys go to the child, so the test shows that a parent is asked
    // about its child's keys.
    top.eat = VK_F5;
    QWidget* vw = view.GetClientWidget();
    QTest::keyClick(vw, Qt::Key_A);
    QTest::keyClick(vw, Qt::Key_F5);
    QTest::keyClick(vw, Qt::Key_D, Qt::ControlModifier);
    // WM_KEYDOWN carries the key's code, 'A' even without Shift, and WM_CHAR the text it gives,
    // 'a'. Ctrl+D gives the control character 4, D being the fourth letter.
    const std::vector<std::pair<UINT, UINT>> expectView = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'D'}, {WM_CHAR, 4}};
    auto filtered = view.keys;
    // Some platforms send the Ctrl key itself, others do not.
    std::erase(filtered, std::pair<UINT, UINT>{WM_KEYDOWN, VK_CONTROL});
    auto expected = expectView;
    std::erase(expected, std::pair<UINT, UINT>{WM_KEYDOWN, VK_CONTROL});
    EXPECT_EQ(filtered, expected);
    // F5 alone: the keys that view handled did not go on to the parent's handlers.
    EXPECT_EQ(top.keys, (std::vector<std::pair<UINT, UINT>>{{0xFFFF, VK_F5}}));

    // An open menu keeps its keys: Escape closes it and is not pre-translated.
    top.eat = VK_ESCAPE;
    QMenu menu(top.GetWidget());
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
    // Still the one F5 entry, though Escape was the key to take.
    EXPECT_EQ(top.keys.size(), 1u);

    // A line edit bound as a control: characters reach it only when OnChar defaults.
    auto* edit = new QLineEdit(top.GetWidget());
    CKeyWnd ctl;
    ASSERT_TRUE(ctl.AttachWidget(edit));
    ctl.SetDlgCtrlID(1005);
    // An attached widget is found by its id like a created child, once SetDlgCtrlID has given it
    // one.
    EXPECT_EQ(top.GetDlgItem(1005), &ctl);
    edit->show();
    QTest::keyClicks(edit, "ab");
    EXPECT_TRUE(edit->text().isEmpty());
    ctl.passChars = true;
    QTest::keyClicks(edit, "cd");
    // Not "abcd": the first two characters ended in OnChar and are not made up for later.
    EXPECT_EQ(edit->text(), QStringLiteral("cd"));
    CString t;
    ctl.GetWindowText(t);
    EXPECT_EQ(t, u"cd");
}

} // namespace

namespace {

class CHookWnd : public CWnd {
public:
    std::vector<std::string> calls;
    // Tells in the log whether the handle already existed when the hook ran; the test expects that
    // it did.
    void PreSubclassWindow() override { calls.push_back(m_hWnd ? "presubclass" : "presubclass-nohandle"); }
    int OnCreate(LPCREATESTRUCT cs) override
    {
        calls.push_back("create");
        return CWnd::OnCreate(cs);
    }
    void OnEnable(BOOL b) override { calls.push_back(b ? "enable" : "disable"); }
    void OnMouseLeave() override { calls.push_back("leave"); }
};

TEST(Windows, SubclassHookEnableAndTrackedMouseLeave)
{
    CHookWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"h", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 40), nullptr, 0));
    w.EnableWindow(FALSE);
    w.EnableWindow(TRUE);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers before it returns, so the order of these calls is the order in the log.
    QApplication::sendEvent(w.GetClientWidget(), &leave); // not tracked: nothing
    // Asks for one leave notice for this window. Three leave events are sent in all, and just the
    // one following this request is logged.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w.m_hWnd, 0};
    EXPECT_TRUE(TrackMouseEvent(&tme));
    QApplication::sendEvent(w.GetClientWidget(), &leave);
    QApplication::sendEvent(w.GetClientWidget(), &leave); // once per request
    EXPECT_EQ(w.calls, (std::vector<std::string>{"presubclass", "create", "disable", "enable", "leave"}));
}

} // namespace

namespace {
// Global because the hook is a plain function with no object to store into.
std::vector<UINT> g_beeps;
void RecordBeep(UINT type) { g_beeps.push_back(type); }
} // namespace

TEST(Windows, MessageBeepPassesItsTypeToTheHookAndRingsWithoutOne)
{
    // The vector outlives a test run, so a repeated run would otherwise start with old entries.
    g_beeps.clear();
    AfxSetBeepHook(&RecordBeep);
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    // The hook is global state as well: it has to be taken out again, or later beeps in the
    // process would still be recorded here.
    AfxSetBeepHook(nullptr);
    EXPECT_TRUE(MessageBeep(MB_OK)); // the bell, not the hook
    EXPECT_EQ(g_beeps, (std::vector<UINT>{MB_ICONEXCLAMATION, 0xFFFFFFFF}));
}

namespace {

// Text input: every character of a key's text is a WM_CHAR; an input method's
// commit is one WM_IME_CHAR per character, or WM_CHAR when the window leaves it.
class CTextWnd : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> got;
    // Whether the window handles WM_IME_CHAR itself; false passes it to the default processing.
    bool takeIme = true;
    // Left, top, right, bottom: 8 wide and 24 high.
    CRect caret{40, 20, 48, 44};
    void OnChar(UINT c, UINT, UINT) override { got.push_back({WM_CHAR, c}); }
    // Default() turns the character into a WM_CHAR, which then arrives in OnChar, so got shows
    // which of the two ways it took.
    LRESULT OnImeChar(WPARAM c, LPARAM)
    {
        if (!takeIme)
            return Default();
        got.push_back({WM_IME_CHAR, static_cast<UINT>(c)});
        return 0;
    }
    CRect GetImeCursorRect() override { return caret; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTextWnd, CWnd)
    ON_MESSAGE(WM_IME_CHAR, &CTextWnd::OnImeChar)
END_MESSAGE_MAP()

void Commit(QWidget* w, const QString& preedit, const QString& commit)
{
    // Preedit is text still being composed and commit is the finished text; one event can carry
    // either, the other being empty.
    QInputMethodEvent e(preedit, {});
    e.setCommitString(commit);
    QApplication::sendEvent(w, &e);
}

TEST(Windows, KeyTextAndInputMethodCommitsArriveCharacterByCharacter)
{
    using Got = std::vector<std::pair<UINT, UINT>>;
    CTextWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"text", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    QWidget* cw = w.GetClientWidget();
    struct Row {
        const char* name;
        QString text;
        Got expected;
    };
    // Characters are UTF-16 units: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give
    // 0xD83D and lower ten 0xDE00. The last row drops U+0001 and U+007F from the text and keeps
    // the letters around them.
    const Row rows[] = {
        {"two characters of one key", QString::fromUtf8("\u6E29\u5EA6"), {{WM_CHAR, 0x6E29}, {WM_CHAR, 0x5EA6}}},
        {"a surrogate pair as two units", QString::fromUtf8("\U0001F600"), {{WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}},
        {"control characters of the text left out", QStringLiteral("a\u0001\u007Fb"), {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}}},
    };
    for (const Row& r : rows) {
        w.got.clear();
        // Key code 0 with a text, so the characters can come only from the text and not from a
        // key.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, r.text);
        QApplication::sendEvent(cw, &key);
        EXPECT_EQ(w.got, r.expected) << r.name;
    }

    // Input methods are off until asked for: nothing of a commit arrives.
    w.got.clear();
    Commit(cw, {}, QStringLiteral("x"));
    EXPECT_TRUE(w.got.empty());
    EXPECT_FALSE(cw->testAttribute(Qt::WA_InputMethodEnabled));

    w.EnableImeInput();
    EXPECT_TRUE(cw->testAttribute(Qt::WA_InputMethodEnabled));
    Commit(cw, QStringLiteral("wendu"), {}); // preedit only
    EXPECT_TRUE(w.got.empty());
    Commit(cw, {}, QString::fromUtf8("\u6E29\u5EA6A"));
    EXPECT_EQ(w.got, (Got{{WM_IME_CHAR, 0x6E29}, {WM_IME_CHAR, 0x5EA6}, {WM_IME_CHAR, 'A'}}));
    w.got.clear();
    w.takeIme = false;
    Commit(cw, {}, QString::fromUtf8("\u5EA6"));
    EXPECT_EQ(w.got, (Got{{WM_CHAR, 0x5EA6}}));

    // The event names the properties it wants; the window answers with its input state and with
    // the rectangle from GetImeCursorRect().
    QInputMethodQueryEvent q(Qt::ImEnabled | Qt::ImCursorRectangle);
    QApplication::sendEvent(cw, &q);
    EXPECT_TRUE(q.value(Qt::ImEnabled).toBool());
    // The right and bottom edges become a size: 48 - 40 = 8 and 44 - 20 = 24.
    EXPECT_EQ(q.value(Qt::ImCursorRectangle).toRect(), QRect(40, 20, 8, 24));
}

// The loop's pre-translation sees the pointer's screen position in each
// message: a mouse message the position of its own event, a key message the
// one of the last mouse input, not one asked of the display server (a round
// trip on every key), which may have seen the pointer move on since.
class CPointWnd : public CWnd {
public:
    // Notes the position before the base class sees the message, and leaves out other messages,
    // such as the key's release, so the list stays comparable.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_KEYDOWN)
            got.push_back({pMsg->message, CPoint(pMsg->pt)});
        return CWnd::PreTranslateMessage(pMsg);
    }
    std::vector<std::pair<UINT, CPoint>> got;
};

TEST(Windows, PreTranslatedMessagesCarryThePointerPositionOfTheLastMouseInput)
{
    CPointWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"points", WS_POPUP | WS_VISIBLE, CRect(30, 40, 230, 140), nullptr, 0));
    QWidget* cw = w.GetClientWidget();
    // Without tracking, Qt reports moves only while a button is held, and the move below presses
    // none.
    cw->setMouseTracking(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cw->window()));
    QTest::mouseMove(cw, QPoint(10, 20));
    // Outside the window's rectangle, so the key message would show a different position if it
    // asked where the pointer is now.
    QCursor::setPos(900, 700);
    QTest::keyClick(cw, Qt::Key_Right);
    // Asked of the widget rather than worked out from the create rectangle, so the expectation
    // holds wherever the window was actually placed.
    const QPoint g = cw->mapToGlobal(QPoint(10, 20));
    const std::vector<std::pair<UINT, CPoint>> expected{{WM_MOUSEMOVE, CPoint(g.x(), g.y())},
                                                         {WM_KEYDOWN, CPoint(g.x(), g.y())}};
    EXPECT_EQ(w.got, expected);
}

} // namespace
