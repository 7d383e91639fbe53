// Trees, list controls and tabs, and the control made for a class name.
#include "platform/ui/controls.h"

#include "platform/ui/ctl_widgets_p.h"
#include "platform/ui/qtconv.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

// Puts MFC-style tree, list and tab controls on top of Qt widgets. CreateWidget builds the widget
// and turns Qt signals into notifications for the parent window, and the other methods read or
// change that widget through m_pWidget and return a failure value or do nothing when it is not of
// the expected type. The rows, texts and item data live in the Qt items, so a tree handle is
// simply an item's address. The list also keeps the last reported state of each row and sends only
// the differences. The factory at the end picks a control object from a window class name.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {
// A handle is the item's own address, cast without a lookup. It stays usable until that item is
// deleted, and nothing here can detect one that has gone stale.
QTreeWidgetItem* Item(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM Handle(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
// The TVI_ values are markers and not addresses. They must be filtered out before Item() casts the
// handle, or the marker would be dereferenced as an item.
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT; }

// A null item, such as the old item when nothing was current before, gives a record with a null
// handle and zero data and state.
TVITEM TreeItemInfo(QTreeWidget* t, QTreeWidgetItem* i)
{
    TVITEM tv{};
    tv.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    tv.hItem = Handle(i);
    if (i) {
        tv.lParam = static_cast<LPARAM>(i->data(0, Qt::UserRole).toLongLong());
        // Selected means current here, the same rule GetItemState and GetSelectedItem follow.
        tv.state = (i == t->currentItem() ? TVIS_SELECTED : 0) | (i->isExpanded() ? TVIS_EXPANDED : 0);
        tv.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
    }
    return tv;
}
} // namespace

// ---------------------------------------------------------------- CTreeCtrl

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The connections use the widget as their context object, so they end with it. Each handler looks
// up the CWnd again when it runs and sends nothing if none is attached.
QWidget* CTreeCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* t = new QTreeWidget(parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setRootIsDecorated(style & TVS_LINESATROOT);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setUniformRowHeights(true);
    // The Qt frame is kept only when WS_BORDER or WS_EX_CLIENTEDGE asks for one.
    if (!(style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE))
        t->setFrameShape(QFrame::NoFrame);
    // Qt passes null for either item when there was no current item before or there is none now.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [t](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        CWnd* c = CWnd::FromWidget(t);
        if (!c)
            return;
        // Qt tracks the current item and the selection separately. Selecting the new item first
        // means a parent that inspects the tree during the notification finds both in agreement.
        if (now)
            now->setSelected(true);
        NMTREEVIEW nm{};
        // A change made inside a QfQuiet scope, as in SelectItem or DeleteItem, is still passed on
        // but marked TVC_UNKNOWN. Otherwise a mouse button held down at this moment means
        // TVC_BYMOUSE, and anything else counts as keyboard.
        nm.action = QfQuiet::IsQuiet(t) ? TVC_UNKNOWN
                                        : (QApplication::mouseButtons() != Qt::NoButton ? TVC_BYMOUSE : TVC_BYKEYBOARD);
        nm.itemOld = TreeItemInfo(t, before);
        nm.itemNew = TreeItemInfo(t, now);
        AfxNotifyParent(c, &nm.hdr, TVN_SELCHANGED);
    });
    QObject::connect(t, &QTreeWidget::itemClicked, t, [t](QTreeWidgetItem*, int) {
        NMHDR hdr{};
        if (CWnd* c = CWnd::FromWidget(t))
            AfxNotifyParent(c, &hdr, NM_CLICK);
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [t](QTreeWidgetItem*, int) {
        NMHDR hdr{};
        if (CWnd* c = CWnd::FromWidget(t))
            AfxNotifyParent(c, &hdr, NM_DBLCLK);
    });
    // Serves both the expand and the collapse signal. Qt raises them after the change, so the
    // state in itemNew is already the new one.
    auto expanded = [t](QTreeWidgetItem* i, UINT action) {
        CWnd* c = CWnd::FromWidget(t);
        if (!c)
            return;
        NMTREEVIEW nm{};
        nm.action = action;
        nm.itemNew = TreeItemInfo(t, i);
        AfxNotifyParent(c, &nm.hdr, TVN_ITEMEXPANDED);
    };
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [expanded](QTreeWidgetItem* i) { expanded(i, TVE_EXPAND); });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [expanded](QTreeWidgetItem* i) { expanded(i, TVE_COLLAPSE); });
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(t, cs);
    return t;
}

// Builds the item detached, works out its position among the parent's children, then inserts it.
// The two image indexes are not used. The handle returned is the address of the item, which the
// tree owns once it is inserted.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int, int, UINT nState, UINT nStateMask, LPARAM lParam,
                                HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t)
        return nullptr;
    // Both null and TVI_ROOT mean the top level. Qt models that as an invisible root item, so the
    // code below needs no separate path for it.
    QTreeWidgetItem* parent = (hParent == nullptr || hParent == TVI_ROOT) ? t->invisibleRootItem() : Item(hParent);
    auto* item = new QTreeWidgetItem;
    if (nMask & TVIF_TEXT)
        item->setText(0, ToQString(lpszItem));
    // Without TVIF_PARAM the value is stored as 0, whatever lParam holds, so GetItemData has a
    // number to read in either case.
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>((nMask & TVIF_PARAM) ? lParam : 0));
    // Qt draws a check box only for an item that has a check state, so the unchecked state has to
    // be set explicitly.
    if (GetStyle() & TVS_CHECKBOXES)
        item->setCheckState(0, Qt::Unchecked);
    // The end of the list is the default. It covers TVI_LAST, a null hInsertAfter and a sibling
    // that is not a child of this parent.
    int at = parent->childCount();
    if (hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (hInsertAfter == TVI_SORT) {
        // Walks past every child whose text is less than or equal to the new one, ignoring case,
        // so equal texts stay in insertion order. With children "a" and "C", adding "B" passes
        // "a", stops at "C" and inserts at 1. The place is right only if the children are already
        // in order.
        at = 0;
        while (at < parent->childCount() &&
               parent->child(at)->text(0).compare(item->text(0), Qt::CaseInsensitive) <= 0)
            ++at;
    } else if (hInsertAfter && !IsSpecial(hInsertAfter)) {
        // The new item goes directly behind the named sibling: a sibling at index 2 gives 3. An
        // index of -1 means it belongs to another parent, and the end position stands.
        const int i = parent->indexOfChild(Item(hInsertAfter));
        if (i >= 0)
            at = i + 1;
    }
    QfQuiet quiet(t);
    parent->insertChild(at, item);
    // Expansion is kept by the view and not by the item, so setExpanded has no effect until the
    // item has been inserted. This must stay after insertChild.
    if ((nMask & TVIF_STATE) && (nStateMask & TVIS_EXPANDED))
        item->setExpanded(nState & TVIS_EXPANDED);
    if ((nMask & TVIF_STATE) && (nStateMask & TVIS_BOLD)) {
        QFont f = item->font(0);
        f.setBold(nState & TVIS_BOLD);
        item->setFont(0, f);
    }
    return Handle(item);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent, hInsertAfter);
}

// Deletes the item with its whole subtree, so every handle to it or to anything below it becomes
// invalid. TVI_ROOT empties the tree.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t || !hItem)
        return FALSE;
    if (hItem == TVI_ROOT)
        return DeleteAllItems();
    // Deleting the current item makes Qt choose another one. The quiet scope marks that change as
    // TVC_UNKNOWN and not as a user action.
    QfQuiet quiet(t);
    // The destructor of QTreeWidgetItem takes the item out of its tree and destroys its children,
    // so no separate removal is needed.
    delete Item(hItem);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t)
        return FALSE;
    QfQuiet quiet(t);
    t->clear();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t)
        return 0;
    UINT n = 0;
    // The iterator walks all levels, including items under collapsed parents, so the cost grows
    // with the size of the tree.
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        ++n;
    return n;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    return (hItem && !IsSpecial(hItem)) ? FromQString(Item(hItem)->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    Item(hItem)->setText(0, ToQString(lpszItem));
    return TRUE;
}

// Returns 0 for a null or marker handle, which cannot be told apart from an item whose stored
// value is 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    return (hItem && !IsSpecial(hItem)) ? static_cast<DWORD_PTR>(Item(hItem)->data(0, Qt::UserRole).toLongLong()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    // The value passes through a signed 64-bit integer and is cast back on reading, so a pointer
    // stored here comes back with the same bits.
    Item(hItem)->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(dwData)));
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    return (t && t->topLevelItemCount() > 0) ? Handle(t->topLevelItem(0)) : nullptr;
}

// Null and TVI_ROOT both ask for the first top-level item, which matches how InsertItem reads its
// parent argument.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t)
        return nullptr;
    QTreeWidgetItem* i = (hItem == nullptr || hItem == TVI_ROOT) ? t->invisibleRootItem() : Item(hItem);
    return i->childCount() > 0 ? Handle(i->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t || !hItem || IsSpecial(hItem))
        return nullptr;
    QTreeWidgetItem* i = Item(hItem);
    // parent() is null for a top-level item, so the invisible root takes its place and top-level
    // siblings are found by the same index step.
    QTreeWidgetItem* p = i->parent() ? i->parent() : t->invisibleRootItem();
    const int k = p->indexOfChild(i);
    // The last sibling has no successor: with 3 children, index 2 fails the test 3 < 3 and gives
    // null.
    return (k >= 0 && k + 1 < p->childCount()) ? Handle(p->child(k + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t || !hItem || IsSpecial(hItem))
        return nullptr;
    QTreeWidgetItem* i = Item(hItem);
    QTreeWidgetItem* p = i->parent() ? i->parent() : t->invisibleRootItem();
    const int k = p->indexOfChild(i);
    return k > 0 ? Handle(p->child(k - 1)) : nullptr;
}

// A top-level item gives null and not TVI_ROOT, because Qt does not expose the invisible root
// through parent(). Loops that climb the tree can stop on null.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return (hItem && !IsSpecial(hItem)) ? Handle(Item(hItem)->parent()) : nullptr;
}

// Routes each relation code to the method that answers it. TVGN_ROOT and TVGN_CARET ignore hItem,
// and codes without a case give null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    switch (nCode) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(hItem);
    case TVGN_PARENT: return GetParentItem(hItem);
    case TVGN_CHILD: return GetChildItem(hItem);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    return t ? Handle(t->currentItem()) : nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    return (hItem && !IsSpecial(hItem)) ? Item(hItem)->childCount() > 0 : FALSE;
}

// Selects from code. The selection change reaches the parent as TVC_UNKNOWN because of the quiet
// scope, and a null handle clears the selection.
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t)
        return FALSE;
    QfQuiet quiet(t);
    if (!hItem) {
        t->setCurrentItem(nullptr);
        // The current item and the selection are separate in Qt, so both are cleared to leave
        // nothing highlighted.
        t->clearSelection();
        return TRUE;
    }
    // Selecting a hidden item opens its parents, as the tree control does.
    for (QTreeWidgetItem* p = Item(hItem)->parent(); p; p = p->parent())
        p->setExpanded(true);
    t->setCurrentItem(Item(hItem));
    return TRUE;
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    if (nCode == TVGN_CARET)
        return SelectItem(hItem);
    if (nCode == TVGN_FIRSTVISIBLE)
        return EnsureVisible(hItem);
    return FALSE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    QTreeWidgetItem* i = Item(hItem);
    // The action sits in the low two bits. Masking drops flags set above them, and a result of 0
    // names no action and is refused. TRUE is returned even if the item was already in the wanted
    // state.
    switch (nCode & 0x3) {
    case TVE_EXPAND: i->setExpanded(true); break;
    case TVE_COLLAPSE: i->setExpanded(false); break;
    case TVE_TOGGLE: i->setExpanded(!i->isExpanded()); break;
    default: return FALSE;
    }
    return TRUE;
}

// Brings the item into view without making it current, unlike SelectItem. Parents that were closed
// are opened on the way, and each of those raises the expand signal connected in CreateWidget.
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t || !hItem || IsSpecial(hItem))
        return FALSE;
    for (QTreeWidgetItem* p = Item(hItem)->parent(); p; p = p->parent())
        p->setExpanded(true);
    t->scrollToItem(Item(hItem));
    return TRUE;
}

// The state is not stored anywhere; it is put together from the current item, the expansion and
// the font. Any other bit in the mask reads as 0.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t || !hItem || IsSpecial(hItem))
        return 0;
    QTreeWidgetItem* i = Item(hItem);
    UINT s = 0;
    if (i == t->currentItem())
        s |= TVIS_SELECTED;
    if (i->isExpanded())
        s |= TVIS_EXPANDED;
    if (i->font(0).bold())
        s |= TVIS_BOLD;
    return s & nStateMask;
}

// Touches only what nStateMask names. Selecting goes through SelectItem, so it also opens the
// parents and is reported as a change made by code.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    QTreeWidgetItem* i = Item(hItem);
    if (nStateMask & TVIS_SELECTED) {
        if (nState & TVIS_SELECTED)
            SelectItem(hItem);
    }
    if (nStateMask & TVIS_EXPANDED)
        i->setExpanded(nState & TVIS_EXPANDED);
    if (nStateMask & TVIS_BOLD) {
        // The font is copied, changed and set back, so that family, size and other attributes of
        // the item's font survive.
        QFont f = i->font(0);
        f.setBold(nState & TVIS_BOLD);
        i->setFont(0, f);
    }
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    return (hItem && !IsSpecial(hItem)) && Item(hItem)->checkState(0) == Qt::Checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    if (!hItem || IsSpecial(hItem))
        return FALSE;
    Item(hItem)->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t)
        return FALSE;
    QTreeWidgetItem* i = (hItem == nullptr || hItem == TVI_ROOT) ? t->invisibleRootItem() : Item(hItem);
    i->sortChildren(0, Qt::AscendingOrder);
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL) const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    if (!t || !hItem || IsSpecial(hItem) || !lpRect)
        return FALSE;
    // The rectangle is in viewport coordinates, while callers expect the control's own, which
    // include the frame. With a viewport starting at (1,1), a row at (0,20) is returned at (1,21).
    // An item under a closed parent has no valid rectangle and gives FALSE.
    const QRect r = t->visualItemRect(Item(hItem));
    if (!r.isValid())
        return FALSE;
    *lpRect = FromQRect(QRect(t->viewport()->mapTo(t, r.topLeft()), r.size()));
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    auto* t = qobject_cast<QTreeWidget*>(m_pWidget);
    // The reverse of the mapping in GetItemRect: the point arrives in control coordinates, but
    // itemAt wants viewport coordinates.
    QTreeWidgetItem* i = t ? t->itemAt(t->viewport()->mapFrom(t, ToQPoint(pt))) : nullptr;
    if (pFlags)
        *pFlags = i ? TVHT_ONITEM : TVHT_NOWHERE;
    return Handle(i);
}

// ---------------------------------------------------------------- CListCtrl

namespace {
// The cast gives null both for a null widget and for one of another type, so a single test in each
// method covers both.
QfListView* List(QWidget* w) { return dynamic_cast<QfListView*>(w); }

// Computes a row's state afresh from the Qt item. ReportStates compares this value with the stored
// one, so any bit added here also becomes a reason to notify.
UINT RowState(QfListView* l, int row)
{
    QTreeWidgetItem* i = l->topLevelItem(row);
    if (!i)
        return 0;
    UINT s = 0;
    if (i->isSelected())
        s |= LVIS_SELECTED;
    if (l->currentItem() == i)
        s |= LVIS_FOCUSED;
    // The check box is coded as a state image index shifted up by 12 bits: 1 for unchecked
    // (0x1000) and 2 for checked (0x2000). Without check boxes the index is 0.
    if (l->extStyle & LVS_EX_CHECKBOXES)
        s |= INDEXTOSTATEIMAGEMASK(i->checkState(0) == Qt::Checked ? 2 : 1);
    return s;
}

// Reports every row whose state differs from what was last reported.
void ReportStates(QfListView* l)
{
    CWnd* c = CWnd::FromWidget(l);
    if (!c)
        return;
    // The parent's handler runs arbitrary code and may destroy this list. The guard turns null in
    // that case, and it is tested before the widget is touched again.
    QPointer<QfListView> guard(l);
    // One record per row, indexed by row number. Rows without a record start at 0, so any state
    // they have counts as a change.
    l->states.resize(static_cast<size_t>(l->topLevelItemCount()), 0);
    // Both sizes are read again on each pass, because a handler may insert or delete rows while
    // the loop runs.
    for (int row = 0; guard && row < l->topLevelItemCount() && row < static_cast<int>(l->states.size()); ++row) {
        const UINT now = RowState(l, row);
        const UINT before = l->states[static_cast<size_t>(row)];
        if (now == before)
            continue;
        // Stored before the parent is told. If the handler changes the list and this function is
        // entered again, the row is not reported a second time with the same state.
        l->states[static_cast<size_t>(row)] = now;
        NMLISTVIEW nm{};
        nm.iItem = row;
        nm.uNewState = now;
        nm.uOldState = before;
        nm.uChanged = LVIF_STATE;
        nm.lParam = static_cast<LPARAM>(l->topLevelItem(row)->data(0, Qt::UserRole).toLongLong());
        AfxNotifyParent(c, &nm.hdr, LVN_ITEMCHANGED);
        if (!guard || !CWnd::FromWidget(l))
            return;
    }
}

Qt::Alignment ColumnAlignment(int fmt)
{
    // The justification is in the low two bits, so other format flags do not disturb the choice.
    // Whatever is neither right nor center becomes left.
    switch (fmt & 0x3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Fits a row to the current extended style and to the column alignments. On a row already in the
// list these setters can raise itemChanged, so SetExtendedStyle calls this with the widget's
// signals blocked.
void ApplyRowLook(QfListView* l, QTreeWidgetItem* i)
{
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (l->extStyle & LVS_EX_CHECKBOXES) {
        f |= Qt::ItemIsUserCheckable;
        // Only a row without a check state gets the unchecked one, so applying the style again
        // keeps boxes the user has ticked.
        if (!i->data(0, Qt::CheckStateRole).isValid())
            i->setCheckState(0, Qt::Unchecked);
    } else {
        // An invalid value removes the check state altogether, and with it the box. Turning check
        // boxes off therefore forgets which rows were checked.
        i->setData(0, Qt::CheckStateRole, QVariant());
    }
    i->setFlags(f);
    // Qt items do not inherit alignment from the header, so it is copied for every column.
    for (int c = 0; c < l->columnCount(); ++c)
        i->setTextAlignment(c, Qt::Alignment(l->headerItem()->textAlignment(c)));
}
} // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CListCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* l = new QfListView(parent);
    l->setRootIsDecorated(false);
    l->setItemsExpandable(false);
    l->setUniformRowHeights(true);
    l->setColumnCount(0);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
    // Column headers belong to the report view only, so any other view type hides them even
    // without LVS_NOCOLUMNHEADER.
    l->setHeaderHidden((style & LVS_NOCOLUMNHEADER) || (style & LVS_TYPEMASK) != LVS_REPORT);
    l->header()->setStretchLastSection(false);
    l->header()->setSectionsMovable(false);
    l->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    if (!(style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE))
        l->setFrameShape(QFrame::NoFrame);
    // All three signals lead to the same comparison. One click may raise several of them, but a
    // difference already recorded is not sent again. itemChanged is included because ticking a
    // check box alters neither the selection nor the current item.
    auto report = [l] { ReportStates(l); };
    QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, l, report);
    QObject::connect(l->selectionModel(), &QItemSelectionModel::currentChanged, l, report);
    QObject::connect(l, &QTreeWidget::itemChanged, l, report);
    auto activate = [l](QTreeWidgetItem* i, int column, UINT code) {
        CWnd* c = CWnd::FromWidget(l);
        if (!c)
            return;
        NMITEMACTIVATE nm{};
        nm.iItem = i ? l->indexOfTopLevelItem(i) : -1;
        nm.iSubItem = column;
        // The signal carries no position, so the cursor is read at this moment and converted from
        // screen to viewport and then to control coordinates.
        const QPoint p = l->viewport()->mapTo(l, l->viewport()->mapFromGlobal(QCursor::pos()));
        nm.ptAction = POINT{p.x(), p.y()};
        AfxNotifyParent(c, &nm.hdr, code);
    };
    QObject::connect(l, &QTreeWidget::itemClicked, l, [activate](QTreeWidgetItem* i, int col) { activate(i, col, NM_CLICK); });
    QObject::connect(l, &QTreeWidget::itemDoubleClicked, l,
                     [activate](QTreeWidgetItem* i, int col) { activate(i, col, NM_DBLCLK); });
    QObject::connect(l->header(), &QHeaderView::sectionClicked, l, [l](int col) {
        CWnd* c = CWnd::FromWidget(l);
        if (!c)
            return;
        NMLISTVIEW nm{};
        // The click was on a header and not on a row, so the row is -1 and the column travels in
        // iSubItem.
        nm.iItem = -1;
        nm.iSubItem = col;
        AfxNotifyParent(c, &nm.hdr, LVN_COLUMNCLICK);
    });
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(l, cs);
    return l;
}

// Replaces the whole set of extended styles and returns the old one. To add a single style, a
// caller has to combine it with GetExtendedStyle first.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    QfListView* l = List(m_pWidget);
    if (!l)
        return 0;
    const DWORD old = l->extStyle;
    l->extStyle = dwNewStyle;
    l->setAllColumnsShowFocus(dwNewStyle & LVS_EX_FULLROWSELECT);
    l->setMouseTracking(dwNewStyle & LVS_EX_TRACKSELECT);
    {
        // Changing flags and check states row by row would raise itemChanged each time and start a
        // full scan of the list. Blocking leaves one scan, after the block ends.
        QSignalBlocker block(l);
        for (int r = 0; r < l->topLevelItemCount(); ++r)
            ApplyRowLook(l, l->topLevelItem(r));
    }
    // Check boxes that appear are reported as the list control does.
    ReportStates(l);
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    QfListView* l = List(m_pWidget);
    return l ? l->extStyle : 0;
}

// Returns the index used, which may be lower than nCol: asking for 9 with 3 columns gives 3. A
// negative index is refused with -1.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int)
{
    QfListView* l = List(m_pWidget);
    if (!l || nCol < 0)
        return -1;
    const int count = l->columnCount();
    const int at = std::min(nCol, count);
    QTreeWidgetItem* head = l->headerItem();
    // Qt adds columns only at the end here, so the contents are shifted by hand to open the gap.
    l->setColumnCount(count + 1);
    // The texts of later columns move one to the right.
    for (int c = count; c > at; --c) {
        head->setText(c, head->text(c - 1));
        head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c - 1)));
        l->header()->resizeSection(c, l->header()->sectionSize(c - 1));
        for (int r = 0; r < l->topLevelItemCount(); ++r) {
            QTreeWidgetItem* i = l->topLevelItem(r);
            // Only text and alignment move. Item data and the check state belong to the row and
            // stay in column 0.
            i->setText(c, i->text(c - 1));
            i->setTextAlignment(c, Qt::Alignment(i->textAlignment(c - 1)));
        }
    }
    head->setText(at, ToQString(lpszColumnHeading));
    head->setTextAlignment(at, ColumnAlignment(nFormat));
    for (int r = 0; r < l->topLevelItemCount(); ++r) {
        QTreeWidgetItem* i = l->topLevelItem(r);
        if (at != 0 || count == 0)
            i->setText(at, QString());
        i->setTextAlignment(at, ColumnAlignment(nFormat));
    }
    // A negative width means none was given, and the new section keeps the size Qt chose.
    if (nWidth >= 0)
        l->header()->resizeSection(at, nWidth);
    return at;
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    if (!pColumn)
        return -1;
    // Fields not named in the mask may hold anything, so they are replaced by an empty heading,
    // left alignment and a width of -1.
    return InsertColumn(nCol, (pColumn->mask & LVCF_TEXT) ? pColumn->pszText : u"",
                        (pColumn->mask & LVCF_FMT) ? pColumn->fmt : LVCFMT_LEFT,
                        (pColumn->mask & LVCF_WIDTH) ? pColumn->cx : -1);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    QfListView* l = List(m_pWidget);
    if (!l || nCol < 0 || nCol >= l->columnCount())
        return FALSE;
    const int count = l->columnCount();
    QTreeWidgetItem* head = l->headerItem();
    // Runs from left to right, the opposite of InsertColumn, for the same reason. Deleting column
    // 0 of A, B, C puts B in 0 and C in 1, and the leftover last column is then cut off.
    for (int c = nCol; c + 1 < count; ++c) {
        head->setText(c, head->text(c + 1));
        head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c + 1)));
        l->header()->resizeSection(c, l->header()->sectionSize(c + 1));
        for (int r = 0; r < l->topLevelItemCount(); ++r) {
            QTreeWidgetItem* i = l->topLevelItem(r);
            i->setText(c, i->text(c + 1));
        }
    }
    l->setColumnCount(count - 1);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    QfListView* l = List(m_pWidget);
    return l ? l->columnCount() : 0;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    QfListView* l = List(m_pWidget);
    return (l && nCol >= 0 && nCol < l->columnCount()) ? l->header()->sectionSize(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    QfListView* l = List(m_pWidget);
    if (!l || nCol < 0 || nCol >= l->columnCount())
        return FALSE;
    if (cx == LVSCW_AUTOSIZE) {
        l->resizeColumnToContents(nCol);
    } else if (cx == LVSCW_AUTOSIZE_USEHEADER) {
        l->resizeColumnToContents(nCol);
        // Raises the width to fit the heading when the contents are narrower: contents of 40 and a
        // heading of 60 give 60.
        const int head = l->header()->sectionSizeHint(nCol);
        if (l->header()->sectionSize(nCol) < head)
            l->header()->resizeSection(nCol, head);
    } else {
        l->header()->resizeSection(nCol, std::max(0, cx));
    }
    return TRUE;
}

// The mask is input and selects the fields to fill. With LVCF_TEXT the caller must also supply the
// buffer and its size.
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    QfListView* l = List(m_pWidget);
    if (!l || !pColumn || nCol < 0 || nCol >= l->columnCount())
        return FALSE;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = l->header()->sectionSize(nCol);
    if (pColumn->mask & LVCF_FMT) {
        // ColumnAlignment also sets vertical centering, so the vertical part is stripped before
        // the horizontal part is translated back.
        const Qt::Alignment a = Qt::Alignment(l->headerItem()->textAlignment(nCol)) & Qt::AlignHorizontal_Mask;
        pColumn->fmt = (a & Qt::AlignRight) ? LVCFMT_RIGHT : ((a & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT);
    }
    if (pColumn->mask & LVCF_TEXT)
        CopyTextOut(l->headerItem()->text(nCol), pColumn->pszText, pColumn->cchTextMax);
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = nCol;
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    QfListView* l = List(m_pWidget);
    if (!l || !pColumn || nCol < 0 || nCol >= l->columnCount())
        return FALSE;
    if (pColumn->mask & LVCF_TEXT)
        l->headerItem()->setText(nCol, ToQString(pColumn->pszText));
    if (pColumn->mask & LVCF_WIDTH)
        l->header()->resizeSection(nCol, std::max(0, pColumn->cx));
    if (pColumn->mask & LVCF_FMT) {
        l->headerItem()->setTextAlignment(nCol, ColumnAlignment(pColumn->fmt));
        for (int r = 0; r < l->topLevelItemCount(); ++r)
            l->topLevelItem(r)->setTextAlignment(nCol, ColumnAlignment(pColumn->fmt));
    }
    return TRUE;
}

// Returns the row's actual index, which can differ from nItem through clamping or sorting. Callers
// should use the result to address the row afterwards.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int, LPARAM lParam)
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0)
        return -1;
    // A row needs at least one column to show its text, so a list without columns gets one.
    if (l->columnCount() == 0)
        l->setColumnCount(1);
    int at = std::min(nItem, l->topLevelItemCount());
    const QString text = (nMask & LVIF_TEXT) ? ToQString(lpszItem) : QString();
    const DWORD sort = GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    // A sort style overrides nItem. Ascending stops at the first row greater than the new text and
    // descending at the first one smaller, so equal texts go after existing ones. Adding "b" to
    // "a", "c" in ascending order gives 1.
    if (sort) {
        at = 0;
        while (at < l->topLevelItemCount()) {
            const int cmp = l->topLevelItem(at)->text(0).compare(text, Qt::CaseInsensitive);
            if ((sort & LVS_SORTASCENDING) ? cmp > 0 : cmp < 0)
                break;
            ++at;
        }
    }
    auto* i = new QTreeWidgetItem;
    i->setText(0, text);
    i->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>((nMask & LVIF_PARAM) ? lParam : 0));
    {
        // While the row is in the list but has no record yet, a report would compare the rows
        // below with their neighbours' records. The signals stay blocked until the insert is done.
        QSignalBlocker block(l);
        ApplyRowLook(l, i);
        l->insertTopLevelItem(at, i);
    }
    // Gives the new row a record at the same index, which keeps the later records lined up. As it
    // holds the present state, the insert alone is not reported as a state change.
    l->states.insert(l->states.begin() + at, RowState(l, at));
    // The requested state is applied only now, because SetItemState addresses the row by index and
    // reports the change against the record just made.
    if ((nMask & LVIF_STATE) && nStateMask)
        SetItemState(at, nState, nStateMask);
    return at;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    if (!pItem)
        return -1;
    return InsertItem(pItem->mask, pItem->iItem, pItem->pszText, pItem->state, pItem->stateMask, pItem->iImage,
                      pItem->lParam);
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount())
        return FALSE;
    // The record goes with its row; otherwise each later row would be compared with the state of
    // the row before it.
    if (nItem < static_cast<int>(l->states.size()))
        l->states.erase(l->states.begin() + nItem);
    // The mark follows its row: deleting row 3 moves a mark at 5 to 4, while deleting the marked
    // row itself resets it to -1.
    if (l->selectionMark == nItem)
        l->selectionMark = -1;
    else if (l->selectionMark > nItem)
        --l->selectionMark;
    // takeTopLevelItem hands ownership to the caller, so the item must be deleted here.
    delete l->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    QfListView* l = List(m_pWidget);
    if (!l)
        return FALSE;
    l->states.clear();
    l->selectionMark = -1;
    QSignalBlocker block(l);
    // Removes the rows only; the columns and their headings remain.
    l->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    QfListView* l = List(m_pWidget);
    return l ? l->topLevelItemCount() : 0;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    QfListView* l = List(m_pWidget);
    // Column 0 is accepted even when the list has no columns, while higher ones must exist.
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount() || nSubItem < 0 ||
        (nSubItem > 0 && nSubItem >= l->columnCount()))
        return FALSE;
    l->topLevelItem(nItem)->setText(nSubItem, ToQString(lpszText));
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount() || nSubItem < 0)
        return CString();
    return FromQString(l->topLevelItem(nItem)->text(nSubItem));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    if (!lpszText || nLen <= 0)
        return 0;
    return CopyTextOut(GetItemText(nItem, nSubItem), lpszText, nLen);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount())
        return FALSE;
    // Changing item data would raise itemChanged and scan all rows, although the data is no part
    // of the row state.
    QSignalBlocker block(l);
    l->topLevelItem(nItem)->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(dwData)));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount())
        return 0;
    return static_cast<DWORD_PTR>(l->topLevelItem(nItem)->data(0, Qt::UserRole).toLongLong());
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    if (!pItem)
        return FALSE;
    BOOL ok = TRUE;
    // The call stands to the left of && so that it runs even when an earlier part failed. All
    // requested fields are attempted, and the result is FALSE if one of them did not succeed.
    if (pItem->mask & LVIF_TEXT)
        ok = SetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText) && ok;
    if (pItem->mask & LVIF_PARAM)
        ok = SetItemData(pItem->iItem, static_cast<DWORD_PTR>(pItem->lParam)) && ok;
    if (pItem->mask & LVIF_STATE)
        ok = SetItemState(pItem->iItem, pItem->state, pItem->stateMask) && ok;
    return ok;
}

// The row, column, mask, state mask and text buffer are read from the structure, and only the
// fields named by the mask are written.
BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    if (!pItem || pItem->iItem < 0 || pItem->iItem >= GetItemCount())
        return FALSE;
    if (pItem->mask & LVIF_TEXT)
        GetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText, pItem->cchTextMax);
    if (pItem->mask & LVIF_PARAM)
        pItem->lParam = static_cast<LPARAM>(GetItemData(pItem->iItem));
    if (pItem->mask & LVIF_STATE)
        pItem->state = GetItemState(pItem->iItem, pItem->stateMask);
    return TRUE;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem >= l->topLevelItemCount())
        return FALSE;
    // A negative row means all rows. In an empty list last is then -1, so the loop does not run
    // and the call still succeeds.
    const int first = nItem < 0 ? 0 : nItem;
    const int last = nItem < 0 ? l->topLevelItemCount() - 1 : nItem;
    {
        // The widget and its selection model emit separately, so both are blocked. Otherwise the
        // parent would be told about rows while the rest were still waiting to be changed.
        QSignalBlocker block(l);
        QSignalBlocker blockSel(l->selectionModel());
        for (int r = first; r <= last; ++r) {
            QTreeWidgetItem* i = l->topLevelItem(r);
            if (nMask & LVIS_SELECTED)
                i->setSelected(nState & LVIS_SELECTED);
            // NoUpdate moves the focus without touching the selection, which only LVIS_SELECTED
            // may change.
            if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED))
                l->setCurrentItem(i, 0, QItemSelectionModel::NoUpdate);
            if ((nMask & LVIS_STATEIMAGEMASK) && (l->extStyle & LVS_EX_CHECKBOXES)) {
                // Shifts the image index down: 0x2000 gives 2, checked, and 0x1000 gives 1,
                // unchecked. Other indexes leave the box as it is.
                const UINT image = (nState & LVIS_STATEIMAGEMASK) >> 12;
                if (image == 1 || image == 2)
                    i->setCheckState(0, image == 2 ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    // The view normally repaints on the selection model's signals, which were blocked above, so
    // the repaint is requested here.
    l->viewport()->update();
    ReportStates(l);
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount())
        return 0;
    return RowState(l, nItem) & nMask;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // Turns the image index into a truth value: checked is 2 - 1 = 1 and unchecked is 1 - 1 = 0. A
    // list without check boxes or a row out of range has index 0 and gives -1.
    return static_cast<BOOL>(GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    QfListView* l = List(m_pWidget);
    if (!l)
        return -1;
    // The search begins after nItem, so -1 starts at the first row and a found row can be passed
    // back in to continue. When both flags are given, a row must meet both.
    for (int r = std::max(0, nItem + 1); r < l->topLevelItemCount(); ++r) {
        const UINT s = RowState(l, r);
        if ((nFlags & LVNI_SELECTED) && !(s & LVIS_SELECTED))
            continue;
        if ((nFlags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED))
            continue;
        return r;
    }
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int r = GetNextItem(-1, LVNI_SELECTED);
    // The position holds the row plus one, so that row 0 does not look like the null that ends the
    // loop.
    return r < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(r + 1));
}

// Returns the row in pos and moves pos to the next selected one. With rows 0 and 4 selected, pos
// runs 1, 5, null while the results are 0 and 4. Test pos for null before each call, since null
// decodes to -1 and would start the search again.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int r = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    const int next = GetNextItem(r, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
    return r;
}

UINT CListCtrl::GetSelectedCount() const
{
    QfListView* l = List(m_pWidget);
    UINT n = 0;
    for (int r = 0; l && r < l->topLevelItemCount(); ++r) {
        if (l->topLevelItem(r)->isSelected())
            ++n;
    }
    return n;
}

int CListCtrl::GetSelectionMark() const
{
    QfListView* l = List(m_pWidget);
    return l ? l->selectionMark : -1;
}

// Stores the index without checking it and returns the previous one. DeleteItem and DeleteAllItems
// adjust the value later.
int CListCtrl::SetSelectionMark(int iIndex)
{
    QfListView* l = List(m_pWidget);
    if (!l)
        return -1;
    const int old = l->selectionMark;
    l->selectionMark = iIndex;
    return old;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QfListView* l = List(m_pWidget);
    if (!l || nItem < 0 || nItem >= l->topLevelItemCount())
        return FALSE;
    l->scrollToItem(l->topLevelItem(nItem));
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    QfListView* l = List(m_pWidget);
    if (!l)
        return 0;
    // The point lies just inside the top left corner of the viewport, so it hits the first visible
    // row. An empty list gives 0.
    QTreeWidgetItem* i = l->itemAt(QPoint(1, 1));
    return i ? l->indexOfTopLevelItem(i) : 0;
}

int CListCtrl::GetCountPerPage() const
{
    QfListView* l = List(m_pWidget);
    if (!l)
        return 0;
    // Row heights are uniform, so the first row stands for all. An empty list has nothing to
    // measure and uses the font height plus 4.
    const int row = l->topLevelItemCount() > 0 ? l->visualItemRect(l->topLevelItem(0)).height()
                                               : l->fontMetrics().height() + 4;
    // Integer division counts whole rows only: a viewport of 110 with rows of 20 gives 5.
    return row > 0 ? l->viewport()->height() / row : 0;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    QfListView* l = List(m_pWidget);
    if (!l || !lpRect || nItem < 0 || nItem >= l->topLevelItemCount())
        return FALSE;
    QRect r = l->visualItemRect(l->topLevelItem(nItem));
    // LVIR_LABEL covers the first column, and other codes cover the full width of all columns.
    if (nCode == LVIR_LABEL && l->columnCount() > 0)
        r.setWidth(l->header()->sectionSize(0));
    else if (l->columnCount() > 0)
        r.setWidth(l->header()->length());
    *lpRect = FromQRect(QRect(l->viewport()->mapTo(l, r.topLeft()), r.size()));
    return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    QfListView* l = List(m_pWidget);
    QTreeWidgetItem* i = l ? l->itemAt(l->viewport()->mapFrom(l, ToQPoint(pt))) : nullptr;
    if (pFlags)
        *pFlags = i ? LVHT_ONITEM : LVHT_NOWHERE;
    return i ? l->indexOfTopLevelItem(i) : -1;
}

// ---------------------------------------------------------------- CTabCtrl

namespace {
QfTabControl* Tabs(QWidget* w) { return dynamic_cast<QfTabControl*>(w); }
} // namespace

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CTabCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    auto* t = new QfTabControl(parent);
    // The return value decides whether the tab may change. A nonzero answer from the parent
    // refuses it, and without an attached CWnd the change is allowed.
    t->onChanging = [t] {
        CWnd* c = CWnd::FromWidget(t);
        NMHDR hdr{};
        return !c || AfxNotifyParent(c, &hdr, TCN_SELCHANGING) == 0;
    };
    t->onChanged = [t] {
        NMHDR hdr{};
        if (CWnd* c = CWnd::FromWidget(t))
            AfxNotifyParent(c, &hdr, TCN_SELCHANGE);
    };
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(t, cs);
    t->bar()->setFocusPolicy(t->focusPolicy());
    // Focus given to the control passes on to the tab bar, which handles the keys.
    t->setFocusProxy(t->bar());
    return t;
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int, LPARAM lParam)
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || nItem < 0)
        return -1;
    int at = std::min(nItem, t->bar()->count());
    // QTabBar makes the first tab added to an empty bar current and signals it, so the insert is
    // wrapped as a change made by code.
    t->RunQuietly([&] {
        // The index is taken back from insertTab, so the data goes to the tab that was really
        // created.
        at = t->bar()->insertTab(at, (nMask & TCIF_TEXT) ? ToQString(lpszItem) : QString());
        t->bar()->setTabData(at, QVariant::fromValue<qlonglong>((nMask & TCIF_PARAM) ? lParam : 0));
    });
    t->update();
    return at;
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    if (!pTabCtrlItem)
        return -1;
    return InsertItem(pTabCtrlItem->mask, nItem, pTabCtrlItem->pszText, pTabCtrlItem->iImage, pTabCtrlItem->lParam);
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->bar()->count())
        return FALSE;
    // Removing the current tab makes Qt select another, which is again a side effect of code and
    // not a choice by the user.
    t->RunQuietly([&] { t->bar()->removeTab(nItem); });
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t)
        return FALSE;
    t->RunQuietly([&] {
        while (t->bar()->count() > 0)
            t->bar()->removeTab(0);
    });
    return TRUE;
}

int CTabCtrl::GetItemCount() const
{
    QfTabControl* t = Tabs(m_pWidget);
    return t ? t->bar()->count() : 0;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || !pTabCtrlItem || nItem < 0 || nItem >= t->bar()->count())
        return FALSE;
    if (pTabCtrlItem->mask & TCIF_TEXT)
        CopyTextOut(t->bar()->tabText(nItem), pTabCtrlItem->pszText, pTabCtrlItem->cchTextMax);
    if (pTabCtrlItem->mask & TCIF_PARAM)
        pTabCtrlItem->lParam = static_cast<LPARAM>(t->bar()->tabData(nItem).toLongLong());
    return TRUE;
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem)
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || !pTabCtrlItem || nItem < 0 || nItem >= t->bar()->count())
        return FALSE;
    if (pTabCtrlItem->mask & TCIF_TEXT)
        t->bar()->setTabText(nItem, ToQString(pTabCtrlItem->pszText));
    if (pTabCtrlItem->mask & TCIF_PARAM)
        t->bar()->setTabData(nItem, QVariant::fromValue<qlonglong>(pTabCtrlItem->lParam));
    return TRUE;
}

int CTabCtrl::GetCurSel() const
{
    QfTabControl* t = Tabs(m_pWidget);
    return t ? t->bar()->currentIndex() : -1;
}

// Returns the index that was current before, or -1 when nItem is out of range, in which case
// nothing changes.
int CTabCtrl::SetCurSel(int nItem)
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || nItem < 0 || nItem >= t->bar()->count())
        return -1;
    const int old = t->bar()->currentIndex();
    t->SetCurrentQuietly(nItem);
    return old;
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || !lpRect || nItem < 0 || nItem >= t->bar()->count())
        return FALSE;
    const QRect r = t->bar()->tabRect(nItem);
    *lpRect = FromQRect(QRect(t->bar()->mapTo(t, r.topLeft()), r.size()));
    return TRUE;
}

void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) const
{
    QfTabControl* t = Tabs(m_pWidget);
    if (!t || !lpRect)
        return;
    // Converts between the outer rectangle of the control and the area for page contents, using
    // the margins around the display area. With a control of 200 by 100 and a display area at
    // (4,24) sized 192 by 72, the margins are 4, 24, 4 and 4.
    const QRect d = t->DisplayRect();
    const int left = d.left();
    const int top = d.top();
    // Uses left plus width because QRect::right() is one less than the true edge.
    const int right = t->width() - (d.left() + d.width());
    const int bottom = t->height() - (d.top() + d.height());
    // With the margins above and bLarger FALSE, (0,0,200,100) shrinks to (4,24,196,96). TRUE flips
    // the sign and turns that back into the outer rectangle.
    const int sign = bLarger ? -1 : 1;
    lpRect->left += sign * left;
    lpRect->top += sign * top;
    lpRect->right -= sign * right;
    lpRect->bottom -= sign * bottom;
}

// ---------------------------------------------------------------- class names

CWnd* AfxNewControlForClass(LPCTSTR lpszClassName)
{
    // Window class names ignore case, so the name is lowered once and the literals below must be
    // all lowercase to match. The caller receives a new object without a widget. An unknown name
    // gives a plain CWnd and not null.
    const QString n = ToQString(lpszClassName).toLower();
    if (n == QLatin1String("button"))
        return new CButton;
    if (n == QLatin1String("edit"))
        return new CEdit;
    if (n == QLatin1String("static"))
        return new CStatic;
    if (n == QLatin1String("combobox"))
        return new CComboBox;
    if (n == QLatin1String("listbox"))
        return new CListBox;
    if (n == QLatin1String("msctls_updown32"))
        return new CSpinButtonCtrl;
    if (n == QLatin1String("msctls_trackbar32"))
        return new CSliderCtrl;
    if (n == QLatin1String("msctls_progress32"))
        return new CProgressCtrl;
    if (n == QLatin1String("sysdatetimepick32"))
        return new CDateTimeCtrl;
    if (n == QLatin1String("sysipaddress32"))
        return new CIPAddressCtrl;
    if (n == QLatin1String("systreeview32"))
        return new CTreeCtrl;
    if (n == QLatin1String("syslistview32"))
        return new CListCtrl;
    if (n == QLatin1String("systabcontrol32"))
        return new CTabCtrl;
    return new CWnd;
}
