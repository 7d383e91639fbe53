/*
 * Turns clipboard-format items into Qt drags and hands Qt's drag events to the drop target
 * registered on a window. A source's items go out as MIME data through QDrag, or through a
 * replacement loop when one is set. On the receiving side a drag's MIME data is wrapped in a
 * clipboard-style reader, so a data object reads a clipboard, a copied source or a drag in the
 * same way. The effect accepted at the last enter or move is kept between events, and a drop
 * reaches the target only if that effect is not none.
 */
#include "platform/ui/oledrag.h"

#include "platform/ui/qtclipboard.h"
#include "platform/ui/qtglue_p.h"
#include "platform/ui/wnd.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace {
// A function-local static is built at first use, so the loop can be set or read even while other
// statics are still being initialised.
AfxDragLoop& DragLoop()
{
    static AfxDragLoop loop;
    return loop;
}

// A drag's MIME data read through the clipboard interface.
class CMimeReader : public IClipboard {
public:
    explicit CMimeReader(const QMimeData* data) : m_data(data) {}
    // A drag's data is read-only here, so storing is refused.
    BOOL SetItems(const std::vector<Item>&) override { return FALSE; }
    BOOL GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out) override
    {
        return AfxMimeDataGetItem(m_data, format, maxBytes, out);
    }
    BOOL IsFormatAvailable(UINT format) override { return AfxMimeDataHasItem(m_data, format); }

private:
    const QMimeData* m_data;
};

// Maps a single effect: 2 gives move and 1 gives copy, but 3 (both) gives IgnoreAction, so a
// target has to choose one for its answer to count.
Qt::DropAction QtAction(DROPEFFECT effect)
{
    return effect == DROPEFFECT_MOVE ? Qt::MoveAction : effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::IgnoreAction;
}

DWORD KeyState(const QDropEvent* e)
{
    DWORD keys = 0;
    if (e->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// The effect the target gave last during the drag now under way.
DROPEFFECT g_lastEffect = DROPEFFECT_NONE;
} // namespace

// An existing format keeps its place in the list and gets the new bytes; a new one goes to the
// end.
void COleDataSource::CacheData(UINT format, std::vector<BYTE> bytes)
{
    for (IClipboard::Item& item : m_items)
        if (item.first == format) {
            item.second = std::move(bytes);
            return;
        }
    m_items.emplace_back(format, std::move(bytes));
}

BOOL COleDataSource::SetClipboard() { return AfxGetClipboard()->SetItems(m_items); }

DROPEFFECT COleDataSource::DoDragDrop(CWnd* pSource, DROPEFFECT allowed)
{
    allowed &= DROPEFFECT_COPY | DROPEFFECT_MOVE;
    if (!allowed)
        return DROPEFFECT_NONE;
    // The replacement's answer is masked too, so a caller never gets an effect it did not allow.
    if (DragLoop())
        return DragLoop()(*this, pSource, allowed) & allowed;
    QWidget* widget = pSource ? pSource->GetClientWidget() : nullptr;
    QMimeData* data = widget ? AfxMimeDataFromItems(m_items) : nullptr;
    if (!data)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(widget); // Qt deletes it after the loop
    // The QDrag takes ownership of the MIME data.
    drag->setMimeData(data);
    Qt::DropActions actions;
    if (allowed & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (allowed & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    // The call blocks until the drag ends. Move is the default when both effects are allowed.
    const Qt::DropAction done = drag->exec(actions, (allowed & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction);
    if (done == Qt::MoveAction || done == Qt::TargetMoveAction)
        return DROPEFFECT_MOVE & allowed;
    return done == Qt::CopyAction ? (DROPEFFECT_COPY & allowed) : DROPEFFECT_NONE;
}

void AfxSetDragLoop(AfxDragLoop loop) { DragLoop() = std::move(loop); }

COleDataObject::COleDataObject() = default;
COleDataObject::~COleDataObject() = default;

BOOL COleDataObject::AttachClipboard()
{
    m_owned.reset();
    m_pReader = AfxGetClipboard();
    return TRUE;
}

void COleDataObject::Attach(const COleDataSource& source)
{
    // The copy goes into a private clipboard object, so later changes to the source do not show in
    // this data object.
    auto copy = std::make_unique<CProcessClipboard>();
    copy->SetItems(source.GetItems());
    m_owned = std::move(copy);
    m_pReader = m_owned.get();
}

void COleDataObject::AttachMimeData(const QMimeData* data)
{
    m_owned = std::make_unique<CMimeReader>(data);
    m_pReader = m_owned.get();
}

void COleDataObject::Release()
{
    m_owned.reset();
    m_pReader = nullptr;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const { return m_pReader && m_pReader->IsFormatAvailable(format); }

BOOL COleDataObject::GetData(UINT format, size_t maxBytes, std::vector<BYTE>* out) const
{
    if (!m_pReader) {
        // Emptied so that no bytes of an earlier read are taken for this format's.
        out->clear();
        return FALSE;
    }
    return m_pReader->GetItem(format, maxBytes, out);
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    QWidget* client = pWnd ? pWnd->GetClientWidget() : nullptr;
    if (!client)
        return FALSE;
    // Lets go of the window held before; a target serves one window at a time.
    Revoke();
    m_pWnd = pWnd;
    pWnd->m_pDropTarget = this;
    client->setAcceptDrops(true);
    return TRUE;
}

void COleDropTarget::Revoke()
{
    // Another target may have registered on the window since; then its registration is left alone.
    if (m_pWnd && m_pWnd->m_pDropTarget == this) {
        m_pWnd->m_pDropTarget = nullptr;
        // Drops stay enabled if the window's style accepts files on its own account.
        if (QWidget* client = m_pWnd->GetClientWidget())
            client->setAcceptDrops((m_pWnd->GetExStyle() & WS_EX_ACCEPTFILES) != 0);
    }
    m_pWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

// Returns false when no target is registered or the event is no drag event, which leaves it to the
// caller.
bool AfxDeliverDragEvent(CWnd* pWnd, QEvent* e)
{
    COleDropTarget* target = pWnd->m_pDropTarget;
    if (!target)
        return false;
    // Kept because OnDrop may destroy the window; the handle is looked up again before the drop is
    // accepted.
    const HWND h = pWnd->m_hWnd;
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDragMoveEvent*>(e);
        COleDataObject data;
        data.AttachMimeData(de->mimeData());
        const QPoint p = de->position().toPoint();
        const DROPEFFECT effect = e->type() == QEvent::DragEnter
                                      ? target->OnDragEnter(pWnd, &data, KeyState(de), CPoint(p.x(), p.y()))
                                      : target->OnDragOver(pWnd, &data, KeyState(de), CPoint(p.x(), p.y()));
        g_lastEffect = effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE);
        if (g_lastEffect != DROPEFFECT_NONE && (de->possibleActions() & QtAction(g_lastEffect))) {
            de->setDropAction(QtAction(g_lastEffect));
            de->accept();
        } else {
            // An effect the source does not offer counts as none, so a later drop is not delivered
            // with it.
            g_lastEffect = DROPEFFECT_NONE;
            de->setDropAction(Qt::IgnoreAction);
            // Qt sends no moves after a refused enter; the target may still take
            // the drag further on, so the enter is taken with no action.
            if (e->type() == QEvent::DragEnter)
                de->accept();
            else
                de->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        target->OnDragLeave(pWnd);
        g_lastEffect = DROPEFFECT_NONE;
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        COleDataObject data;
        data.AttachMimeData(de->mimeData());
        const QPoint p = de->position().toPoint();
        const DROPEFFECT effect = g_lastEffect;
        // Reset before OnDrop runs, so this drag's effect cannot carry over into another one.
        g_lastEffect = DROPEFFECT_NONE;
        const BOOL done = effect != DROPEFFECT_NONE && target->OnDrop(pWnd, &data, effect, CPoint(p.x(), p.y()));
        if (done && CWnd::FromHandle(h)) {
            de->setDropAction(QtAction(effect));
            de->accept();
        } else {
            // The target saw the drag enter but gets no drop, so it is told of a leave and can
            // clear its feedback.
            if (effect == DROPEFFECT_NONE)
                target->OnDragLeave(pWnd);
            de->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
