// Drag and drop and the clipboard's Unicode text: a registered drop target gets
// enter, over, leave and drop with readable data, key state and client points;
// the drag source's loop reports the target's effect; Unicode text crosses the
// desktop clipboard as plain text without its closing zero, and what it
// offers is known again after each change it announces.
#include "platform/docbase.h"
#include "platform/ui/oledrag.h"
#include "platform/ui/qtclipboard.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Splits each UTF-16 unit low byte first and, by default, adds a two-byte zero, so u"A" becomes
// 0x41, 0, 0, 0. This is the layout the tests expect for CF_UNICODETEXT data.
std::vector<BYTE> Utf16Bytes(const std::u16string& s, bool closingZero = true)
{
    std::vector<BYTE> b;
    for (char16_t c : s) {
        b.push_back(static_cast<BYTE>(c & 0xFF));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    if (closingZero)
        b.insert(b.end(), {0, 0});
    return b;
}

// Registered once during static initialisation, so the drag, source and clipboard tests all use
// the same format number.
const UINT g_cfWidget = RegisterClipboardFormat(u"Widget");

// A test sets answer and dropResult before it sends an event, then reads back what the callbacks
// recorded. calls keeps growing until a test clears it, while the other records hold only the
// latest event.
class CRecordingTarget : public COleDropTarget {
public:
    std::vector<std::string> calls;
    DROPEFFECT answer = DROPEFFECT_MOVE;
    BOOL dropResult = TRUE;
    CPoint lastPoint;
    DWORD lastKeys = 0;
    DROPEFFECT droppedEffect = DROPEFFECT_NONE;
    std::vector<BYTE> text, widget;

    // Reads both formats while the callback is still running, so the tests check that the data is
    // readable at enter, over and drop alike. The sizes given to GetData are upper limits: the
    // fixture's text needs 8 bytes of 1 << 20, its widget data 20 of 64.
    DROPEFFECT Seen(const char* what, COleDataObject* data, DWORD keys, CPoint pt)
    {
        calls.push_back(what);
        lastPoint = pt;
        lastKeys = keys;
        data->GetData(CF_UNICODETEXT, 1 << 20, &text);
        data->GetData(g_cfWidget, 64, &widget);
        return answer;
    }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* d, DWORD k, CPoint p) override { return Seen("enter", d, k, p); }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* d, DWORD k, CPoint p) override { return Seen("over", d, k, p); }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* d, DROPEFFECT effect, CPoint p) override
    {
        // OnDrop is given no key state, so lastKeys becomes 0 after a drop. The answer Seen
        // returns is ignored here, because the effect arrives as a parameter and dropResult
        // decides the outcome.
        Seen("drop", d, 0, p);
        droppedEffect = effect;
        return dropResult;
    }
};

// Sends Qt drag events straight to the window's client widget, so no real mouse drag is needed.
// The target is declared after the window it registers with and is therefore destroyed before it.
struct DropFixture {
    CWnd wnd;
    CRecordingTarget target;
    QMimeData data;
    DropFixture()
    {
        EXPECT_TRUE(wnd.CreateEx(0, nullptr, u"drop", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        EXPECT_TRUE(target.Register(&wnd));
        data.setText(QString::fromUtf8("A\t\u5B57"));
        data.setData(ToQString(CQtClipboard::MimeTypeOf(g_cfWidget)), QByteArray(20, '\x07'));
    }
    // Serves for both enter and move, since the event type is passed in. Copy and move are both
    // offered, which leaves the choice to the target's answer.
    bool Move(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragMoveEvent move(p, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods, type);
        QApplication::sendEvent(wnd.GetClientWidget(), &move);
        // The event holds the handler's chosen action only after sendEvent returns, so it must be
        // read here and not earlier.
        lastAction = move.dropAction();
        return move.isAccepted();
    }
    bool Drop(QPoint p)
    {
        QDropEvent drop(p, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wnd.GetClientWidget(), &drop);
        lastAction = drop.dropAction();
        return drop.isAccepted();
    }
    Qt::DropAction lastAction = Qt::IgnoreAction;
};

TEST(DragDrop, ATargetReadsTextAndWidgetDataWithPointsKeysAndItsEffect)
{
    DropFixture f;
    EXPECT_TRUE(f.wnd.GetClientWidget()->acceptDrops());
    EXPECT_TRUE(f.Move(QEvent::DragEnter, QPoint(12, 34), Qt::ControlModifier));
    EXPECT_EQ(f.target.lastPoint, CPoint(12, 34));
    // The left button comes from the fixture's event and Control from the modifier passed to Move;
    // both must appear in the Windows key mask.
    EXPECT_EQ(f.target.lastKeys, DWORD(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(f.target.text, Utf16Bytes(u"A\t\u5B57"));
    EXPECT_EQ(f.target.widget, std::vector<BYTE>(20, 7));
    EXPECT_EQ(f.lastAction, Qt::MoveAction);

    // Changing the answer between enter and over shows that each over replaces the effect before
    // it: the enter gave move, yet the drop below must report copy.
    f.target.answer = DROPEFFECT_COPY;
    EXPECT_TRUE(f.Move(QEvent::DragMove, QPoint(50, 60)));
    EXPECT_EQ(f.lastAction, Qt::CopyAction);
    EXPECT_TRUE(f.Drop(QPoint(51, 61)));
    EXPECT_EQ(f.target.droppedEffect, DROPEFFECT_COPY); // the effect the target gave last
    EXPECT_EQ(f.lastAction, Qt::CopyAction);
    EXPECT_EQ(f.target.calls, (std::vector<std::string>{"enter", "over", "drop"}));

    // Refusing the place: the drop is a leave; refusing the drop: ignored.
    f.target.calls.clear();
    f.target.answer = DROPEFFECT_NONE;
    // Only the action is checked for this enter; the move after it must also be left unaccepted.
    f.Move(QEvent::DragEnter, QPoint(5, 5));
    EXPECT_EQ(f.lastAction, Qt::IgnoreAction);
    EXPECT_FALSE(f.Move(QEvent::DragMove, QPoint(5, 5)));
    EXPECT_FALSE(f.Drop(QPoint(5, 5)));
    EXPECT_EQ(f.target.calls, (std::vector<std::string>{"enter", "over", "leave"}));
    // The place is accepted again, so the drop does reach OnDrop, and its FALSE alone leaves the
    // event unaccepted.
    f.target.answer = DROPEFFECT_MOVE;
    f.target.dropResult = FALSE;
    EXPECT_TRUE(f.Move(QEvent::DragEnter, QPoint(5, 5)));
    EXPECT_FALSE(f.Drop(QPoint(5, 5)));

    // Revoked, the window takes drops no more.
    f.target.Revoke();
    EXPECT_FALSE(f.wnd.GetClientWidget()->acceptDrops());
    EXPECT_EQ(f.wnd.m_pDropTarget, nullptr);
}

TEST(DragDrop, TheSourceLoopReportsAnAllowedEffectAndCarriesItsItems)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"src", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    COleDataSource source;
    source.CacheData(CF_UNICODETEXT, Utf16Bytes(u"x"));
    source.CacheData(g_cfWidget, std::vector<BYTE>(20, 1));
    source.CacheData(g_cfWidget, std::vector<BYTE>(20, 2)); // replaces
    // Three CacheData calls leave two items, because a format is held once and later data takes
    // its place.
    ASSERT_EQ(source.GetItems().size(), 2u);

    DROPEFFECT give = DROPEFFECT_MOVE;
    std::vector<BYTE> seen;
    // Takes the place of the interactive drag. The lambda captures give and seen by reference, so
    // a later change to give alters the next DoDragDrop without installing the loop again.
    AfxSetDragLoop([&](COleDataSource& s, CWnd* from, DROPEFFECT) {
        EXPECT_EQ(from, &wnd);
        COleDataObject obj;
        obj.Attach(s);
        obj.GetData(g_cfWidget, 20, &seen);
        return give;
    });
    EXPECT_EQ(source.DoDragDrop(&wnd), DROPEFFECT_MOVE);
    EXPECT_EQ(seen, std::vector<BYTE>(20, 2));
    EXPECT_EQ(source.DoDragDrop(&wnd, DROPEFFECT_COPY), DROPEFFECT_NONE); // move not allowed
    give = DROPEFFECT_COPY;
    EXPECT_EQ(source.DoDragDrop(&wnd, DROPEFFECT_COPY), DROPEFFECT_COPY);
    // Removes the loop before the locals it refers to go out of scope; a later drag would
    // otherwise call into a dead stack frame.
    AfxSetDragLoop({});
    EXPECT_EQ(source.DoDragDrop(nullptr), DROPEFFECT_NONE); // no window to drag from
}

TEST(Clipboard, UnicodeTextIsTheDesktopsPlainTextWithoutTheClosingZero)
{
    CQtClipboard& clip = QtClipboard();
    QClipboard* desktop = QGuiApplication::clipboard();
    // The text ends at its first zero unit.
    std::vector<BYTE> bytes = Utf16Bytes(u"A\tB\t\u5B57\t");
    // Utf16Bytes has already closed the text, so this puts a Z and a second zero behind the first
    // one. The desktop must see neither.
    bytes.insert(bytes.end(), {'Z', 0, 0, 0});
    ASSERT_TRUE(clip.SetItems({{CF_UNICODETEXT, bytes}}));
    EXPECT_EQ(desktop->text(), QString::fromUtf8("A\tB\t\u5B57\t"));

    desktop->setText(QString::fromUtf8("\u6E29\u5EA6 A"));
    EXPECT_TRUE(clip.IsFormatAvailable(CF_UNICODETEXT));
    std::vector<BYTE> out;
    EXPECT_TRUE(clip.GetItem(CF_UNICODETEXT, 1024, &out));
    // The desktop's text carries no closing zero; GetItem adds it back on reading.
    EXPECT_EQ(out, Utf16Bytes(u"\u6E29\u5EA6 A"));
    EXPECT_FALSE(clip.GetItem(CF_UNICODETEXT, 9, &out)); // 5 units and the zero need 10 bytes
    // out still held the bytes of the successful read, so this shows that a failed read empties
    // it.
    EXPECT_TRUE(out.empty());

    // The data object reads the clipboard in use.
    COleDataObject obj;
    obj.AttachClipboard();
    IClipboard* saved = AfxGetClipboard();
    AfxSetClipboard(&clip);
    EXPECT_TRUE(obj.AttachClipboard());
    EXPECT_TRUE(obj.IsDataAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(obj.IsDataAvailable(g_cfWidget));
    COleDataSource src;
    src.CacheData(g_cfWidget, {1, 2, 3});
    // obj was attached before this change and is not attached again, yet the reads below see the
    // new content: it follows the clipboard rather than keeping a copy. The text is gone because
    // SetClipboard replaces the whole content.
    EXPECT_TRUE(src.SetClipboard());
    EXPECT_TRUE(obj.GetData(g_cfWidget, 3, &out));
    EXPECT_EQ(out, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_FALSE(obj.IsDataAvailable(CF_UNICODETEXT));
    // Puts back the clipboard found at the start, or none if that was already clip.
    AfxSetClipboard(saved == &clip ? nullptr : saved);
}

TEST(Clipboard, WhatIsAvailableFollowsChangesTheDesktopAnnounces)
{
    CQtClipboard& clip = QtClipboard();
    QClipboard* desktop = QGuiApplication::clipboard();
    // The desktop clipboard outlives each test, so content left by an earlier one must go first.
    desktop->clear();
    EXPECT_FALSE(clip.IsFormatAvailable(g_cfWidget));
    EXPECT_FALSE(clip.IsFormatAvailable(CF_UNICODETEXT));

    // Another program takes the clipboard.
    auto* data = new QMimeData;
    data->setData(ToQString(CQtClipboard::MimeTypeOf(g_cfWidget)), QByteArray(4, '\x01'));
    // The clipboard takes ownership of data, so the test must not delete it.
    desktop->setMimeData(data);
    EXPECT_TRUE(clip.IsFormatAvailable(g_cfWidget));
    EXPECT_FALSE(clip.IsFormatAvailable(CF_UNICODETEXT));

    // Between changes the answer is not asked of the desktop again.
    desktop->blockSignals(true);
    // With signals blocked the content changes but no change is announced, so the next query must
    // still give the old answer for the widget format.
    desktop->setText(QStringLiteral("x"));
    desktop->blockSignals(false);
    EXPECT_TRUE(clip.IsFormatAvailable(g_cfWidget));

    // This change is announced, so both answers turn round: the widget format is gone and text is
    // there.
    desktop->setText(QStringLiteral("y"));
    EXPECT_FALSE(clip.IsFormatAvailable(g_cfWidget));
    EXPECT_TRUE(clip.IsFormatAvailable(CF_UNICODETEXT));

    // The clipboard's own writes must refresh the answers too, not only changes made through the
    // desktop.
    ASSERT_TRUE(clip.SetItems({{g_cfWidget, {5}}}));
    EXPECT_TRUE(clip.IsFormatAvailable(g_cfWidget));
    EXPECT_FALSE(clip.IsFormatAvailable(CF_UNICODETEXT));
}

} // namespace
