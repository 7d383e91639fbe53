/*
 * Implements Win32-style windows on top of Qt widgets: a CWnd owns a handle from a process-wide
 * table and is bound to a QWidget, which leads back to it through a widget map. Qt events enter at
 * HandleQtEvent, become messages and run through WindowProc, OnWndMsg and, when no handler takes
 * them, DefWindowProc. Sent messages join that path directly, while posted ones travel as Qt
 * events to a dispatcher object on the user-interface thread. A thread-local stack of records
 * tells which message is being handled, and Default replays the innermost one. A handler may
 * destroy its own window, so the longer sequences keep the handle and test it with IsWindow before
 * touching the object again.
 */
#include "platform/ui/wnd.h"
#include "platform/ui/oledrag.h"

#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/qtglue_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDockWidget>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------- handles

namespace {
// Handles are counter values, not addresses, so a stale HWND held by a timer or a posted message
// fails the lookup instead of reaching a newer window. The lock guards the map only; it does not
// keep a CWnd found in it alive.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> byHandle;
    // The first handle is 0x10000 and the next 0x10001, so null stays free to mean no window.
    uintptr_t next = 0x10000;
};
// The table is built on first use, so code that runs during static initialization finds it ready
// whatever the order of the source files.
HandleTable& handles()
{
    static HandleTable t;
    return t;
}
// Widget to window, user-interface thread only.
std::unordered_map<const QWidget*, CWnd*>& widgetMap()
{
    // Keys are raw pointers, so an entry must go before its widget's address can be reused.
    // UnbindWidget and the destroyed handler made in BindWidget see to that.
    static std::unordered_map<const QWidget*, CWnd*> m;
    return m;
}

// Counting and inserting happen under one lock, so two windows created at the same moment cannot
// get the same value.
HWND NewHandle(CWnd* w)
{
    HandleTable& t = handles();
    std::lock_guard<std::mutex> g(t.lock);
    HWND h = reinterpret_cast<HWND>(t.next++);
    t.byHandle.emplace(h, w);
    return h;
}
// From here on IsWindow(h) is false, and timers or posted messages that still carry h are dropped
// on arrival. Callers clear m_hWnd themselves, and dropping an unknown handle does nothing.
void DropHandle(HWND h)
{
    HandleTable& t = handles();
    std::lock_guard<std::mutex> g(t.lock);
    t.byHandle.erase(h);
}

// The message being handled, innermost first.
struct DispatchRecord {
    MSG msg;
    // True when DispatchQtMessage made the message from a Qt event; sent, posted and paint
    // messages leave it false.
    bool fromQt = false;
    // True when the sender wants no pass-through answer, as with the library's own widgets;
    // DefWindowProc then does its normal default work.
    bool ownWidget = false;
    // Set by DefWindowProc when no handler kept the message. HandleQtEvent then lets Qt deliver
    // the event to the control itself.
    bool passToQt = false;
    // The enclosing record, so a message sent from inside a handler stacks on top of the one that
    // caused it.
    DispatchRecord* prev = nullptr;
};
// Head of this thread's record stack, null while no message is being handled.
thread_local DispatchRecord* t_current = nullptr;
// The key event whose messages are being dispatched.
thread_local const QEvent* t_keyEvent = nullptr;

// Pushes a record for one dispatch and pops it in the destructor, so early returns keep the stack
// balanced. The record lives in the caller's frame, which is why pointers into it are good only
// while the message is handled.
struct RecordScope {
    DispatchRecord rec;
    RecordScope(HWND h, UINT m, WPARAM w, LPARAM l, bool fromQt, bool own)
    {
        // GetMessageTime runs while t_current still names the outer message, so a message sent
        // from a handler inherits the time of its cause. Only an outermost message reads the
        // clock.
        rec.msg = MSG{h, m, w, l, GetMessageTime(), {0, 0}};
        rec.fromQt = fromQt;
        rec.ownWidget = own;
        rec.prev = t_current;
        t_current = &rec;
    }
    ~RecordScope() { t_current = rec.prev; }
};

// Counts milliseconds from the first call, not from system start. The DWORD wraps after 2^32 ms,
// about 49.7 days, so times should be compared by unsigned difference.
DWORD MonotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<DWORD>(timer.elapsed());
}

// The top-level window that lost activation last, reported as the other window in the next
// WM_ACTIVATE. It is a handle and not a pointer, so a window destroyed since then resolves to
// null.
HWND s_lastDeactivated = nullptr;
} // namespace

// Inside a handler the answer is the fixed time of the message, so two calls in one handler agree.
// Outside any handler it is the running clock.
DWORD GetMessageTime()
{
    if (t_current)
        return t_current->msg.time;
    return MonotonicMs();
}

// Null, destroyed and detached handles all give FALSE. Code that has run a handler asks this about
// a saved handle rather than reading m_hWnd, because the object may be gone.
BOOL IsWindow(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    HandleTable& t = handles();
    std::lock_guard<std::mutex> g(t.lock);
    return t.byHandle.count(hWnd) != 0;
}

// The lock covers the lookup, not the use of the result. Once other handlers may have run, look
// the handle up again instead of reusing the pointer.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    HandleTable& t = handles();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byHandle.find(hWnd);
    return it == t.byHandle.end() ? nullptr : it->second;
}

// Exact matches only: the client part of a window and its unbound inner widgets are not in the
// map, so they give null here.
CWnd* CWnd::FromWidget(const QWidget* widget)
{
    auto& m = widgetMap();
    auto it = m.find(widget);
    return it == m.end() ? nullptr : it->second;
}

// Starts with the widget itself and then climbs. Focus and capture queries need this, since the
// widget Qt names may be an inner part of a bound control.
CWnd* CWnd::FromWidgetOrAncestor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (CWnd* p = FromWidget(w))
            return p;
    }
    return nullptr;
}

// ---------------------------------------------------------------- posted messages

namespace {
// A quit posted while no main loop runs waits for one (Qt's exit would instead
// end every later modal loop at once).
bool g_mainLoopRunning = false;
// Holds a single quit: a second one that arrives before AfxTakePendingQuit overwrites the code of
// the first.
bool g_quitPending = false;
int g_quitCode = 0;
// Registered at run time, so the number cannot clash with other event types registered with Qt in
// this process.
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries a copy of the message. Qt owns the event once it is posted and deletes it after
// delivery.
class PostedMessageEvent : public QEvent {
public:
    explicit PostedMessageEvent(const MSG& m) : QEvent(kPostedMessageEvent), msg(m) {}
    MSG msg;
};

// Lives on the user-interface thread and runs posted messages in order.
class MessageDispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedMessageEvent)
            return QObject::event(e);
        MSG m = static_cast<PostedMessageEvent*>(e)->msg;
        // A quit has no window, so it must be caught before the IsWindow test below, which would
        // drop it.
        if (m.message == WM_QUIT) {
            if (g_mainLoopRunning)
                QCoreApplication::exit(static_cast<int>(m.wParam));
            else {
                g_quitPending = true;
                g_quitCode = static_cast<int>(m.wParam);
            }
            return true;
        }
        // The window may have been destroyed between posting and delivery; its message is then
        // dropped.
        if (IsWindow(m.hwnd))
            AfxDispatchMessage(&m);
        return true;
    }
};

std::atomic<MessageDispatcher*> g_dispatcher{nullptr};
std::mutex g_dispatcherLock;

// Makes the dispatcher on first use, from whichever thread posts first. Later calls get by with
// the atomic read; the second test under the lock stops two threads from making one each. It is
// moved to the application's thread before it is published, so its events run there and not on the
// posting thread.
MessageDispatcher* Dispatcher()
{
    MessageDispatcher* d = g_dispatcher;
    if (d)
        return d;
    std::lock_guard<std::mutex> g(g_dispatcherLock);
    if (!g_dispatcher) {
        auto* nd = new MessageDispatcher;
        if (QCoreApplication* app = QCoreApplication::instance())
            nd->moveToThread(app->thread());
        g_dispatcher = nd;
    }
    return g_dispatcher;
}
} // namespace

// Must be kept in step with the main loop: the dispatcher goes by this flag to choose between
// ending the loop and saving the quit for later.
void AfxSetMainLoopRunning(bool running) { g_mainLoopRunning = running; }

// Hands a saved quit out once; the next call returns false. A null code is allowed, and without a
// pending quit *code is left as it was.
bool AfxTakePendingQuit(int* code)
{
    if (!g_quitPending)
        return false;
    g_quitPending = false;
    if (code)
        *code = g_quitCode;
    return true;
}

// Returns at once; the message runs later from the event loop, in the order of posting. It is
// FALSE for a dead window or without an application object. Data that lParam points to must live
// until the message is handled, since only the pointer is kept.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hWnd) || !QCoreApplication::instance())
        return FALSE;
    POINT pt{0, 0};
    QCoreApplication::postEvent(Dispatcher(), new PostedMessageEvent(MSG{hWnd, message, wParam, lParam, MonotonicMs(), pt}));
    return TRUE;
}

// Takes the same queue as other messages, so those posted earlier from this thread are handled
// first.
void PostQuitMessage(int nExitCode)
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::postEvent(Dispatcher(), new PostedMessageEvent(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0, MonotonicMs(), {0, 0}}));
}

// Runs the handler before returning, on the calling thread. A null or stale handle gives 0, which
// cannot be told from a handler that returned 0.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

// The way in for posted and timer messages. Unlike SendMessage it offers the message to
// pre-translation first, which may use it up or destroy the target, so the window is looked up
// only afterwards.
void AfxDispatchMessage(MSG* pMsg)
{
    if (AfxPreTranslateMessage(pMsg))
        return;
    CWnd* w = CWnd::FromHandle(pMsg->hwnd);
    if (!w)
        return;
    RecordScope scope(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam, false, false);
    // The scope stamped its own time; restoring the whole message lets GetMessageTime report when
    // it was posted, not when it was dispatched.
    scope.rec.msg = *pMsg;
    w->WindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

namespace {
// Depth of nested AfxPumpPaintMessages calls. While it is above zero the timeouts of SetTimer
// timers are ignored: such a tick is lost, but the timer keeps running.
int g_nTimersHeld = 0; // user-interface thread only
} // namespace

// Lets windows repaint in the middle of long work without key, mouse or timer handlers cutting in.
// Posted messages are not user input, so their handlers can still run from here.
void AfxPumpPaintMessages()
{
    ++g_nTimersHeld;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --g_nTimersHeld;
}

void AfxPumpPendingMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets given up by UnbindWidget are freed with deleteLater, and processEvents alone may
    // leave those deletions waiting, so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- keys and mouse

UINT AfxVirtualKeyFromQt(int key, Qt::KeyboardModifiers mods)
{
    // Letters give the upper-case code with or without Shift; the case that was typed travels in
    // WM_CHAR.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    // Qt uses the same key code for both sets of digits and tells them apart by the modifier:
    // keypad 5 gives VK_NUMPAD0 + 5, the 5 of the main row gives '5'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (mods & Qt::KeypadModifier) ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0)
                                           : static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Asterisk: return (mods & Qt::KeypadModifier) ? VK_MULTIPLY : 0xBB;
    // Keypad operators have codes of their own. In the main block the characters of one key share
    // its code, so + gives 0xBB just as = does below.
    case Qt::Key_Plus: return (mods & Qt::KeypadModifier) ? VK_ADD : 0xBB;
    case Qt::Key_Minus: return (mods & Qt::KeypadModifier) ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Slash: return (mods & Qt::KeypadModifier) ? VK_DIVIDE : 0xBF;
    case Qt::Key_Period: return (mods & Qt::KeypadModifier) ? VK_DECIMAL : 0xBE;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    // Zero means there is no virtual key. AfxMessagesFromQtEvent then makes no key message but
    // still sends the character, as for an accented letter.
    default: return 0;
    }
}

namespace {
// The keys that carry the extended flag: the editing and arrow keys beside the
// main block (their keypad twins do not), keypad Enter and /, and Num Lock.
bool IsExtendedKey(int key, Qt::KeyboardModifiers mods)
{
    const bool keypad = (mods & Qt::KeypadModifier) != 0;
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: return !keypad;
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so the modifier
    // need not be tested.
    case Qt::Key_Enter:
    case Qt::Key_NumLock: return true;
    case Qt::Key_Slash: return keypad;
    default: return false;
    }
}

// Builds the key bits of a mouse message. Qt's held buttons are those after the event, so a left
// press carries MK_LBUTTON and the matching release does not.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// Positions from a widget other than the client go through their common window, since neither need
// contain the other. With the source at (10, 30) and the client at (10, 50) in the window, a
// source point (5, 25) becomes (15, 55) and then (5, 5) in the client.
QPoint ToClient(CWnd* w, QWidget* source, const QPointF& pos)
{
    QWidget* client = w->GetClientWidget();
    QPoint p = pos.toPoint();
    if (source && client && source != client)
        p = source->mapTo(client->window(), p) - client->mapTo(client->window(), QPoint(0, 0));
    return p;
}
} // namespace

namespace {
// The pointer's screen position as of the last mouse input: asking the
// display server for it costs a round trip on every key.
QPoint PointerAt(QEvent* e)
{
    // Filled by the first mouse or wheel event, or by one query to QCursor when a key comes first.
    // Later key messages carry the point of the last pointer input.
    static std::optional<QPoint> last;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: last = static_cast<QSinglePointEvent*>(e)->globalPosition().toPoint(); break;
    default:
        if (!last)
            last = QCursor::pos();
        break;
    }
    return *last;
}
} // namespace

// Translates one Qt event into messages for w without sending them, and returns how many there
// are. A mouse, wheel or context menu event gives at most one; a key press can give a key message
// followed by characters. The vector is emptied first, so callers may reuse it.
int AfxMessagesFromQtEvent(CWnd* w, QWidget* source, QEvent* e, std::vector<MSG>& out)
{
    out.clear();
    const DWORD time = MonotonicMs();
    const QPoint cur = PointerAt(e);
    auto make = [&](UINT m, WPARAM wp, LPARAM lp) { return MSG{w->m_hWnd, m, wp, lp, time, {cur.x(), cur.y()}}; };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = ToClient(w, source, me->position());
        Qt::MouseButtons held = me->buttons();
        const LPARAM lp = MAKELPARAM(p.x(), p.y());
        UINT msg = WM_MOUSEMOVE;
        if (e->type() != QEvent::MouseMove) {
            const Qt::MouseButton b = me->button();
            // Works as an offset, because the Win32 numbers for down, up and double click follow
            // one another: WM_LBUTTONDOWN + 1 is WM_LBUTTONUP and + 2 is WM_LBUTTONDBLCLK.
            const int kind = e->type() == QEvent::MouseButtonPress ? 0 : (e->type() == QEvent::MouseButtonRelease ? 1 : 2);
            if (b == Qt::LeftButton)
                msg = WM_LBUTTONDOWN + kind;
            else if (b == Qt::RightButton)
                msg = WM_RBUTTONDOWN + kind;
            else if (b == Qt::MiddleButton)
                msg = kind == 1 ? WM_MBUTTONUP : WM_MBUTTONDOWN;
            else
                return 0;
        }
        out.push_back(make(msg, MouseKeyFlags(held, me->modifiers()), lp));
        return 1;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // The wheel message carries screen coordinates, unlike the button and move messages above,
        // which carry client ones.
        const QPoint g = we->globalPosition().toPoint();
        // A purely sideways turn is reported as an ordinary wheel turn: x 120 with y 0 gives 120.
        // When both are present, y wins.
        const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
        out.push_back(make(WM_MOUSEWHEEL,
                           MAKEWPARAM(static_cast<int>(MouseKeyFlags(we->buttons(), we->modifiers())), delta),
                           MAKELPARAM(g.x(), g.y())));
        return 1;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT vk = AfxVirtualKeyFromQt(ke->key(), ke->modifiers());
        // Alt turns a key message into its WM_SYS form. Alt itself is left out, so pressing it
        // alone gives an ordinary WM_KEYDOWN.
        const bool alt = (ke->modifiers() & Qt::AltModifier) && vk != VK_MENU;
        const bool down = e->type() == QEvent::KeyPress;
        // The low word is the repeat count, 1 for each message. Bit 30 says the key was already
        // down and bit 31 that it is being released, so a first press gives 0x00000001, an
        // auto-repeat 0x40000001 and a release 0xC0000001.
        LPARAM lp = 1;
        if (ke->isAutoRepeat())
            lp |= LPARAM(1) << 30;
        if (!down)
            lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        // KF_EXTENDED is defined for the high word, hence the shift: pressing the Left arrow
        // beside the main block gives 0x01000001.
        if (IsExtendedKey(ke->key(), ke->modifiers()))
            lp |= LPARAM(KF_EXTENDED) << 16;
        if (vk) {
            const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            out.push_back(make(msg, vk, lp));
        }
        // Characters come with presses only. With Alt held none is made, so an Alt combination
        // arrives as WM_SYSKEYDOWN alone.
        if (down && !alt) {
            UINT ch = 0;
            // Ctrl+A to Ctrl+Z give the control characters 1 to 26, so Ctrl+C sends 3 whatever
            // text Qt attached to the event.
            if ((ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z)
                ch = static_cast<UINT>(ke->key() - Qt::Key_A + 1);
            else if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
                ch = '\r';
            else if (ke->key() == Qt::Key_Escape)
                ch = 27;
            else if (ke->key() == Qt::Key_Backspace)
                ch = 8;
            else if (ke->key() == Qt::Key_Tab)
                ch = '\t';
            // A character fixed above wins over the event's text. In the text, control characters
            // and 0x7F are skipped, so the Delete key sends a key message but no WM_CHAR.
            if (ch)
                out.push_back(make(WM_CHAR, ch, lp));
            else {
                // A key's text may hold several characters (a compose sequence, a
                // surrogate pair): one WM_CHAR per UTF-16 unit, as the original platform sends.
                for (const QChar c : ke->text())
                    if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
                        out.push_back(make(WM_CHAR, c.unicode(), lp));
            }
        }
        return static_cast<int>(out.size());
    }
    // One WM_IME_CHAR goes out per UTF-16 unit, so a character outside the basic plane arrives as
    // two messages.
    case QEvent::InputMethod: {
        // Only the commit reaches the window; the preedit stays with the input method.
        for (const QChar c : static_cast<QInputMethodEvent*>(e)->commitString())
            out.push_back(make(WM_IME_CHAR, c.unicode(), 1));
        return static_cast<int>(out.size());
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        // From the keyboard there is no pointer position; (-1, -1) is the Win32 sign for that, and
        // the handler has to pick a place for the menu.
        const QPoint g = ce->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : ce->globalPos();
        out.push_back(make(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w->m_hWnd), MAKELPARAM(g.x(), g.y())));
        return 1;
    }
    default:
        return 0;
    }
}

namespace {
// Knows the three modifiers and the left and right buttons; any other key reads as up. The high
// bit, which makes the SHORT negative, means down, and the low toggle bit is not reported.
SHORT KeyStateIn(int nVirtKey, Qt::KeyboardModifiers mods)
{
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (nVirtKey) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    default: break;
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}
} // namespace

// The keys as of the input being handled, not as they are now: a quick
// Ctrl+C may be over before its C is handled.
SHORT GetKeyState(int nVirtKey) { return KeyStateIn(nVirtKey, QGuiApplication::keyboardModifiers()); }

// Asks the system for the modifiers as they are now, which may differ from those of the event
// being handled.
SHORT GetAsyncKeyState(int nVirtKey) { return KeyStateIn(nVirtKey, QGuiApplication::queryKeyboardModifiers()); }

namespace {
std::atomic<void (*)(UINT)> s_beepHook{nullptr};
} // namespace

void AfxSetBeepHook(void (*hook)(UINT uType)) { s_beepHook = hook; }

BOOL MessageBeep(UINT uType)
{
    // The hook is loaded once into a local, so resetting it from elsewhere between the test and
    // the call cannot lead to a null call. A null hook brings back the real bell.
    if (auto hook = s_beepHook.load()) {
        hook(uType);
        return TRUE;
    }
    // The desktop has one bell: every sound type rings it.
    QApplication::beep();
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    const QPoint p = QCursor::pos();
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}

// ---------------------------------------------------------------- widget filter

struct AfxWndGlue {
    // Returning true keeps the event from the widget. The flag passed as false says the widget has
    // its own Qt behaviour, so messages that no handler takes go back to it.
    static bool Filter(QObject* obj, QEvent* e)
    {
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget)
            return false;
        CWnd* w = CWnd::FromWidget(widget);
        if (!w) {
            // The client part of a bound widget (e.g. a dock's content).
            w = CWnd::FromWidgetOrAncestor(widget);
            // Climbing from any inner widget ends at the same window, so the widget must be
            // exactly that window's client; events of other inner parts stay with Qt.
            if (!w || w->GetClientWidget() != widget)
                return false;
        }
        return w->HandleQtEvent(widget, e, false);
    }
};

namespace {
class WidgetFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override { return AfxWndGlue::Filter(obj, e); }
};
// One object serves as event filter for all bound widgets. It is also the receiver of the
// destroyed connections, which lets UnbindWidget cut them by naming it.
WidgetFilter* Filter()
{
    static WidgetFilter* f = new WidgetFilter;
    return f;
}
} // namespace

// Qt keeps a filter object only once per widget, so installing it again does not deliver events
// twice.
void AfxInstallWidgetFilter(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(Filter());
}

// Null is accepted, so UnbindWidget can pass the client part without testing whether there is one.
void AfxRemoveWidgetFilter(QWidget* widget)
{
    if (widget)
        widget->removeEventFilter(Filter());
}

// ---------------------------------------------------------------- CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    // A window still alive: close it without calling handlers of a half-destroyed object.
    if (m_hWnd) {
        // These are the closing steps of DestroyWindow without its messages, since a virtual call
        // in this destructor would reach CWnd's version and not the derived one. Timers and
        // capture go first, while the widget is still known.
        KillAllTimers();
        if (GetCapture() == this)
            ReleaseCapture();
        UnbindWidget(m_bOwnWidget);
        DropHandle(m_hWnd);
        m_hWnd = nullptr;
    }
}

// Ties this object to a widget and makes a handle unless it already has one. client is the inner
// part that holds the contents; it is stored only when it differs from the widget. bOwn decides
// whether closing the window also deletes the widget. The widget must not be null.
void CWnd::BindWidget(QWidget* widget, QWidget* client, BOOL bOwn)
{
    m_pWidget = widget;
    m_pClient = (client && client != widget) ? client : nullptr;
    m_bOwnWidget = bOwn;
    if (!m_hWnd)
        m_hWnd = NewHandle(this);
    widgetMap()[widget] = this;
    // Qt may delete the widget with its parent; forget it then.
    QObject::connect(widget, &QObject::destroyed, Filter(), [this, widget](QObject*) {
        // The entry is erased only while it still names this window, so a newer binding of the
        // same widget is left alone.
        auto& m = widgetMap();
        auto it = m.find(widget);
        if (it != m.end() && it->second == this)
            m.erase(it);
        // The window ends with its widget and gets no WM_DESTROY. Dropping the handle makes
        // IsWindow false, while the CWnd object itself stays and is not deleted here.
        if (m_pWidget == widget) {
            m_pWidget = nullptr;
            m_pClient = nullptr;
            KillAllTimers();
            if (m_hWnd) {
                DropHandle(m_hWnd);
                m_hWnd = nullptr;
            }
        }
    });
    if (m_pClient) {
        // The client can die before the outer widget. c holds the pointer of this binding, so a
        // client set by a later one is not cleared by mistake.
        QObject::connect(m_pClient, &QObject::destroyed, Filter(), [this, c = m_pClient](QObject*) {
            if (m_pClient == c)
                m_pClient = nullptr;
        });
    }
}

// Undoes BindWidget except for the handle, which callers drop themselves. Without a widget it does
// nothing.
void CWnd::UnbindWidget(BOOL bDelete)
{
    QWidget* w = m_pWidget;
    if (!w)
        return;
    // The handlers captured this, so they must be cut before the link is given up; a later
    // deletion of the widget would otherwise call into an object that may be gone.
    QObject::disconnect(w, &QObject::destroyed, Filter(), nullptr);
    if (m_pClient)
        QObject::disconnect(m_pClient, &QObject::destroyed, Filter(), nullptr);
    AfxRemoveWidgetFilter(w);
    AfxRemoveWidgetFilter(m_pClient);
    auto& m = widgetMap();
    auto it = m.find(w);
    if (it != m.end() && it->second == this)
        m.erase(it);
    m_pWidget = nullptr;
    m_pClient = nullptr;
    if (bDelete) {
        // The deletion waits for the event loop, so the widget is hidden now or it would stay on
        // the screen until then.
        w->hide();
        // Deleted from the event loop: the widget may be in the middle of its own event.
        w->deleteLater();
    }
}

// Puts this object on a widget made by Qt code. It fails for a null widget or when this object
// already has one. Any other window on the widget must let go first, because its unbinding removes
// the map entry and the filter that are set up below.
BOOL CWnd::AttachWidget(QWidget* widget, BOOL bOwn, QWidget* client)
{
    if (!widget || m_pWidget)
        return FALSE;
    if (CWnd* old = FromWidget(widget))
        old->DetachWidget();
    BindWidget(widget, client, bOwn);
    // Qt draws this widget, so HandleQtEvent leaves its paint events alone.
    m_bQtPaints = TRUE;
    AfxInstallWidgetFilter(widget);
    if (m_pClient)
        AfxInstallWidgetFilter(m_pClient);
    // The child or popup style is read off the widget once, here. Visibility is taken live in
    // GetStyle, so the bit stored now may go stale without effect there.
    m_dwStyle = (widget->isWindow() ? WS_POPUP : WS_CHILD) | (widget->isVisible() ? WS_VISIBLE : 0);
    return TRUE;
}

// Returns the widget alive even when this window owned it, so the caller now has to see to its
// deletion. The window ends without WM_DESTROY, and its timers and handle go with it.
QWidget* CWnd::DetachWidget()
{
    QWidget* w = m_pWidget;
    if (!w)
        return nullptr;
    KillAllTimers();
    UnbindWidget(FALSE);
    if (m_hWnd) {
        DropHandle(m_hWnd);
        m_hWnd = nullptr;
    }
    return w;
}

// Moves a widget from the window object that has it to this one. The old handle is dropped and
// this window gets a new one, so hWnd is dead after a successful call. FALSE means an unknown
// handle, the window itself, or an object that already has a widget.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    CWnd* old = FromHandle(hWnd);
    if (!old || old == this || m_pWidget)
        return FALSE;
    // Copied first, because DetachWidget clears the widget and client pointers of the old object.
    QWidget* w = old->m_pWidget;
    QWidget* client = old->m_pClient;
    const BOOL own = old->m_bOwnWidget;
    const BOOL qtPaints = old->m_bQtPaints;
    const UINT id = old->m_nID;
    const DWORD style = old->m_dwStyle, exStyle = old->m_dwExStyle;
    old->DetachWidget();
    BindWidget(w, client, own);
    // Our own widgets dispatch through event(); others need the filter.
    if (qtPaints)
        AfxInstallWidgetFilter(w);
    m_bQtPaints = qtPaints;
    m_nID = id;
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    // Runs once widget, id and styles are in place, so an override can rely on them.
    PreSubclassWindow();
    return TRUE;
}

// The search goes to any depth below the parent. A null parent or an id not found gives FALSE.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return item && SubclassWindow(item->m_hWnd);
}

// The handle returned belongs to the new plain window and differs from the one this object had.
// Control id and widget ownership pass on to it.
HWND CWnd::UnsubclassWindow()
{
    QWidget* w = m_pWidget;
    if (!w)
        return nullptr;
    const UINT id = m_nID;
    const BOOL own = m_bOwnWidget;
    DetachWidget();
    // The widget lives on under a plain window, as the original class would.
    auto* plain = new CWnd;
    plain->AttachWidget(w, own);
    plain->m_nID = id;
    return plain->m_hWnd;
}

// CreateEx reads parent, position, style, title and id from the structure after this call, so
// changes made by an override take effect. FALSE cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// An override supplies the widget of its own class; a null result makes CreateEx fail.
QWidget* CWnd::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    // A popup without a caption is a tip: frameless, on the screen, never active or focused.
    const DWORD style = static_cast<DWORD>(cs.style);
    if ((style & WS_POPUP) && !(style & (WS_CHILD | WS_CAPTION))) {
        Qt::WindowFlags flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        auto* w = new QfWidget(parent, flags);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        return w;
    }
    return new QfWidget(parent);
}

// Adding WS_CHILD makes CreateEx treat nID as a control id; without it the parent would count as
// an owner.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

// Turns corners into a size: (10, 20, 110, 70) becomes x 10, y 20, width 100 and height 50. The id
// travels in the menu parameter, as in Win32.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, void* lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

// Makes and binds the widget, sends WM_CREATE and shows the window last. Failures before a widget
// exists end in PostNcDestroy, as a closed window does, so an object that deletes itself there may
// be gone when FALSE comes back. An object that already has a window is refused and left
// untouched.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, void* lpParam)
{
    if (m_hWnd)
        return FALSE;
    // The values follow the member order of CREATESTRUCT, which puts height before width and y
    // before x.
    CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                    lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    CWnd* parent = FromHandle(cs.hwndParent);
    QWidget* parentWidget = parent ? parent->GetChildContainer() : nullptr;
    QWidget* w = CreateWidget(cs, parentWidget);
    if (!w) {
        PostNcDestroy();
        return FALSE;
    }
    // CreateWidget may have bound the widget itself, for instance with a client part, and that
    // binding must not be replaced.
    if (!m_pWidget)
        BindWidget(w, nullptr, TRUE);
    const DWORD style = static_cast<DWORD>(cs.style);
    // WS_VISIBLE is held back: GetStyle reads visibility off the widget, and showing waits until
    // WM_CREATE has succeeded.
    m_dwStyle = style & ~WS_VISIBLE;
    m_dwExStyle = cs.dwExStyle;
    // For a child, cs.hMenu is the control id. For other windows the parent becomes the owner,
    // which GetParent then returns and whose destruction takes this window along.
    if (style & WS_CHILD)
        m_nID = static_cast<UINT>(reinterpret_cast<uintptr_t>(cs.hMenu));
    else if (parent)
        m_hWndOwner = parent->m_hWnd;
    if (cs.lpszName)
        m_pWidget->setWindowTitle(ToQString(cs.lpszName));
    // CW_USEDEFAULT leaves the geometry to Qt, and so does an empty size on a top-level window. A
    // child takes its rectangle even when it is empty, and negative sizes become 0.
    if (cs.cx != CW_USEDEFAULT && cs.x != CW_USEDEFAULT && (cs.cx > 0 || cs.cy > 0 || (style & WS_CHILD)))
        m_pWidget->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    if (style & WS_DISABLED)
        m_pWidget->setEnabled(false);

    // Kept in a local because the WM_CREATE handler may destroy the window and delete the object,
    // after which m_hWnd cannot be read.
    const HWND h = m_hWnd;
    PreSubclassWindow();
    // A result of -1 cancels the window. The separate test below catches a handler that destroyed
    // the window but returned normally.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWindow(h))
            DestroyWindow();
        return FALSE;
    }
    if (!IsWindow(h))
        return FALSE;
    // Shown only now, so children made in OnCreate are already there when the window appears.
    if (style & WS_VISIBLE)
        ShowWindow((style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return TRUE;
}

// WM_DESTROY goes out while widget and children still exist; then children and owned windows
// close, then the window gives up its widget and handle, and OnNcDestroy comes last. Targets are
// gathered as handles, since closing one window may take others with it.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    const HWND h = m_hWnd;
    SendMessage(WM_DESTROY);
    // The handler may have finished the job itself; the object must not be touched then.
    if (!IsWindow(h))
        return TRUE;
    // Children after the parent, as the system does.
    std::vector<HWND> children;
    for (CWnd* c : GetChildWindows())
        children.push_back(c->m_hWnd);
    // Owned top-level windows (dialogs, popups) go with their owner.
    {
        std::vector<CWnd*> all;
        HandleTable& t = handles();
        // Only handles are gathered under the lock. DestroyWindow takes the same lock, which is
        // not recursive, so closing windows inside this block would hang.
        std::lock_guard<std::mutex> g(t.lock);
        for (auto& [hh, w] : t.byHandle)
            if (w->m_hWndOwner == h && !(w->m_dwStyle & WS_CHILD))
                children.push_back(hh);
    }
    for (HWND c : children) {
        if (CWnd* w = FromHandle(c))
            w->DestroyWindow();
    }
    if (!IsWindow(h))
        return TRUE;
    KillAllTimers();
    if (GetCapture() == this)
        ReleaseCapture();
    UnbindWidget(m_bOwnWidget);
    // The handle goes before OnNcDestroy, so nothing can reach the object through it once
    // PostNcDestroy may have deleted it.
    DropHandle(h);
    m_hWnd = nullptr;
    OnNcDestroy(); // may delete this
    return TRUE;
}

// ---- identity and relations

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = static_cast<int>(m_nID);
    m_nID = static_cast<UINT>(nID);
    return old;
}

std::vector<CWnd*> CWnd::GetChildWindows() const
{
    std::vector<CWnd*> out;
    if (!m_pWidget)
        return out;
    // The nearest bound descendants of the widget, in creation order.
    std::vector<QWidget*> queue{m_pWidget};
    if (m_pClient)
        queue.push_back(m_pClient);
    // A breadth-first walk that passes through plain Qt widgets, such as containers, and stops at
    // a bound one, whose children are its own. It goes by index because pushing into the vector
    // may move its elements.
    for (size_t i = 0; i < queue.size(); ++i) {
        for (QObject* o : queue[i]->children()) {
            auto* cw = qobject_cast<QWidget*>(o);
            // The client was queued at the start; queuing it again would walk its children twice.
            if (!cw || cw == m_pClient)
                continue;
            CWnd* bound = FromWidget(cw);
            if (bound && bound != this) {
                // A widget can be a Qt child and still be a popup window, so the style decides
                // whether it counts.
                if ((bound->m_dwStyle & WS_CHILD) && std::find(out.begin(), out.end(), bound) == out.end())
                    out.push_back(bound);
            } else
                queue.push_back(cw);
        }
    }
    return out;
}

// Searches level by level, so a direct child wins over a deeper window with the same id, and
// controls nested in other windows are still found.
CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_pWidget)
        return nullptr;
    std::vector<const CWnd*> level{this};
    while (!level.empty()) {
        std::vector<const CWnd*> next;
        for (const CWnd* w : level) {
            for (CWnd* c : w->GetChildWindows()) {
                if (static_cast<int>(c->m_nID) == nID)
                    return c;
                next.push_back(c);
            }
        }
        level.swap(next);
    }
    return nullptr;
}

// For a window without WS_CHILD the owner stands in as parent, as in Win32. A child gets the
// nearest bound ancestor, past any plain Qt widgets in between.
CWnd* CWnd::GetParent() const
{
    if (!m_pWidget)
        return nullptr;
    if (!(m_dwStyle & WS_CHILD))
        return GetOwner();
    return m_pWidget->parentWidget() ? FromWidgetOrAncestor(m_pWidget->parentWidget()) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWnd* old = GetParent();
    if (!m_pWidget)
        return old;
    // Qt hides a widget when its parent changes, so a visible one is shown again below.
    const bool visible = m_pWidget->isVisible();
    // The window flag decides the outcome: cleared, the widget is embedded in the new parent; set,
    // it stands on its own.
    m_pWidget->setParent(pWndNewParent ? pWndNewParent->GetChildContainer() : nullptr,
                         pWndNewParent ? m_pWidget->windowFlags() & ~Qt::Window : Qt::Window);
    if (pWndNewParent)
        m_dwStyle |= WS_CHILD;
    if (visible)
        m_pWidget->show();
    return old;
}

// An owner recorded at creation wins, even when it has been destroyed since, and the result is
// then null. Only without one does a child fall back on its ancestors.
CWnd* CWnd::GetOwner() const
{
    if (m_hWndOwner)
        return FromHandle(m_hWndOwner);
    if ((m_dwStyle & WS_CHILD) && m_pWidget && m_pWidget->parentWidget())
        return FromWidgetOrAncestor(m_pWidget->parentWidget());
    return nullptr;
}

// Starts above this window, so a frame does not find itself. GetParent also follows owners, so a
// dialog finds the frame that owns it.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent()) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

// Climbs from frame to frame until one has no frame above it, so a child frame leads to the main
// frame. A window outside any frame gives null.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* f = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
                                                      : GetParentFrame();
    while (f) {
        CFrameWnd* up = f->GetParentFrame();
        if (!up)
            break;
        f = up;
    }
    return f;
}

// Ends at the first window without WS_CHILD and does not go on to that window's owner, so a
// control in a dialog gives the dialog.
CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (w && (w->m_dwStyle & WS_CHILD)) {
        CWnd* p = w->GetParent();
        if (!p)
            break;
        w = p;
    }
    return const_cast<CWnd*>(w);
}

// A window is not its own child, and null gives FALSE. The climb ends after the first ancestor
// without WS_CHILD, whose parent would be its owner.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    for (const CWnd* p = pWnd ? pWnd->GetParent() : nullptr; p; p = p->GetParent()) {
        if (p == this)
            return TRUE;
        if (!(p->m_dwStyle & WS_CHILD))
            break;
    }
    return FALSE;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    switch (nCmd) {
    case GW_CHILD: {
        auto c = GetChildWindows();
        return c.empty() ? nullptr : c.front();
    }
    case GW_OWNER:
        return GetOwner();
    // Siblings are taken in the order in which GetChildWindows of the parent lists them. Either
    // end of that list and windows that are not children give null.
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        CWnd* p = GetParent();
        if (!p || !(m_dwStyle & WS_CHILD))
            return nullptr;
        auto c = p->GetChildWindows();
        auto it = std::find(c.begin(), c.end(), this);
        if (it == c.end())
            return nullptr;
        if (nCmd == GW_HWNDNEXT)
            return (it + 1) == c.end() ? nullptr : *(it + 1);
        return it == c.begin() ? nullptr : *(it - 1);
    }
    default:
        return nullptr;
    }
}

// Visible and disabled are read from the widget at each call, since Qt code can change them
// without going through this class. A child that was shown inside a hidden parent has WS_VISIBLE
// here although IsWindowVisible says FALSE, as in Win32.
DWORD CWnd::GetStyle() const
{
    DWORD s = m_dwStyle & ~(WS_VISIBLE | WS_DISABLED);
    if (m_pWidget) {
        if (m_pWidget->isVisible() || (!m_pWidget->isHidden() && (m_dwStyle & WS_CHILD) && !m_pWidget->isWindow() &&
                                       m_pWidget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            s |= WS_VISIBLE;
        if (!m_pWidget->isEnabled())
            s |= WS_DISABLED;
    }
    return s;
}

// Only the visible and disabled bits act on the widget; the others are just stored. The result
// tells whether any bit changed, so adding a style that is already set gives FALSE.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD old = GetStyle();
    const DWORD now = (old & ~dwRemove) | dwAdd;
    if ((now & WS_VISIBLE) != (old & WS_VISIBLE))
        ShowWindow((now & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    if ((now & WS_DISABLED) != (old & WS_DISABLED))
        EnableWindow(!(now & WS_DISABLED));
    m_dwStyle = now & ~(WS_VISIBLE | WS_DISABLED);
    return old != now;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD old = m_dwExStyle;
    m_dwExStyle = (old & ~dwRemove) | dwAdd;
    return old != m_dwExStyle;
}

// ---- state

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    // isHidden tells whether the window itself is hidden, so a child shown inside a hidden parent
    // counts as visible here.
    const BOOL wasVisible = !m_pWidget->isHidden();
    switch (nCmdShow) {
    case SW_HIDE:
        m_pWidget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        // Without a window manager maximising does nothing: fill the screen first.
        if (m_pWidget->isWindow()) {
            if (QScreen* s = m_pWidget->screen() ? m_pWidget->screen() : QGuiApplication::primaryScreen())
                m_pWidget->setGeometry(s->availableGeometry());
        }
        m_pWidget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        m_pWidget->showMinimized();
        break;
    case SW_RESTORE:
        m_pWidget->showNormal();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
        // The attribute is set for this one call and then put back, so a later SW_SHOW can
        // activate the window again.
        const bool had = m_pWidget->testAttribute(Qt::WA_ShowWithoutActivating);
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, true);
        m_pWidget->show();
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, had);
        break;
    }
    default:
        m_pWidget->show();
        break;
    }
    // Showing a top-level window with a command that activates gives it the
    // keyboard, as on the original platform: without a window manager, or
    // with one that keeps the focus where it was, its keys would go elsewhere.
    const bool activates = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW || nCmdShow == SW_SHOWMAXIMIZED ||
                           nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWDEFAULT;
    const Qt::WindowType type = m_pWidget->windowType();
    if (activates && m_pWidget->isWindow() && type != Qt::ToolTip && type != Qt::Popup &&
        !(m_pWidget->windowFlags() & Qt::WindowDoesNotAcceptFocus) &&
        !m_pWidget->testAttribute(Qt::WA_ShowWithoutActivating))
        m_pWidget->activateWindow();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    if (!m_pWidget)
        return FALSE;
    // Visible when this window and every parent up to a top-level window are shown.
    return m_pWidget->isVisible();
}

BOOL CWnd::IsIconic() const { return m_pWidget && m_pWidget->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_pWidget && m_pWidget->isMaximized(); }

// As in Win32, the result is the earlier state, TRUE if the window was disabled, and not a sign of
// success.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL wasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && m_pWidget->isEnabled(); }

// ---- geometry

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_pWidget)
        return;
    // For such a frame the sub-window has to move; moving the inner widget would only shift it
    // inside its own border.
    QWidget* target = m_pWidget;
    // A child frame lives in its MDI sub-window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_pWidget->parentWidget()); sub && !(m_dwStyle & WS_CHILD))
        target = sub;
    target->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (bRepaint)
        target->update();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Goes through screen coordinates, so the two windows may have different parents. For a child the
// rectangle is then brought into its parent's client coordinates, which MoveWindow expects.
void CWnd::MoveToWindowRect(const CWnd* pOther, BOOL bRepaint)
{
    if (!pOther)
        return;
    CRect r;
    pOther->GetWindowRect(&r);
    if (CWnd* p = GetParent(); p && (m_dwStyle & WS_CHILD))
        p->ScreenToClient(&r);
    MoveWindow(&r, bRepaint);
}

// Markers for SetWindowPos, recognised by their address alone; they stand for a place in the
// stacking order.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_pWidget)
        return FALSE;
    if (!(nFlags & SWP_NOMOVE))
        m_pWidget->move(x, y);
    if (!(nFlags & SWP_NOSIZE))
        m_pWidget->resize(std::max(cx, 0), std::max(cy, 0));
    // A null pWndInsertAfter means the top. The markers must be compared before the last branch,
    // which treats the argument as a real sibling with a widget.
    if (!(nFlags & SWP_NOZORDER)) {
        if (!pWndInsertAfter || pWndInsertAfter == &wndTop)
            m_pWidget->raise();
        else if (pWndInsertAfter == &wndBottom)
            m_pWidget->lower();
        else if (pWndInsertAfter == &wndTopMost || pWndInsertAfter == &wndNoTopMost) {
            if (m_pWidget->isWindow()) {
                // Changing a window flag makes Qt hide the widget, so a visible one has to be
                // shown again.
                const bool vis = m_pWidget->isVisible();
                m_pWidget->setWindowFlag(Qt::WindowStaysOnTopHint, pWndInsertAfter == &wndTopMost);
                if (vis)
                    m_pWidget->show();
            }
            m_pWidget->raise();
        } else if (QWidget* after = pWndInsertAfter->m_pWidget) {
            // Following a sibling: below it in the stacking, after it in the tab order.
            m_pWidget->stackUnder(after);
            QWidget::setTabOrder(after, m_pWidget);
        }
    }
    // With SWP_NOACTIVATE the window appears without taking the keyboard from the current one.
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_pWidget) {
        *lpRect = CRect();
        return;
    }
    // A top-level window is measured with its title bar and borders. A child's geometry has a
    // position relative to its parent, so only the size is used and the origin is mapped to the
    // screen.
    const QRect fr = m_pWidget->isWindow() ? m_pWidget->frameGeometry() : m_pWidget->geometry();
    // Right and bottom are exclusive: left 100 and width 50 give right 150, where QRect::right()
    // would say 149.
    const QPoint tl = m_pWidget->isWindow() ? fr.topLeft() : m_pWidget->mapToGlobal(QPoint(0, 0));
    *lpRect = CRect(tl.x(), tl.y(), tl.x() + fr.width(), tl.y() + fr.height());
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    QWidget* c = GetClientWidget();
    *lpRect = c ? CRect(0, 0, c->width(), c->height()) : CRect();
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (QWidget* c = GetClientWidget()) {
        const QPoint p = c->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
        lpPoint->x = p.x();
        lpPoint->y = p.y();
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    // A RECT is laid out as two POINTs, so adding 1 to the pointer reaches the right and bottom
    // corner.
    ClientToScreen(reinterpret_cast<LPPOINT>(lpRect));
    ClientToScreen(reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (QWidget* c = GetClientWidget()) {
        const QPoint p = c->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
        lpPoint->x = p.x();
        lpPoint->y = p.y();
    }
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ScreenToClient(reinterpret_cast<LPPOINT>(lpRect));
    ScreenToClient(reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::MapWindowPoints(const CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    // Each point goes by way of the screen. A null pwndTo stands for the desktop, so the points
    // stay in screen coordinates.
    for (UINT i = 0; i < nCount; ++i) {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

void CWnd::MapWindowPoints(const CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Centres on the given window or else the owner, and falls back on the usable area of the primary
// screen when neither has a widget.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_pWidget)
        return;
    CWnd* owner = pAlternateOwner ? pAlternateOwner : GetOwner();
    QRect area;
    if (owner && owner->m_pWidget)
        area = QRect(owner->m_pWidget->mapToGlobal(QPoint(0, 0)), owner->m_pWidget->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    QRect r = m_pWidget->frameGeometry();
    r.moveCenter(area.center());
    // The centred position is in screen coordinates, while Qt places a child relative to its
    // parent.
    if (m_dwStyle & WS_CHILD && m_pWidget->parentWidget())
        m_pWidget->move(m_pWidget->parentWidget()->mapFromGlobal(r.topLeft()));
    else
        m_pWidget->move(r.topLeft());
}

// ---- text

namespace {
// Qt widget classes keep their text in different places, so the class decides; the window title is
// the last resort.
void SetWidgetText(QWidget* w, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        pe->setPlainText(text);
    else if (auto* te = qobject_cast<QTextEdit*>(w))
        te->setPlainText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box that cannot be edited can only select an existing entry. Text that is not in
        // the list gives index -1, which leaves nothing selected.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && w->isWindow() == false &&
                                                                              qobject_cast<QMainWindow*>(w))
        sub->setWindowTitle(text), w->setWindowTitle(text);
    else
        w->setWindowTitle(text);
}

// Has to recognise the same widget classes as SetWidgetText, or text that was set could not be
// read back.
QString WidgetText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(w))
        return pe->toPlainText();
    if (auto* te = qobject_cast<const QTextEdit*>(w))
        return te->toPlainText();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return w->windowTitle();
}
} // namespace

// Goes out as a message, so a window that handles WM_SETTEXT sees the change. Null counts as empty
// text.
void CWnd::SetWindowText(LPCTSTR lpszString)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : u""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                                 reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int n = GetWindowTextLength();
    // One unit more than the length makes room for the terminator. The buffer is then cut to what
    // was copied, and a negative answer counts as nothing.
    std::u16string buf(static_cast<size_t>(n) + 1, u'\0');
    const int got = GetWindowText(buf.data(), n + 1);
    buf.resize(static_cast<size_t>(std::max(got, 0)));
    rString = CString(std::move(buf));
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

// wParam carries the CFont object itself. DefWindowProc keeps the pointer for WM_GETFONT, so the
// font must outlive its use by this window.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont), bRedraw);
}

// ---- painting

void CWnd::Invalidate(BOOL bErase)
{
    // The request is only noted and carried out by the next paint. A later call without bErase
    // does not take it back.
    if (bErase)
        m_bNeedErase = TRUE;
    if (QWidget* c = GetClientWidget())
        c->update();
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!lpRect) {
        Invalidate(bErase);
        return;
    }
    if (bErase)
        m_bNeedErase = TRUE;
    if (QWidget* c = GetClientWidget())
        c->update(ToQRect(*lpRect));
}

void CWnd::UpdateWindow()
{
    // repaint runs the paint handler before it returns, unlike update, which waits for the event
    // loop. A window that is not visible is skipped.
    if (QWidget* c = GetClientWidget()) {
        if (c->isVisible())
            c->repaint();
    }
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags)
{
    if (flags & RDW_INVALIDATE)
        InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
    // The rectangle is in this window's coordinates, so children are marked whole. RDW_UPDATENOW
    // is taken off for them and left to the one call below.
    if (flags & RDW_ALLCHILDREN) {
        for (CWnd* c : GetChildWindows())
            c->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    return TRUE;
}

// Each call makes a new DC, which the caller must hand to ReleaseDC to be deleted.
CDC* CWnd::GetDC() { return new CClientDC(this); }

int CWnd::ReleaseDC(CDC* pDC)
{
    delete pDC;
    return 1;
}

// ---- timers

namespace {
// A timer set while the test clock is in use: its QTimer stays stopped.
struct ClockedTimer {
    QTimer* timer;
    HWND hWnd;
    UINT_PTR nIDEvent;
    UINT nElapse;
    // Test-clock time, in milliseconds, at which the timer fires next.
    ULONGLONG due;
};
// User-interface thread only.
bool g_bTestClock = false;
ULONGLONG g_nTestClockMs = 0;
std::vector<ClockedTimer> g_clockedTimers;

// Must run before a timer is deleted, since the list holds raw pointers that AfxUseTestTimerClock
// would start.
void ForgetClockedTimer(const QTimer* t)
{
    std::erase_if(g_clockedTimers, [t](const ClockedTimer& c) { return c.timer == t; });
}
} // namespace

// Timers that the test clock held get their real QTimer started, and the clock goes back to 0.
// Timers that were running before the switch stay on real time.
void AfxUseTestTimerClock(BOOL bUse)
{
    for (const ClockedTimer& c : g_clockedTimers)
        c.timer->start();
    g_clockedTimers.clear();
    g_bTestClock = bUse != FALSE;
    g_nTestClockMs = 0;
}

// Runs the due timers in order on the caller's stack. With a 100 ms timer set at 0, advancing by
// 250 fires it at 100 and 200, leaves it due at 300 and sets the clock to 250.
void AfxAdvanceTimerClock(UINT ms)
{
    const ULONGLONG end = g_nTestClockMs + ms;
    for (;;) {
        // The earliest; of equal times the one set first.
        auto next = std::min_element(g_clockedTimers.begin(), g_clockedTimers.end(),
                                     [](const ClockedTimer& a, const ClockedTimer& b) { return a.due < b.due; });
        if (next == g_clockedTimers.end() || next->due > end)
            break;
        g_nTestClockMs = next->due;
        // Moved on before the handler runs, so the handler finds the list up to date. The interval
        // is at least 1, so due grows with each round and the loop comes to an end.
        next->due += next->nElapse;
        // The handler may set and kill timers: next is not used after it.
        MSG m{next->hWnd, WM_TIMER, next->nIDEvent, 0, static_cast<DWORD>(g_nTestClockMs), {0, 0}};
        if (IsWindow(m.hwnd))
            AfxDispatchMessage(&m);
    }
    g_nTestClockMs = end;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*)
{
    if (!m_hWnd)
        return 0;
    // Setting an id that is in use replaces its timer and starts the interval afresh.
    KillTimer(nIDEvent);
    auto* t = new QTimer;
    t->setInterval(static_cast<int>(std::max<UINT>(nElapse, 1)));
    // Qt's coarse timers may be up to five per cent off, so short intervals use a precise one.
    t->setTimerType(nElapse < 100 ? Qt::PreciseTimer : Qt::CoarseTimer);
    // The lambda holds the handle and not this, so a tick that comes after the window is gone
    // finds no window and does nothing.
    const HWND h = m_hWnd;
    QObject::connect(t, &QTimer::timeout, t, [h, nIDEvent]() {
        if (!IsWindow(h) || g_nTimersHeld)
            return;
        MSG m{h, WM_TIMER, nIDEvent, 0, MonotonicMs(), {0, 0}};
        AfxDispatchMessage(&m);
    });
    m_timers[nIDEvent] = t;
    if (g_bTestClock)
        g_clockedTimers.push_back({t, h, nIDEvent, static_cast<UINT>(t->interval()), g_nTestClockMs + t->interval()});
    else
        t->start();
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    // The test clock must forget the timer before it goes. Deletion is deferred because this may
    // be called from the timer's own timeout, while the QTimer is still at work.
    ForgetClockedTimer(it->second);
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return TRUE;
}

void CWnd::KillAllTimers()
{
    for (auto& [id, t] : m_timers) {
        ForgetClockedTimer(t);
        t->stop();
        t->deleteLater();
    }
    m_timers.clear();
}

// ---- capture, focus, activation

namespace {
// Turns null by itself when the widget is deleted while it holds the capture.
QPointer<QWidget> g_captureWidget;
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    if (QWidget* c = GetClientWidget()) {
        // The earlier holder lets go first, unless it is the same widget.
        if (g_captureWidget && g_captureWidget != c)
            g_captureWidget->releaseMouse();
        // Qt lets only a visible widget grab the mouse; a hidden one is just remembered as the
        // holder.
        if (c->isVisible())
            c->grabMouse();
        g_captureWidget = c;
    }
    return old;
}

CWnd* CWnd::GetCapture() { return g_captureWidget ? FromWidgetOrAncestor(g_captureWidget) : nullptr; }

BOOL ReleaseCapture()
{
    if (g_captureWidget)
        g_captureWidget->releaseMouse();
    g_captureWidget = nullptr;
    return TRUE;
}

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (QWidget* c = GetClientWidget()) {
        // Asking for the focus in code also opens the window to focus by Tab or click from then
        // on.
        if (c->focusPolicy() == Qt::NoFocus)
            c->setFocusPolicy(Qt::StrongFocus);
        c->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

// Gives the nearest window around the focused widget, and null when no widget of this application
// has the focus.
CWnd* CWnd::GetFocus()
{
    QWidget* f = QApplication::focusWidget();
    return f ? FromWidgetOrAncestor(f) : nullptr;
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    if (m_pWidget)
        m_pWidget->activateWindow();
    return old;
}

CWnd* CWnd::GetActiveWindow()
{
    QWidget* a = QApplication::activeWindow();
    return a ? FromWidgetOrAncestor(a) : nullptr;
}

BOOL CWnd::SetForegroundWindow()
{
    if (!m_pWidget)
        return FALSE;
    m_pWidget->raise();
    m_pWidget->activateWindow();
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (m_pWidget)
        m_pWidget->raise();
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    // Both parts are needed: the style bit is what HandleQtEvent tests on a drop, and
    // setAcceptDrops makes Qt deliver drag events to the widget at all.
    if (bAccept)
        m_dwExStyle |= WS_EX_ACCEPTFILES;
    else
        m_dwExStyle &= ~WS_EX_ACCEPTFILES;
    if (m_pWidget)
        m_pWidget->setAcceptDrops(bAccept != FALSE);
}

// ---- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    // The record is marked as not coming from Qt, so DefWindowProc does its own default work even
    // on a foreign control instead of asking Qt to go on.
    RecordScope scope(m_hWnd, message, wParam, lParam, false, false);
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(nID);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (CWnd* c : GetChildWindows()) {
        // Read before the message goes out, because its handler may destroy the child; the test
        // below then keeps the descent away from it.
        const HWND h = c->m_hWnd;
        c->SendMessage(message, wParam, lParam);
        if (bDeep && IsWindow(h))
            c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// Points into the innermost record, so copy the message if it is needed after the handler returns.
const MSG* CWnd::GetCurrentMessage() { return t_current ? &t_current->msg : nullptr; }

// The common path of messages. OnWndMsg tries the message map and the virtual handlers, and only a
// message it refuses comes to DefWindowProc here; a virtual handler that keeps its base behaviour
// gets there through Default.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::Default()
{
    if (!t_current)
        return 0;
    // Replays the message as it was recorded, so arguments that a derived handler changed before
    // calling its base class have no effect on the default work.
    const MSG m = t_current->msg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Commands and notifications go to their own routers first. For other messages an entry in the
// message map wins over the virtual handler of the same message. FALSE hands the message to
// DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        if (OnNotify(wParam, lParam, &r)) {
            *pResult = r;
            return TRUE;
        }
        return FALSE;
    default:
        break;
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message)) {
        AfxMsgCall call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        e->pfn(this, call);
        *pResult = call.lResult;
        return TRUE;
    }
    // The coordinate macros keep the sign, so a captured mouse left of the client gives a negative
    // x: a low word of 0xFFFF is -1.
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    const UINT rep = static_cast<UINT>(lParam & 0xFFFF);
    const UINT kflags = HIWORD(static_cast<uintptr_t>(lParam));
    switch (message) {
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: r = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam)); break;
    // Sizes are unsigned 16-bit values and the mask undoes the sign extension: a width of 40000
    // would otherwise arrive as -25536.
    case WM_SIZE: OnSize(flags, GET_X_LPARAM(lParam) & 0xFFFF, GET_Y_LPARAM(lParam) & 0xFFFF); break;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
        break;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), pt); break;
    case WM_SETCURSOR:
        r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<uintptr_t>(lParam)),
                        HIWORD(static_cast<uintptr_t>(lParam)));
        break;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); break;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, pt); break;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, pt); break;
    case WM_MBUTTONUP: OnMButtonUp(flags, pt); break;
    case WM_MOUSEWHEEL: r = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt); break;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(flags, pt); break;
    case WM_NCLBUTTONUP: OnNcLButtonUp(flags, pt); break;
    case WM_KEYDOWN: OnKeyDown(flags, rep, kflags); break;
    case WM_KEYUP: OnKeyUp(flags, rep, kflags); break;
    case WM_CHAR: OnChar(flags, rep, kflags); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(flags, rep, kflags); break;
    case WM_SYSKEYUP: OnSysKeyUp(flags, rep, kflags); break;
    case WM_HSCROLL:
        // A null lParam, as sent for a window's own scroll bars, gives the handler a null
        // pScrollBar.
        OnHScroll(LOWORD(wParam), HIWORD(wParam),
                  reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam),
                  reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case WM_SYSCOMMAND: OnSysCommand(flags, lParam); break;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_MOUSEACTIVATE:
        r = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<uintptr_t>(lParam)),
                            HIWORD(static_cast<uintptr_t>(lParam)));
        break;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<CMenu*>(wParam), LOWORD(static_cast<uintptr_t>(lParam)),
                        HIWORD(static_cast<uintptr_t>(lParam)));
        break;
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        r = TRUE;
        break;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        r = TRUE;
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A Qt event on a control: let the control do its own processing.
    if (t_current && t_current->fromQt && !t_current->ownWidget && t_current->msg.hwnd == m_hWnd &&
        t_current->msg.message == message) {
        // This holds only for the very message made from the event. Messages sent while it is
        // handled have records of their own and get their defaults below.
        t_current->passToQt = true;
        return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        if (m_pWidget)
            SetWidgetText(m_pWidget, ToQString(reinterpret_cast<const char16_t*>(lParam)));
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(m_pWidget ? WidgetText(m_pWidget) : QString(), reinterpret_cast<char16_t*>(lParam),
                           static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return m_pWidget ? WidgetText(m_pWidget).size() : 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_PAINT: {
        CPaintDC dc(this); // erases when asked
        return 0;
    }
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        QWidget* c = GetClientWidget();
        if (!dc || !c)
            return 0;
        CRect box;
        dc->GetClipBox(&box);
        // Only the area being painted is filled, and the 1 returned below reports the background
        // as erased.
        dc->FillSolidRect(&box, FromQColor(c->palette().color(QPalette::Window)));
        return 1;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Without a handler these climb from child to parent, so turning the wheel over a control
        // can scroll the window around it. The climb ends at a window without WS_CHILD.
        if (m_dwStyle & WS_CHILD) {
            if (CWnd* p = GetParent())
                return p->SendMessage(message, wParam, lParam);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (m_dwStyle & WS_CHILD) {
            if (CWnd* p = GetParent()) {
                // Parents are asked first and a non-zero answer stands, so an ancestor can refuse
                // the activation on behalf of its children.
                const LRESULT r = p->SendMessage(message, wParam, lParam);
                if (r)
                    return r;
            }
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        if (m_dwStyle & WS_CHILD) {
            if (CWnd* p = GetParent())
                return p->SendMessage(message, wParam, lParam);
        }
        return FALSE;
    case WM_SETFONT:
        m_pFont = reinterpret_cast<CFont*>(wParam);
        if (m_pWidget && m_pFont)
            m_pWidget->setFont(CQtDC::MakeFont(m_pFont->Log(), 1.0, 1.0));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_pFont);
    case WM_SYSCOMMAND:
        // Win32 keeps the low four bits for its own use, so they are masked off: 0xF063 is
        // compared as 0xF060, which is SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to its target and then to each parent, up to and including hWndStop; the
// first TRUE uses it up. The handle is read before the call, since the window may be destroyed in
// it. A window without WS_CHILD ends the walk, so keys of a dialog do not reach its owner.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (CWnd* w = FromHandle(pMsg->hwnd); w;) {
        const HWND h = w->m_hWnd;
        if (w->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop || !IsWindow(h) || !(w->m_dwStyle & WS_CHILD))
            break;
        w = w->GetParent();
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    const HWND hCtrl = reinterpret_cast<HWND>(lParam);
    if (!hCtrl) {
        // Menus (code 0) and accelerators (code 1): a command disabled meanwhile is dropped.
        CCmdUI state;
        // The command's own update handler is asked whether it is enabled. Only an explicit
        // disabling stops the command, and TRUE then counts it as handled; without an update
        // handler it goes on.
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (state.m_bEnableChanged && !state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        CWnd* ctrl = FromHandle(hCtrl);
        if (!ctrl)
            return FALSE;
        // The control that sent the command gets the first chance through its reflected entries;
        // after that this window's command map is asked.
        if (ctrl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    // As with commands, the sending control may handle its own notification before this window's
    // map is searched by id and code.
    if (CWnd* ctrl = FromHandle(static_cast<HWND>(hdr->hwndFrom))) {
        if (ctrl->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
            return TRUE;
    }
    AFX_NOTIFY n{pResult, hdr};
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), AfxNotifyCode(hdr->code), &n, nullptr);
}

// Looks for reflected entries in this class and then in its base classes, so the most derived one
// wins. The entry's own return value goes back to the caller: FALSE lets the parent window handle
// the message too.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_COMMAND && message != WM_NOTIFY)
        return FALSE;
    const int code = message == WM_COMMAND ? static_cast<int>(HIWORD(wParam))
                                           : static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code);
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The list ends at an entry with neither a message number nor a registered message;
        // testing the number alone could stop too early.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0 || e->pnRegistered; ++e) {
            if (e->nMessage != WM_REFLECT_BASE + message)
                continue;
            // Notification codes are often negative numbers held in an unsigned field, so both
            // sides are compared as unsigned.
            if (message == WM_NOTIFY ? static_cast<UINT>(e->nCode) != static_cast<UINT>(code) : e->nCode != code)
                continue;
            AfxMsgCall call;
            call.message = message;
            LRESULT dummy = 0;
            // OnCommand passes no place for a result, so the handler writes into the local
            // instead.
            AFX_NOTIFY n{pResult ? pResult : &dummy, reinterpret_cast<NMHDR*>(lParam)};
            call.pExtra = &n;
            return e->pfn(this, call);
        }
    }
    return FALSE;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (!lpszCaption)
        return AfxMessageBox(lpszText, nType);
    return AfxMessageBoxCaption(lpszText, lpszCaption, nType);
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // Only the pointer is kept, so the menu must outlive its use by this window.
    m_pMenu = pMenu;
    DrawMenuBar();
    return TRUE;
}

void CWnd::DrawMenuBar() {}

// ---- default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The handlers in this group that call Default ignore their arguments: the recorded message goes
// to DefWindowProc, so a derived handler gets the standard behaviour by calling its base.
void CWnd::OnDestroy() { Default(); }
// The last call a window gets. PostNcDestroy may delete the object, so a derived version must do
// its own work before calling this one.
void CWnd::OnNcDestroy() { PostNcDestroy(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
// HandleQtEvent calls this directly with the list of paths, with no message behind it, so there is
// nothing for Default to replay.
void CWnd::OnDropFiles(const std::vector<CString>&) {}

// The flag opens the input method cases in HandleQtEvent, and the attribute makes Qt send those
// events to the client widget.
void CWnd::EnableImeInput(BOOL bEnable)
{
    m_bImeInput = bEnable != FALSE;
    if (QWidget* client = GetClientWidget())
        client->setAttribute(Qt::WA_InputMethodEnabled, m_bImeInput);
}

// HandleQtEvent reports this to the input method as the place of the text cursor, in client
// coordinates. The default is a spot of 1 by 1 at the client's origin.
CRect CWnd::GetImeCursorRect() { return CRect(0, 0, 1, 1); }
void CWnd::OnEnable(BOOL) { Default(); }

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*) { Default(); }

void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT*) { Default(); }
void CWnd::OnMouseLeave() { Default(); }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack)
{
    if (!lpEventTrack)
        return FALSE;
    CWnd* w = CWnd::FromHandle(lpEventTrack->hwndTrack);
    if (!w)
        return FALSE;
    // The request holds for one departure: HandleQtEvent clears it when the pointer leaves, so it
    // must be made again. TME_CANCEL together with TME_LEAVE withdraws it; other flags are
    // accepted without effect.
    if (lpEventTrack->dwFlags & TME_LEAVE)
        w->m_bTrackLeave = !(lpEventTrack->dwFlags & TME_CANCEL);
    return TRUE;
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }

// ---- Qt events

LRESULT CWnd::DispatchQtMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* passToQt)
{
    // A null passToQt says that Qt needs no answer, so DefWindowProc does the default work itself
    // instead of only marking the record.
    RecordScope scope(m_hWnd, message, wParam, lParam, true, passToQt == nullptr);
    const LRESULT r = WindowProc(message, wParam, lParam);
    // Read from the record in this frame and not from a member, since the handler may have deleted
    // the window.
    if (passToQt)
        *passToQt = scope.rec.passToQt;
    return r;
}

namespace {
// Set while QfApplication pre-translated the character of the key being delivered.
thread_local const QEvent* t_suppressCharOf = nullptr;
} // namespace

// HandleQtEvent only compares the address. The event's WM_CHAR messages are left out, while its
// key message is still sent.
void AfxSuppressCharOfEvent(const QEvent* e) { t_suppressCharOf = e; }

// Gives a handler the Qt key event behind its message. It is null unless the innermost message is
// the one asked about and came from Qt, so a WM_KEYDOWN sent by program code has no event.
const QEvent* AfxCurrentQtEvent(HWND hWnd, UINT message)
{
    if (!t_current || !t_current->fromQt || t_current->msg.hwnd != hWnd || t_current->msg.message != message)
        return nullptr;
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
        message == WM_SYSKEYUP)
        return t_keyEvent;
    return nullptr;
}

// Turns a Qt event into messages; true tells Qt not to process it further. ownWidget is false for
// events from the filter, where an unhandled mouse or key message lets the event go on to the
// control. Outer widget and client may be one widget or two: move, show, close and activation
// count on the outer one; paint, mouse, size and focus count on the client.
bool CWnd::HandleQtEvent(QWidget* widget, QEvent* e, bool ownWidget)
{
    if (!m_hWnd)
        return false;
    const HWND h = m_hWnd;
    QWidget* client = GetClientWidget();
    const bool isClient = widget == client;
    const bool isOuter = widget == m_pWidget;
    switch (e->type()) {
    case QEvent::Paint: {
        if (!ownWidget || !isClient || m_bQtPaints)
            return false;
        auto* pe = static_cast<QPaintEvent*>(e);
        m_rcPaint = FromQRect(pe->rect());
        // The region belongs to Qt's event and is good only during it, so it is cleared below even
        // when the handler destroyed the window.
        AfxSetPaintRegion(client, &pe->region());
        {
            RecordScope scope(m_hWnd, WM_PAINT, 0, 0, false, true);
            WindowProc(WM_PAINT, 0, 0);
        }
        if (IsWindow(h)) {
            OnAfterPaint();
            m_rcPaint = CRect();
            m_bNeedErase = FALSE;
        }
        AfxSetPaintRegion(nullptr, nullptr);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu: {
        if (!isClient)
            return false;
        std::vector<MSG> msgs;
        if (AfxMessagesFromQtEvent(this, widget, e, msgs) != 1)
            return false;
        bool pass = false;
        // As in Win32, a press first asks whether to activate the window, and the two answers that
        // eat the click end the event here.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            CWnd* top = GetTopLevelParent();
            const LRESULT ma = DispatchQtMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                                                 MAKELPARAM(HTCLIENT, msgs[0].message), nullptr);
            if (!IsWindow(h) || ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                return true;
        }
        // Each move first asks for the cursor. The move message sent after it overwrites pass, so
        // only that one decides whether a foreign control sees the event.
        if (e->type() == QEvent::MouseMove) {
            const LPARAM hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
            DispatchQtMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(h), hit, ownWidget ? nullptr : &pass);
            if (!IsWindow(h))
                return true;
        }
        DispatchQtMessage(msgs[0].message, msgs[0].wParam, msgs[0].lParam, ownWidget ? nullptr : &pass);
        if (ownWidget) {
            // Accepted even when no handler took it, so Qt does not offer it to the parent widget.
            // Wheel and context menu messages climb in DefWindowProc instead.
            e->accept();
            return true;
        }
        return !pass;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        std::vector<MSG> msgs;
        const int n = AfxMessagesFromQtEvent(this, widget, e, msgs);
        // A key with neither a code nor a character: one of our own widgets swallows it, a foreign
        // control gets it from Qt.
        if (n == 0)
            return ownWidget;
        bool keyPass = true, charPass = true, hasChar = false;
        // Saved and put back, since a handler may run a loop of its own in which other keys are
        // delivered.
        const QEvent* outerKey = t_keyEvent;
        t_keyEvent = e;
        for (int i = 0; i < n && IsWindow(h); ++i) {
            const bool isChar = msgs[i].message == WM_CHAR;
            // Pre-translation has already used this character, so it counts as handled and a
            // foreign control does not insert it either.
            if (isChar && t_suppressCharOf == e) {
                charPass = false;
                hasChar = true;
                continue;
            }
            bool pass = false;
            DispatchQtMessage(msgs[i].message, msgs[i].wParam, msgs[i].lParam, ownWidget ? nullptr : &pass);
            (isChar ? charPass : keyPass) = pass;
            hasChar = hasChar || isChar;
        }
        t_keyEvent = outerKey;
        if (ownWidget)
            return true;
        // Qt gives a control key and text in one event, so one answer must serve both: the
        // character decides when there is one. If WM_KEYDOWN for a letter is handled but its
        // WM_CHAR is passed on, the control still gets the event and types the letter.
        return hasChar ? !charPass : !keyPass;
    }
    case QEvent::EnabledChange:
        if (isOuter)
            DispatchQtMessage(WM_ENABLE, widget->isEnabled(), 0, nullptr);
        // The message only reports a change that Qt has made. False lets the widget do its own
        // part, as in the focus, size, move, show and activation cases below.
        return false;
    case QEvent::Leave:
        if (isClient && m_bTrackLeave) {
            // Cleared before the message goes out, so the handler can ask for the next departure.
            m_bTrackLeave = FALSE;
            DispatchQtMessage(WM_MOUSELEAVE, 0, 0, nullptr);
        }
        return false;
    case QEvent::FocusIn:
        // The window that had the focus before is not known here, so OnSetFocus gets a null
        // pointer.
        if (isClient)
            DispatchQtMessage(WM_SETFOCUS, 0, 0, nullptr);
        return false;
    case QEvent::FocusOut:
        if (isClient)
            DispatchQtMessage(WM_KILLFOCUS, 0, 0, nullptr);
        return false;
    case QEvent::Resize:
        if (isClient) {
            auto* re = static_cast<QResizeEvent*>(e);
            // After a change of size the next paint must fill the background again.
            m_bNeedErase = TRUE;
            const UINT kind = m_pWidget && m_pWidget->isMaximized() ? SIZE_MAXIMIZED
                              : (m_pWidget && m_pWidget->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED);
            DispatchQtMessage(WM_SIZE, kind, MAKELPARAM(re->size().width(), re->size().height()), nullptr);
        }
        return false;
    case QEvent::Move:
        if (isOuter) {
            const QPoint p = widget->pos();
            DispatchQtMessage(WM_MOVE, 0, MAKELPARAM(p.x(), p.y()), nullptr);
        }
        return false;
    case QEvent::Show:
    case QEvent::Hide:
        // Spontaneous events come from the window system, for example when the user minimises the
        // window; only a show or hide made by the program is reported.
        if (isOuter && !e->spontaneous())
            DispatchQtMessage(WM_SHOWWINDOW, e->type() == QEvent::Show, 0, nullptr);
        return false;
    case QEvent::Close:
        if (!isOuter)
            return false;
        // The window decides (OnClose); Qt never closes it by itself.
        e->ignore();
        // The handler may destroy the window and delete this object, so nothing of it is touched
        // afterwards.
        SendMessage(WM_CLOSE);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (isOuter && widget->isWindow()) {
            const bool active = e->type() == QEvent::WindowActivate;
            HWND other = nullptr;
            if (active) {
                // When this window was itself the last to lose activation, as after a visit to
                // another application, it is not reported as its own counterpart.
                if (s_lastDeactivated != h)
                    other = s_lastDeactivated;
            } else
                s_lastDeactivated = h;
            DispatchQtMessage(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, widget->isMinimized()),
                              reinterpret_cast<LPARAM>(other), nullptr);
        }
        return false;
    case QEvent::InputMethod: {
        if (!isClient || !m_bImeInput)
            return false;
        std::vector<MSG> msgs;
        AfxMessagesFromQtEvent(this, widget, e, msgs);
        for (const MSG& m : msgs) {
            if (!IsWindow(h))
                break;
            bool pass = false;
            // The answer is asked for even on our own widgets: here pass means that no handler
            // took the WM_IME_CHAR.
            DispatchQtMessage(m.message, m.wParam, m.lParam, &pass);
            // Unhandled, the character comes as typed.
            if (pass && IsWindow(h))
                DispatchQtMessage(WM_CHAR, m.wParam, m.lParam, &pass);
        }
        e->accept();
        return true;
    }
    case QEvent::InputMethodQuery: {
        if (!isClient || !m_bImeInput)
            return false;
        auto* qe = static_cast<QInputMethodQueryEvent*>(e);
        if (qe->queries() & Qt::ImEnabled)
            qe->setValue(Qt::ImEnabled, true);
        if (qe->queries() & Qt::ImCursorRectangle) {
            const CRect r = GetImeCursorRect();
            qe->setValue(Qt::ImCursorRectangle, QRect(r.left, r.top, r.Width(), r.Height()));
        }
        if (qe->queries() & Qt::ImHints)
            qe->setValue(Qt::ImHints, static_cast<int>(Qt::ImhNone));
        qe->accept();
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        // A registered drop target takes precedence over the plain dropping of files handled
        // below.
        if (isClient && m_pDropTarget)
            return AfxDeliverDragEvent(this, e);
        if (!(m_dwExStyle & WS_EX_ACCEPTFILES))
            return false;
        if (e->type() == QEvent::DragEnter && static_cast<QDragEnterEvent*>(e)->mimeData()->hasUrls()) {
            static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* de = static_cast<QDropEvent*>(e);
            std::vector<CString> files;
            // Only local files are passed on. When the drop holds none, OnDropFiles is not called,
            // although the drop counts as handled.
            for (const QUrl& u : de->mimeData()->urls()) {
                if (u.isLocalFile())
                    files.push_back(FromQString(u.toLocalFile()));
            }
            de->acceptProposedAction();
            if (!files.empty())
                OnDropFiles(files);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Called after the WM_PAINT handler, while the paint region is still set, so an override can draw
// on top of the finished contents.
void CWnd::OnAfterPaint() {}
