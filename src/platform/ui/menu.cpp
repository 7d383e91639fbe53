/*
 * Keeps menus as trees of nodes in memory and hands out a node's address as its HMENU, which is
 * accepted while the node is in the live set. Changes to a menu's items raise the version of that
 * menu and of the menus above it, so a reader of GetVersion on the root notices a change further
 * down. For display, one level at a time is copied into a QMenu; a popup is filled when it is
 * about to show, after its owner had the chance to update it. Owner-drawn items reach their owner
 * window through a style set on the QMenu, and CMenuCmdUI writes command states back into the same
 * nodes.
 */
#include "platform/ui/menu.h"

#include "platform/ui/controls_defs.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <memory>
#include <unordered_set>

namespace {
struct MenuNode;

// One entry of a menu. MakeItem and Build give a popup entry the id 0xFFFFFFFF; MakeItem leaves
// the text of an owner-drawn entry empty and keeps the caller's value in data.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    CString text;
    MenuNode* sub = nullptr; // owned by the item's menu
    QImage image;
    UINT_PTR data = 0; // an owner-drawn item's value for its owner
};

// The node's address is the handle, so a node stays where it was allocated until FreeNode. The
// parent pointer does not own; Touch climbs it and DestroyMenu uses it to take the menu out of its
// parent.
struct MenuNode {
    std::vector<MenuItem> items;
    MenuNode* parent = nullptr;
    bool popup = false;
    unsigned version = 0;
    std::unique_ptr<CMenu> wrapper; // the object FromHandle returns
};

// The set of nodes that exist now: NewNode adds to it, FreeNode takes away.
std::unordered_set<MenuNode*>& LiveNodes()
{
    static std::unordered_set<MenuNode*> s;
    return s;
}

MenuNode* Node(HMENU h)
{
    // The address is looked up before anything is read through it, so a null handle or one whose
    // menu was freed gives nullptr instead of a read of freed memory.
    auto* n = reinterpret_cast<MenuNode*>(h);
    return (n && LiveNodes().count(n)) ? n : nullptr;
}

HMENU Handle(MenuNode* n) { return reinterpret_cast<HMENU>(n); }

MenuNode* NewNode(bool popup)
{
    auto* n = new MenuNode;
    n->popup = popup;
    LiveNodes().insert(n);
    return n;
}

// Frees a menu with the popups below it. It does not touch the parent's item list: the caller must
// take the item out, or clear or replace its sub, or the parent keeps a dangling pointer.
void FreeNode(MenuNode* n)
{
    if (!n)
        return;
    for (MenuItem& it : n->items)
        FreeNode(it.sub);
    LiveNodes().erase(n);
    // The wrapper is destroyed together with the node. With its handle cleared, its destructor
    // finds no menu and cannot free this node a second time.
    if (n->wrapper)
        n->wrapper->m_hMenu = nullptr;
    delete n;
}

// Raises the version from the changed menu up to its root. A change in a popup two levels down
// thus adds one to the popup, its parent and the root.
void Touch(MenuNode* n)
{
    for (; n; n = n->parent)
        ++n->version;
}

// The item of a position or command; by command, popups are searched too.
MenuItem* Find(MenuNode* n, UINT pos, UINT flags, MenuNode** owner, int* index)
{
    if (!n)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (pos >= n->items.size())
            return nullptr;
        if (owner)
            *owner = n;
        if (index)
            *index = static_cast<int>(pos);
        return &n->items[pos];
    }
    for (size_t i = 0; i < n->items.size(); ++i) {
        MenuItem& it = n->items[i];
        // Popup entries and separators are passed over, so a search by command yields plain items;
        // popups themselves can be reached by position alone. The search goes depth first and the
        // first match wins. owner and index are written on success only.
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == pos) {
            if (owner)
                *owner = n;
            if (index)
                *index = static_cast<int>(i);
            return &it;
        }
        if (it.sub) {
            if (MenuItem* found = Find(it.sub, pos, flags, owner, index))
                return found;
        }
    }
    return nullptr;
}

// Sets the flags of mask of an item (by position when flags has MF_BYPOSITION) to
// those in flags; gives the old ones, 0xFFFFFFFF when there is no such item.
UINT ChangeItemFlags(MenuNode* n, UINT item, UINT flags, UINT mask)
{
    MenuNode* owner = nullptr;
    MenuItem* it = Find(n, item, flags & MF_BYPOSITION, &owner, nullptr);
    if (!it)
        return 0xFFFFFFFFu;
    const UINT old = it->flags & mask;
    // Bits outside the mask survive. With the mask MF_CHECKED and flags of 0, an item that is
    // checked and greyed loses its check and stays greyed.
    it->flags = (it->flags & ~mask) | (flags & mask);
    Touch(owner);
    return old;
}

// Makes an item from the arguments of AppendMenu, InsertMenu and ModifyMenu. With MF_POPUP the id
// argument is a menu handle; an unknown handle leaves sub null.
MenuItem MakeItem(MenuNode* owner, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR text)
{
    MenuItem it;
    // MF_BYPOSITION says how the caller names a place in the menu and is no property of the item,
    // so it is not stored.
    it.flags = nFlags & ~MF_BYPOSITION;
    if (nFlags & MF_POPUP) {
        it.sub = Node(reinterpret_cast<HMENU>(nIDNewItem));
        if (it.sub) {
            // A popup handed to a menu belongs to it from now on.
            it.sub->parent = owner;
            it.sub->popup = true;
        }
        it.id = 0xFFFFFFFFu;
    } else
        it.id = static_cast<UINT>(nIDNewItem);
    if (nFlags & MF_OWNERDRAW)
        it.data = reinterpret_cast<UINT_PTR>(text); // the owner's value, not a caption
    else if (!(nFlags & MF_SEPARATOR) && text)
        it.text = text;
    return it;
}

// Owner-drawn items: the action's text is a private mark and the entry's
// number; the menu's style asks the owner for the item's size and painting.
constexpr char16_t kOwnerDrawMark = 0xFDD0;

struct OwnerDrawEntry {
    UINT id;
    UINT_PTR data;
    HMENU menu;
};

// Set on a single QMenu. Items whose text carries the mark are measured and painted by the owner
// window; all others fall through to the base style, created anew under the name of the
// application's style.
class OwnerDrawStyle : public QProxyStyle {
public:
    explicit OwnerDrawStyle(HWND owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_owner(owner)
    {
    }

    // Kept as a handle and resolved at each use, since the window may be gone by the time the menu
    // paints.
    HWND m_owner;
    // The number in an action's text is an index into this list, so the list may be emptied only
    // together with the menu's actions, as FillQMenu does.
    std::vector<OwnerDrawEntry> m_entries;

    QString Mark(const OwnerDrawEntry& e)
    {
        // The entry is added first, so its number is the size less one: the first entry's text is
        // the mark followed by "0", the second's the mark followed by "1".
        m_entries.push_back(e);
        return QString(QChar(kOwnerDrawMark)) + QString::number(m_entries.size() - 1);
    }

    const OwnerDrawEntry* EntryOf(const QStyleOption* opt) const
    {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
        // Gives the entry of a marked item, or nullptr for one without the mark, with no valid
        // number after it, or with a number past the list. The two-character minimum also guards
        // the read of text[0].
        if (!mi || mi->text.size() < 2 || mi->text[0] != QChar(kOwnerDrawMark))
            return nullptr;
        bool ok = false;
        const qsizetype i = mi->text.mid(1).toLongLong(&ok);
        return ok && i >= 0 && i < static_cast<qsizetype>(m_entries.size()) ? &m_entries[static_cast<size_t>(i)]
                                                                           : nullptr;
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                           const QWidget* widget) const override
    {
        const OwnerDrawEntry* e = type == CT_MenuItem ? EntryOf(opt) : nullptr;
        if (!e)
            return QProxyStyle::sizeFromContents(type, opt, size, widget);
        // Preset to a plain item's size; the owner may change it.
        QStyleOptionMenuItem plain = *static_cast<const QStyleOptionMenuItem*>(opt);
        // Without this the width of the mark and its number would count in the preset size.
        plain.text.clear();
        const QSize preset =
            QProxyStyle::sizeFromContents(type, &plain, QSize(0, plain.fontMetrics.height()), widget);
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, e->id, static_cast<UINT>(preset.width()),
                              static_cast<UINT>(preset.height()), e->data};
        // The owner writes its answer into mis. When the window no longer exists, the preset
        // values stand.
        if (CWnd* owner = CWnd::FromHandle(m_owner))
            owner->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        return QSize(static_cast<int>(mis.itemWidth), static_cast<int>(mis.itemHeight));
    }

    void drawControl(ControlElement element, const QStyleOption* opt, QPainter* painter,
                     const QWidget* widget) const override
    {
        const OwnerDrawEntry* e = element == CE_MenuItem ? EntryOf(opt) : nullptr;
        if (!e) {
            QProxyStyle::drawControl(element, opt, painter, widget);
            return;
        }
        CWnd* owner = CWnd::FromHandle(m_owner);
        if (!owner)
            return;
        const auto* mi = static_cast<const QStyleOptionMenuItem*>(opt);
        painter->save();
        {
            // The owner draws in the menu's font.
            const QFont qf = widget ? widget->font() : QApplication::font("QMenu");
            LOGFONT lf{};
            // A negative lfHeight asks for a character height in pixels. A font set in points has
            // no pixel size and is converted at 96 dpi: 9 points give 9 * 96 / 72 = 12, so -12.
            lf.lfHeight = qf.pixelSize() > 0 ? -qf.pixelSize() : -qRound(qf.pointSizeF() * 96 / 72);
            lf.lfWeight = qf.weight();
            lf.lfItalic = qf.italic() ? 1 : 0;
            lf.lfCharSet = DEFAULT_CHARSET;
            lf.SetFaceName(FromQString(qf.family()));
            CFont font;
            font.CreateFontIndirect(&lf);
            const QRegion clip(opt->rect);
            // The DC draws through the style's own painter, clipped to the item. The inner block
            // ends the DC first, then the font selected into it, and both before the painter is
            // restored.
            CQtDC dc(painter, painter->device(), &clip);
            dc.SelectObject(&font);
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_MENU;
            dis.itemID = e->id;
            dis.itemAction = ODA_DRAWENTIRE;
            if (opt->state & State_Selected)
                dis.itemState |= ODS_SELECTED;
            if (!(opt->state & State_Enabled))
                dis.itemState |= ODS_GRAYED | ODS_DISABLED;
            if (mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked)
                dis.itemState |= ODS_CHECKED;
            // For menu items this field carries the menu's handle, not a window's.
            dis.hwndItem = reinterpret_cast<HWND>(e->menu);
            dis.hDC = &dc;
            dis.rcItem = FromQRect(opt->rect);
            dis.itemData = e->data;
            owner->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        }
        painter->restore();
    }
};

// The menu's owner-draw style, made the first time the menu shows such an item.
OwnerDrawStyle* OwnerDrawStyleOf(QMenu* menu, HWND owner)
{
    // Direct children only: a submenu is a child of its QMenu too, and a deeper search could
    // return the submenu's style with its separate entries.
    auto* style = menu->findChild<OwnerDrawStyle*>(QString(), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new OwnerDrawStyle(owner);
        // setStyle does not take ownership; as a child the style is deleted with the menu, and
        // findChild finds it next time.
        style->setParent(menu);
        menu->setStyle(style);
    }
    style->m_owner = owner;
    return style;
}

// Turns the flat template list into a tree. The index is shared by reference, so after a nested
// call the outer level goes on behind the popup's last item. For File (popup), Open, Exit
// (MF_END), Help (popup, MF_END), About (MF_END), the first nested call takes Open and Exit and
// leaves i at 3; Help then takes About and ends the outer level.
void Build(MenuNode* n, const std::vector<MenuTemplateItem>& items, size_t& i)
{
    while (i < items.size()) {
        const MenuTemplateItem& t = items[i++];
        // A bare MF_END entry closes the level without adding an item.
        if (t.flags == MF_END && !t.text)
            return;
        MenuItem it;
        // MF_END and MF_POPUP steer the reading of the template; MF_POPUP is put back below once
        // the item gets its popup.
        it.flags = t.flags & ~(MF_END | MF_POPUP);
        it.id = t.id;
        if (t.text)
            it.text = t.text;
        if (t.flags & MF_POPUP) {
            it.flags |= MF_POPUP;
            it.id = 0xFFFFFFFFu;
            it.sub = NewNode(true);
            it.sub->parent = n;
            Build(it.sub, items, i);
        }
        if (t.flags & MF_SEPARATOR)
            it.flags = MF_SEPARATOR, it.id = 0;
        n->items.push_back(std::move(it));
        // An item flagged MF_END (besides its own kind) is the last of its popup.
        if ((t.flags & MF_END) && t.text)
            return;
    }
}
} // namespace

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu()
{
    // An owning CMenu takes its menu along, even when the menu has meanwhile been put into another
    // one as a popup. Code that hands over a popup from a local CMenu must call Detach first to
    // keep it there.
    if (m_bOwner)
        DestroyMenu();
}

BOOL IsMenu(HMENU hMenu) { return Node(hMenu) != nullptr; }

// Gives the same wrapper for a handle as long as the menu lives. The node owns it, so callers must
// not delete it or keep it beyond the menu's life.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuNode* n = Node(hMenu);
    if (!n)
        return nullptr;
    if (!n->wrapper) {
        n->wrapper = std::make_unique<CMenu>();
        n->wrapper->m_hMenu = hMenu;
    }
    return n->wrapper.get();
}

// Takes ownership of an existing menu; refused when this object already has a handle or the given
// one is not live.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !Node(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    m_bOwner = TRUE;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_bOwner = FALSE;
    return h;
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = Handle(NewNode(false));
    m_bOwner = TRUE;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (!CreateMenu())
        return FALSE;
    Node(m_hMenu)->popup = true;
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    // Fails without touching the object when it already holds a menu or no template has this id.
    const std::vector<MenuTemplateItem>* t = AfxFindMenuTemplate(nIDResource);
    if (m_hMenu || !t)
        return FALSE;
    MenuNode* n = NewNode(false);
    size_t i = 0;
    Build(n, *t, i);
    m_hMenu = Handle(n);
    m_bOwner = TRUE;
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    MenuNode* n = Node(m_hMenu);
    m_hMenu = nullptr;
    m_bOwner = FALSE;
    if (!n)
        return FALSE;
    // Out of its parent first.
    if (MenuNode* p = n->parent) {
        // FreeNode leaves the parent's list alone, so the entry has to go here or the parent would
        // point to a freed popup.
        for (auto it = p->items.begin(); it != p->items.end(); ++it) {
            if (it->sub == n) {
                p->items.erase(it);
                break;
            }
        }
        Touch(p);
    }
    // No member may be used after this call: when DestroyMenu runs on the wrapper from FromHandle,
    // freeing the node deletes this very object.
    FreeNode(n);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuNode* n = Node(m_hMenu);
    if (!n)
        return FALSE;
    n->items.push_back(MakeItem(n, nFlags, nIDNewItem, lpszNewItem));
    Touch(n);
    return TRUE;
}

// Inserts before the named item. By command, the new item goes into whichever popup holds that
// command. A place that does not exist means the end of this menu: position 7 in a menu of three
// items gives index 3.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuNode* n = Node(m_hMenu);
    if (!n)
        return FALSE;
    MenuNode* owner = n;
    int index = static_cast<int>(n->items.size());
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < n->items.size())
            index = static_cast<int>(nPosition);
    } else if (!Find(n, nPosition, MF_BYCOMMAND, &owner, &index)) {
        index = static_cast<int>(n->items.size());
        owner = n;
    }
    owner->items.insert(owner->items.begin() + index, MakeItem(owner, nFlags, nIDNewItem, lpszNewItem));
    Touch(owner);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuNode* owner = nullptr;
    int index = 0;
    MenuItem* it = Find(Node(m_hMenu), nPosition, nFlags, &owner, &index);
    if (!it)
        return FALSE;
    // The old popup is freed unless the caller passes the same one again, in which case it stays
    // with its contents.
    if ((nFlags & MF_POPUP) && Node(reinterpret_cast<HMENU>(nIDNewItem)) != it->sub) {
        FreeNode(it->sub);
        it->sub = nullptr;
    }
    // The new item takes its flags from nFlags alone, so a check or grey state is lost unless the
    // caller passes it in again; the image is carried over.
    MenuItem fresh = MakeItem(owner, nFlags, nIDNewItem, lpszNewItem);
    fresh.image = it->image;
    if (!(nFlags & MF_POPUP) && it->sub) {
        // A popup turned into a plain item loses its popup.
        FreeNode(it->sub);
        it->sub = nullptr;
    }
    *it = std::move(fresh);
    Touch(owner);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    MenuNode* owner = nullptr;
    int index = 0;
    MenuItem* it = Find(Node(m_hMenu), nPosition, nFlags, &owner, &index);
    if (!it)
        return FALSE;
    // Cutting the link keeps later changes to the popup, and its destruction, from reaching the
    // old parent. From here on somebody else has to destroy it.
    if (it->sub)
        it->sub->parent = nullptr; // lives on as a menu of its own
    owner->items.erase(owner->items.begin() + index);
    Touch(owner);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    MenuNode* owner = nullptr;
    int index = 0;
    MenuItem* it = Find(Node(m_hMenu), nPosition, nFlags, &owner, &index);
    if (!it)
        return FALSE;
    // Read before the erase, which makes the item pointer invalid.
    MenuNode* sub = it->sub;
    owner->items.erase(owner->items.begin() + index);
    FreeNode(sub);
    Touch(owner);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ChangeItemFlags(Node(m_hMenu), nIDCheckItem, nCheck, MF_CHECKED);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ChangeItemFlags(Node(m_hMenu), nIDEnableItem, nEnable, MF_GRAYED | MF_DISABLED);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    MenuItem* it = Find(Node(m_hMenu), nID, nFlags, nullptr, nullptr);
    if (!it)
        return 0xFFFFFFFFu;
    // A popup answers with its item count in the bits above the low byte: three items and
    // MF_GRAYED give 0x300 + 0x10 + 0x01 = 0x311.
    if (it->sub)
        return (static_cast<UINT>(it->sub->items.size()) << 8) | (it->flags & 0xFF) | MF_POPUP;
    return it->flags;
}

int CMenu::GetMenuItemCount() const
{
    MenuNode* n = Node(m_hMenu);
    return n ? static_cast<int>(n->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuNode* n = Node(m_hMenu);
    if (!n || nPos < 0 || nPos >= static_cast<int>(n->items.size()))
        return 0xFFFFFFFFu;
    const MenuItem& it = n->items[static_cast<size_t>(nPos)];
    if (it.sub)
        return 0xFFFFFFFFu;
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    MenuItem* it = Find(Node(m_hMenu), nIDItem, nFlags, nullptr, nullptr);
    rString = it ? it->text : CString();
    return rString.GetLength();
}

CString CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const
{
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    return s;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    MenuNode* n = Node(m_hMenu);
    if (!n || nPos < 0 || nPos >= static_cast<int>(n->items.size()))
        return nullptr;
    MenuNode* sub = n->items[static_cast<size_t>(nPos)].sub;
    return sub ? FromHandle(Handle(sub)) : nullptr;
}

// Changes all plain items with this id, in popups at any depth, where Find would stop at the
// first. Returns how many were changed; 0 also when there is no menu.
int CMenu::SetCaptionsById(UINT nID, LPCTSTR lpszCaption)
{
    int changed = 0;
    std::function<void(MenuNode*)> walk = [&](MenuNode* n) {
        for (MenuItem& it : n->items) {
            if (it.sub)
                walk(it.sub);
            else if (!(it.flags & MF_SEPARATOR) && it.id == nID) {
                it.text = lpszCaption;
                ++changed;
                Touch(n);
            }
        }
    };
    if (MenuNode* n = Node(m_hMenu))
        walk(n);
    return changed;
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap*)
{
    MenuNode* owner = nullptr;
    MenuItem* it = Find(Node(m_hMenu), nPosition, nFlags, &owner, nullptr);
    if (!it)
        return FALSE;
    // A null bitmap takes the picture away.
    it->image = pBmpUnchecked ? AfxImageFromBitmap(*pBmpUnchecked) : QImage();
    Touch(owner);
    return TRUE;
}

unsigned CMenu::GetVersion() const
{
    MenuNode* n = Node(m_hMenu);
    // A new or freshly loaded menu also starts at 0, so versions can be compared only for one and
    // the same handle.
    return n ? n->version : 0;
}

void CMenu::FillQMenu(QMenu* menu, const QtHooks& hooks)
{
    menu->clear();
    // The actions were just cleared, so the old numbers are free and the marks start again at 0.
    if (auto* style = menu->findChild<OwnerDrawStyle*>(QString(), Qt::FindDirectChildrenOnly))
        style->m_entries.clear();
    MenuNode* n = Node(m_hMenu);
    if (!n)
        return;
    for (size_t i = 0; i < n->items.size(); ++i) {
        const MenuItem& it = n->items[i];
        if (it.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        if (it.sub) {
            QMenu* sub = menu->addMenu(ToQString(it.text));
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            // The submenu stays empty until Qt announces it. The position i goes along so that
            // onShow can tell which popup of its parent is opening.
            FillOnShow(sub, Handle(it.sub), static_cast<int>(i), hooks);
            continue;
        }
        QAction* a = menu->addAction(ToQString(it.text));
        if (it.flags & MF_OWNERDRAW)
            a->setText(OwnerDrawStyleOf(menu, hooks.owner)->Mark({it.id, it.data, m_hMenu}));
        // TrackPopupMenu reads the command back from here once the menu closes.
        a->setData(static_cast<uint>(it.id));
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        // Checkable only while checked, so that an unchecked item shows no empty check box.
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (!it.image.isNull())
            a->setIcon(QIcon(QPixmap::fromImage(it.image)));
        // The callbacks capture the number, not the item: the item list may have changed by the
        // time the action fires.
        const UINT id = it.id;
        if (hooks.onTrigger)
            QObject::connect(a, &QAction::triggered, a, [id, t = hooks.onTrigger]() { t(id); });
        if (hooks.onHover)
            QObject::connect(a, &QAction::hovered, a, [id, h = hooks.onHover]() { h(id); });
    }
}

void CMenu::FillOnShow(QMenu* qmenu, HMENU hPopup, int index, const QtHooks& hooks)
{
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, hPopup, index, hooks]() {
        // Looked up at each showing, because the menu may have been destroyed since the connection
        // was made.
        CMenu* popup = CMenu::FromHandle(hPopup);
        if (!popup)
            return;
        // The owner updates the popup before it is copied, so its changes appear in this showing;
        // onFilled runs after the copy, when the Qt actions exist.
        if (hooks.onShow)
            hooks.onShow(popup, index);
        popup->FillQMenu(qmenu, hooks);
        if (hooks.onFilled)
            hooks.onFilled(popup, qmenu);
    });
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    if (!Node(m_hMenu))
        return FALSE;
    // The top level is filled directly and not through FillOnShow, so its message is sent here,
    // before FillQMenu reads the items. The message carries a CMenu pointer, not an HMENU.
    if (pWnd && !(nFlags & TPM_NONOTIFY))
        pWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(this), 0);
    const HWND owner = pWnd ? pWnd->m_hWnd : nullptr;
    QtHooks hooks;
    hooks.owner = owner;
    hooks.onShow = [owner](CMenu* popup, int index) {
        if (CWnd* w = CWnd::FromHandle(owner))
            w->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), static_cast<LPARAM>(index));
    };
    QMenu menu(pWnd ? pWnd->GetWidget() : nullptr);
    FillQMenu(&menu, hooks);
    QPoint at(x, y);
    // The size is known only after the filling. At x = 300 and a width of 120, right alignment
    // starts the menu at 180 and centring at 240.
    const QSize size = menu.sizeHint();
    if (nFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (nFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (nFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (nFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    QAction* chosen = menu.exec(at);
    // exec blocks until the menu closes and gives nullptr when it is dismissed; 0 thus stands for
    // no choice, and no command is posted for it.
    const UINT id = chosen ? chosen->data().toUInt() : 0;
    // With TPM_RETURNCMD the caller gets the command itself and no message goes out; otherwise the
    // result is TRUE even when nothing was chosen.
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (id && owner)
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
    return TRUE;
}

// ---------------------------------------------------------------- CMenuCmdUI

void CMenuCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    // Works by position, so that just this item changes even if others share its command. Turning
    // it on clears both the grey and the disabled bit.
    if (auto* m = static_cast<CMenu*>(m_pMenu))
        m->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CMenuCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    if (auto* m = static_cast<CMenu*>(m_pMenu))
        m->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetRadio(BOOL bOn)
{
    CCmdUI::SetRadio(bOn);
    // A radio state is stored as an ordinary check, so FillQMenu shows both alike.
    if (auto* m = static_cast<CMenu*>(m_pMenu))
        m->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetText(const char16_t* text)
{
    CCmdUI::SetText(text);
    auto* m = static_cast<CMenu*>(m_pMenu);
    if (!m)
        return;
    // ModifyMenu replaces the item's flags, so the check and grey bits are read first and passed
    // back in.
    const UINT state = m->GetMenuState(m_nIndex, MF_BYPOSITION);
    m->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), m_nID, text);
}

// Gives the part of a string resource before its first line break, or the whole string if it has
// none: "Open a file\nOpen" gives "Open a file".
CString AfxFirstLineOfString(UINT nID)
{
    CString s;
    s.LoadString(nID);
    const int nl = s.Find(u'\n');
    return nl < 0 ? s : s.Left(nl);
}
