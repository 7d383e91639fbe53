/*
 * Puts toolbars, status bars and docking bars with the familiar CControlBar interface on top of Qt
 * widgets. A bar is created through CreateBar, which makes the Qt widget, finds the frame and
 * hands the bar to it; from then on commands and notifications go from the bar to that frame.
 * Button and pane state flows the other way: OnUpdateCmdUI walks the items and lets the frame's
 * handlers set each one through a small CCmdUI adapter. Qt callbacks hold the window handle and
 * look the bar up again when they fire. The tabbed bar keeps a list of views parallel to its Qt
 * tabs and shows one at a time.
 */
#include "platform/ui/bars.h"

#include "platform/ui/controls_defs.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"
#include "platform/ui/view.h"

#include <QAction>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

// ---------------------------------------------------------------- CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() { m_bQtPaints = TRUE; }

// The frame keeps plain pointers to its bars, so a dying bar takes itself out of the frame's list
// and row records.
CControlBar::~CControlBar()
{
    if (m_pDockSite) {
        auto& bars = m_pDockSite->m_bars;
        bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
        m_pDockSite->ForgetBarRow(this);
    }
}

// The visible bit is held back at creation and applied at the end, so the bar is first shown after
// the frame has taken in its widget. FALSE means the window could not be created, and the frame
// then knows nothing of the bar.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, UINT nID)
{
    if (!CWnd::CreateEx(0, nullptr, lpszWindowName, (dwStyle & ~WS_VISIBLE) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Named by id, so the frame's saved bar state finds the bar again at the next start.
    if (m_pWidget)
        m_pWidget->setObjectName(QStringLiteral("bar%1").arg(nID));
    // The parent may be the frame itself or a window inside one; in the second case the enclosing
    // frame becomes the dock site.
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
    if (!frame && pParentWnd)
        frame = pParentWnd->GetParentFrame();
    m_pDockSite = frame;
    if (frame)
        frame->AddBarWidget(this);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Commands go to the docking frame; a bar that has none falls back to its owner.
CWnd* CControlBar::GetCommandTarget() const { return m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetOwner(); }

// Translates the alignment bits into the areas Qt lets the bar dock in. Before the widget exists
// both casts give null, so only the style is remembered.
void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    Qt::DockWidgetAreas areas;
    if (dwDockStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftDockWidgetArea;
    if (dwDockStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightDockWidgetArea;
    if (auto* dw = qobject_cast<QDockWidget*>(m_pWidget)) {
        dw->setAllowedAreas(areas);
        QDockWidget::DockWidgetFeatures f = QDockWidget::DockWidgetClosable;
        // With no area allowed the dock widget can still be closed but neither moved nor floated.
        if (areas)
            f |= QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
        dw->setFeatures(f);
    } else if (auto* tb = qobject_cast<QToolBar*>(m_pWidget)) {
        // Qt has separate area types for toolbars and dock widgets, so the set is translated once
        // more. Top and bottom alone, for example, gives a movable toolbar that refuses the sides.
        Qt::ToolBarAreas ta;
        if (areas & Qt::TopDockWidgetArea)
            ta |= Qt::TopToolBarArea;
        if (areas & Qt::BottomDockWidgetArea)
            ta |= Qt::BottomToolBarArea;
        if (areas & Qt::LeftDockWidgetArea)
            ta |= Qt::LeftToolBarArea;
        if (areas & Qt::RightDockWidgetArea)
            ta |= Qt::RightToolBarArea;
        tb->setAllowedAreas(ta);
        // This replaces the movable setting CreateEx derived from the gripper style.
        tb->setMovable(ta != Qt::NoToolBarArea);
    }
}

// Asks whether the bar was hidden itself, not whether it is on screen: a shown bar in a frame that
// is not yet visible counts as visible.
BOOL CControlBar::IsVisible() const { return m_pWidget && !m_pWidget->isHidden(); }

// An invalid Qt size is -1 by -1, which is what a missing widget gives here; clamping turns it
// into 0 by 0.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    const QSize hint = m_pWidget ? m_pWidget->sizeHint() : QSize();
    return CSize(std::max(hint.width(), 0), std::max(hint.height(), 0));
}

// The requested length is ignored; just the horizontal flag is passed on to the fixed layout.
CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode) { return CalcFixedLayout(FALSE, (dwMode & LM_HORZ) != 0); }

BOOL CControlBar::IsFloating() const
{
    auto* dw = qobject_cast<QDockWidget*>(m_pWidget);
    return dw && dw->isFloating();
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// Closing hides the bar and keeps its window, so it can be shown again with its contents.
void CControlBar::OnClose() { ShowWindow(SW_HIDE); }

// Controls inside a bar send their commands, notifications and owner-draw requests to the bar. The
// bar's own message map gets the first try, then the message goes on to the command target, so the
// frame can handle them as if it were the parent. Other messages take the normal path.
LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COMMAND && message != WM_NOTIFY && message != WM_DRAWITEM && message != WM_MEASUREITEM)
        return CWnd::WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    CWnd* target = GetCommandTarget();
    return target ? target->SendMessage(message, wParam, lParam) : DefWindowProc(message, wParam, lParam);
}

// A bar marked for auto-deletion frees itself here, so nothing may touch the object afterwards.
void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

// ---------------------------------------------------------------- toolbars

namespace {
// Carries the result of an update handler to the QAction of one toolbar button. The toolbar sets
// the action before each update, as the overrides use it unchecked.
class CToolCmdUI : public CCmdUI {
public:
    QAction* action = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        action->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        // An action has to be checkable before it can show a check. Setting the check from code
        // does not emit triggered, the signal RebuildButtons connects to, so an update never sends
        // a command. Any nonzero value, also the indeterminate 2, shows as checked.
        action->setCheckable(true);
        action->setChecked(nCheck != 0);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Left empty so that text a handler sets, which is usually meant for a menu item, does not
    // replace the button's text.
    void SetText(const char16_t*) override {}
};

// A command string holds the status line text, a newline and the tip: "Save the file\nSave" gives
// "Save". Without a newline the whole string is the tip.
QString TipOf(UINT id)
{
    CString s;
    s.LoadString(id);
    const int nl = s.Find(u'\n');
    return ToQString(nl < 0 ? s : s.Mid(nl + 1));
}

// Tool tips and drop-down arrows of the buttons go through the window's frame.
class ToolButtonFilter : public QObject {
public:
    explicit ToolButtonFilter(CToolBar* bar, HWND h) : m_bar(bar), m_h(h) {}
    std::function<void(int)> onDropDown;
    std::function<bool(UINT, QHelpEvent*)> onToolTip;
    // Returning true swallows the event, false lets the button handle it as usual. The handle is
    // tested first, so the bar pointer is used only while its window exists.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* btn = qobject_cast<QToolButton*>(o);
        if (!btn || !IsWindow(m_h))
            return false;
        QAction* a = btn->defaultAction();
        if (!a)
            return false;
        const UINT id = a->data().toUInt();
        if (e->type() == QEvent::MouseButtonPress && btn->popupMode() == QToolButton::MenuButtonPopup) {
            QStyleOptionToolButton opt;
            opt.initFrom(btn);
            opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
            // The style reports a separate arrow rectangle only for an option that says the button
            // has a menu section, so these features are set by hand.
            opt.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
            const QRect arrow = btn->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, btn);
            if (arrow.contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
                if (onDropDown)
                    onDropDown(m_bar->CommandToIndex(id));
                // The press on the arrow ends here. Otherwise Qt would go on to open the button's
                // own menu, which RebuildButtons leaves empty; the real menu is up to whoever
                // handles the drop-down notification. A press on the rest of the button passes
                // through and triggers the command.
                return true;
            }
        }
        if (e->type() == QEvent::ToolTip && onToolTip)
            return onToolTip(id, static_cast<QHelpEvent*>(e));
        return false;
    }

private:
    CToolBar* m_bar;
    HWND m_h;
};
} // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

QWidget* CToolBar::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    auto* tb = new QfWidgetT<QToolBar>(parent);
    // The address keeps the name unique during creation; CreateBar then replaces it with one made
    // from the control id, which stays the same between runs.
    tb->setObjectName(QStringLiteral("toolbar%1").arg(reinterpret_cast<uintptr_t>(this)));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb->setIconSize(QSize(16, 15));
    return tb;
}

QToolBar* CToolBar::GetQToolBar() const { return qobject_cast<QToolBar*>(m_pWidget); }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

// The control styles (TBSTYLE_FLAT, ...) are the look Qt's toolbar has anyway.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID)
{
    m_dwBarStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC |
                              CBRS_GRIPPER | CBRS_FLOATING);
    if (!CreateBar(pParentWnd, nullptr, dwStyle, nID))
        return FALSE;
    if (QToolBar* tb = GetQToolBar())
        tb->setMovable((dwStyle & CBRS_GRIPPER) != 0);
    return TRUE;
}

// The resource id and the icon size must be set before SetButtons, because the rebuild it starts
// uses them to find the bitmap and cut it up. An unknown id returns FALSE and leaves the present
// buttons alone.
BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const ToolBarTemplate* t = AfxFindToolBar(nIDResource);
    if (!t)
        return FALSE;
    m_nIDResource = nIDResource;
    if (QToolBar* tb = GetQToolBar())
        tb->setIconSize(QSize(t->width, t->height));
    return SetButtons(t->buttons.data(), static_cast<int>(t->buttons.size()));
}

// An id of 0 makes a separator, and a null array makes nIDCount separators. Earlier buttons and
// their styles are dropped.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    m_buttons.clear();
    for (int i = 0; i < nIDCount; ++i)
        m_buttons.push_back({lpIDArray ? lpIDArray[i] : 0, lpIDArray && lpIDArray[i] ? TBBS_BUTTON : TBBS_SEPARATOR, nullptr});
    RebuildButtons();
    return TRUE;
}

// Makes the Qt actions anew from m_buttons and stores each one in its entry. Action pointers
// obtained before a rebuild no longer belong to the buttons, and state set on the old actions,
// such as hidden or checked, does not carry over. Without a Qt toolbar the entries stay as they
// are.
void CToolBar::RebuildButtons()
{
    QToolBar* tb = GetQToolBar();
    if (!tb)
        return;
    tb->clear();
    // The images: a strip in the bitmap of the toolbar's id, one per button,
    // light grey (192,192,192) transparent as on the original.
    QImage strip;
    if (const ImageResource* img = AfxFindImage(kImageBitmap, m_nIDResource))
        strip = QImage::fromData(img->data, static_cast<int>(img->size));
    const QSize iconSize = tb->iconSize();
    // Counts real buttons, not positions, since separators have no picture in the strip. For save,
    // separator, print the images are 0 and 1 although the indexes are 0 and 2.
    int image = 0;
    const HWND h = m_hWnd;
    auto* filter = new ToolButtonFilter(this, h);
    filter->setParent(tb);
    filter->onDropDown = [h](int index) {
        if (auto* bar = DYNAMIC_DOWNCAST(CToolBar, CWnd::FromHandle(h)))
            bar->SendDropDown(index);
    };
    // Asks the frame for the tip text by the usual notification. The result tells the event filter
    // whether the tip was dealt with; false leaves Qt to show the tip stored in the action.
    filter->onToolTip = [h](UINT id, QHelpEvent* he) -> bool {
        auto* bar = DYNAMIC_DOWNCAST(CToolBar, CWnd::FromHandle(h));
        CWnd* owner = bar ? static_cast<CWnd*>(bar->GetDockingFrame()) : nullptr;
        if (!owner)
            return false;
        NMTTDISPINFO info{};
        info.hdr = NMHDR{h, id, TTN_NEEDTEXTW};
        LRESULT result = 0;
        AFX_NOTIFY n{&result, &info.hdr};
        if (!owner->OnCmdMsg(id, AfxNotifyCode(TTN_NEEDTEXTW), &n, nullptr))
            return false; // the default tip (the string after its first line)
        // A handler answers either by pointing lpszText at a string or by filling the buffer
        // szText; the pointer wins when it is set.
        const CString tip = info.lpszText ? CString(info.lpszText) : CString(info.szText);
        if (tip.IsEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), ToQString(tip));
        return true;
    };
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        Button& b = m_buttons[i];
        if (b.style & TBBS_SEPARATOR || b.id == 0) {
            b.action = tb->addSeparator();
            continue;
        }
        const QString tip = TipOf(b.id);
        auto* a = new QAction(tb);
        // The command id travels with the action, so the event filter can tell which button it is
        // looking at.
        a->setData(static_cast<uint>(b.id));
        a->setToolTip(tip);
        a->setText(tip.isEmpty() ? QString::number(b.id) : tip);
        QImage icon;
        // The picture must fit wholly inside the strip. With 16-pixel icons and a strip 48 wide,
        // image 2 fits (3 * 16 = 48), while image 3 would need 64 and is looked up as an icon
        // resource under the command id instead. If that fails too, the button has no icon.
        if (!strip.isNull() && (image + 1) * iconSize.width() <= strip.width())
            icon = strip.copy(image * iconSize.width(), 0, iconSize.width(), std::min(iconSize.height(), strip.height()));
        else if (const ImageResource* img = AfxFindImage(kImageIcon, b.id))
            icon = QImage::fromData(img->data, static_cast<int>(img->size));
        ++image;
        if (!icon.isNull()) {
            QPixmap pm = QPixmap::fromImage(icon);
            // The mask makes the pixels of exactly this grey transparent, wherever they lie in the
            // picture.
            pm.setMask(pm.createMaskFromColor(QColor(192, 192, 192)));
            a->setIcon(QIcon(pm));
        }
        if (b.style & TBBS_CHECKBOX)
            a->setCheckable(true);
        const UINT id = b.id;
        // Uses triggered rather than toggled, so only a user's action sends the command and not a
        // check set by an update.
        QObject::connect(a, &QAction::triggered, a, [h, id]() {
            if (auto* bar = DYNAMIC_DOWNCAST(CToolBar, CWnd::FromHandle(h)))
                bar->OnButton(id);
        });
        // With the fly-by style, pointing at a button shows its command's description in the
        // frame's message line.
        QObject::connect(a, &QAction::hovered, a, [h, id]() {
            auto* bar = DYNAMIC_DOWNCAST(CToolBar, CWnd::FromHandle(h));
            if (bar && bar->GetDockingFrame() && (bar->GetBarStyle() & CBRS_FLYBY))
                bar->GetDockingFrame()->SetMessageText(id);
        });
        tb->addAction(a);
        b.action = a;
        // The toolbar creates the button widget while adding the action, so the widget can be
        // asked for only after addAction.
        if (auto* btn = qobject_cast<QToolButton*>(tb->widgetForAction(a))) {
            btn->installEventFilter(filter);
            // The arrow needs both the button's drop-down style and the control's extended style;
            // with one of them missing the button is a plain one. The empty menu is there to give
            // Qt a menu section to draw.
            if ((b.style & TBBS_DROPDOWN) && (m_dwCtrlExStyle & TBSTYLE_EX_DRAWDDARROWS)) {
                btn->setMenu(new QMenu(btn));
                btn->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    }
}

// Sent in the form of a control's click: id and BN_CLICKED in the first parameter, the toolbar's
// handle in the second.
void CToolBar::OnButton(UINT id)
{
    if (CWnd* target = GetCommandTarget())
        target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

// Tells the command target that an arrow was pressed. iItem holds the command id, not the index,
// and the rectangle lets the handler place its menu under the button. An index of -1, from a
// lookup that failed, sends nothing.
void CToolBar::SendDropDown(int nIndex)
{
    CWnd* target = GetCommandTarget();
    if (!target || nIndex < 0)
        return;
    NMTOOLBAR nm{};
    nm.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), TBN_DROPDOWN};
    nm.iItem = static_cast<int>(GetItemID(nIndex));
    CRect r;
    GetItemRect(nIndex, &r);
    nm.rcButton = r;
    target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// Separators are passed over even if their id matches, so looking up 0 does not find one. Returns
// -1 when there is no such button.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind && !(m_buttons[i].style & TBBS_SEPARATOR))
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return 0;
    return m_buttons[static_cast<size_t>(nIndex)].id;
}

QAction* CToolBar::GetAction(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return nullptr;
    return m_buttons[static_cast<size_t>(nIndex)].action;
}

// The rectangle is relative to the toolbar, as Qt gives a child's geometry in its parent's
// coordinates. A bad index, or a button without an action or widget, leaves it empty.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = CRect();
    QToolBar* tb = GetQToolBar();
    QAction* a = GetAction(nIndex);
    if (!tb || !a)
        return;
    if (QWidget* w = tb->widgetForAction(a))
        *lpRect = FromQRect(w->geometry());
}

// The checked and disabled bits are read from the action, because command updates and CToolBarCtrl
// change the action and not the stored style. The remaining bits come from the entry.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return 0;
    const Button& b = m_buttons[static_cast<size_t>(nIndex)];
    UINT s = b.style & ~(TBBS_CHECKED | TBBS_DISABLED);
    if (b.action && b.action->isChecked())
        s |= TBBS_CHECKED;
    if (b.action && !b.action->isEnabled())
        s |= TBBS_DISABLED;
    return s;
}

// A change of kind, such as push button to drop-down, needs a different widget and rebuilds the
// whole bar; a mere change of checked or disabled state is applied to the action.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return;
    Button& b = m_buttons[static_cast<size_t>(nIndex)];
    const UINT kinds = TBBS_SEPARATOR | TBBS_CHECKBOX | TBBS_GROUP | TBBS_DROPDOWN;
    const bool rebuild = (b.style & kinds) != (nStyle & kinds);
    b.style = nStyle;
    if (rebuild)
        RebuildButtons();
    // The reference b survives the rebuild, which changes the entries in place without resizing
    // the list, so this already is the new action.
    if (b.action) {
        b.action->setEnabled(!(nStyle & TBBS_DISABLED));
        if (nStyle & TBBS_CHECKBOX || nStyle & TBBS_CHECKED) {
            b.action->setCheckable(true);
            b.action->setChecked((nStyle & TBBS_CHECKED) != 0);
        }
    }
}

// Runs the update handlers for the visible buttons. Separators and hidden buttons are skipped but
// still count in the index and its maximum.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if ((b.style & TBBS_SEPARATOR) || !b.action || !b.action->isVisible())
            continue;
        state.action = b.action;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = b.id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// An unknown id becomes index -1, for which GetAction returns null; the callers turn that into
// FALSE.
QAction* CToolBarCtrl::ActionOf(UINT nID) const { return m_pBar->GetAction(m_pBar->CommandToIndex(nID)); }

BOOL CToolBarCtrl::HideButton(UINT nID, BOOL bHide)
{
    QAction* a = ActionOf(nID);
    if (!a)
        return FALSE;
    a->setVisible(!bHide);
    return TRUE;
}

// FALSE for an unknown id as well, so it does not prove that the button exists.
BOOL CToolBarCtrl::IsButtonHidden(UINT nID) const
{
    QAction* a = ActionOf(nID);
    return a && !a->isVisible();
}

BOOL CToolBarCtrl::EnableButton(UINT nID, BOOL bEnable)
{
    QAction* a = ActionOf(nID);
    if (!a)
        return FALSE;
    a->setEnabled(bEnable != FALSE);
    return TRUE;
}

BOOL CToolBarCtrl::IsButtonEnabled(UINT nID) const
{
    QAction* a = ActionOf(nID);
    return a && a->isEnabled();
}

BOOL CToolBarCtrl::CheckButton(UINT nID, BOOL bCheck)
{
    QAction* a = ActionOf(nID);
    if (!a)
        return FALSE;
    a->setCheckable(true);
    a->setChecked(bCheck != FALSE);
    return TRUE;
}

BOOL CToolBarCtrl::IsButtonChecked(UINT nID) const
{
    QAction* a = ActionOf(nID);
    return a && a->isChecked();
}

BOOL CToolBarCtrl::GetRect(UINT nID, LPRECT lpRect) const
{
    const int i = m_pBar->CommandToIndex(nID);
    if (i < 0)
        return FALSE;
    m_pBar->GetItemRect(i, lpRect);
    return TRUE;
}

int CToolBarCtrl::GetButtonCount() const { return m_pBar->GetCount(); }

// Returns the previous style. Only a switch of the drop-down arrow bit changes how buttons are
// built, so other bits are stored without a rebuild.
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle)
{
    const DWORD old = m_pBar->m_dwCtrlExStyle;
    m_pBar->m_dwCtrlExStyle = dwExStyle;
    if ((old ^ dwExStyle) & TBSTYLE_EX_DRAWDDARROWS)
        m_pBar->RebuildButtons();
    return old;
}

DWORD CToolBarCtrl::GetExtendedStyle() const { return m_pBar->m_dwCtrlExStyle; }

// ---------------------------------------------------------------- status bar

namespace {
// Carries the result of an update handler to one status bar pane, chosen by m_nIndex. The changes
// go through the bar's own setters, which skip a value that is already set.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        const UINT s = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // The bit is merged into the present style so that borders and stretching are kept. A
        // disabled pane keeps its text but shows blank, which is how a key indicator goes out.
        bar->SetPaneStyle(static_cast<int>(m_nIndex), bOn ? (s & ~SBPS_DISABLED) : (s | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        const UINT s = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex), nCheck ? (s | SBPS_POPOUT) : (s & ~SBPS_POPOUT));
    }
    void SetText(const char16_t* text) override
    {
        CCmdUI::SetText(text);
        bar->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};
// Pixels added to the text width of a fixed pane: text 30 wide makes a label 38 wide.
constexpr int kPanePadding = 8;

// Tells the bar when its layout moved or sized a pane.
class PaneWatcher : public QObject {
public:
    explicit PaneWatcher(HWND bar, QObject* parent) : QObject(parent), m_bar(bar) {}
    // Called without a test for empty, so it must be set before the watcher is installed on a
    // label.
    std::function<void(CStatusBar*)> notify;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            if (auto* bar = DYNAMIC_DOWNCAST(CStatusBar, CWnd::FromHandle(m_bar)))
                notify(bar);
        // The watcher only observes; the label still receives the event.
        return false;
    }

private:
    HWND m_bar;
};
} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

QWidget* CStatusBar::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    auto* sb = new QfWidgetT<QStatusBar>(parent);
    sb->setSizeGripEnabled(true);
    return sb;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    m_dwBarStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
    return CreateBar(pParentWnd, nullptr, dwStyle, nID);
}

QLabel* CStatusBar::GetPaneLabel(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return nullptr;
    return m_panes[static_cast<size_t>(nIndex)].label;
}

// Replaces all panes. Ids other than ID_SEPARATOR load their text and take its width; a separator
// in first place becomes the borderless message pane that takes up the spare room. For a separator
// and two indicators, pane 0 stretches and the other two sit at the right at fixed widths.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* sb = qobject_cast<QStatusBar*>(m_pWidget);
    if (!sb)
        return FALSE;
    for (Pane& p : m_panes) {
        // Removing a widget from a QStatusBar hides it but does not free it, so the label is
        // deleted separately.
        sb->removeWidget(p.label);
        delete p.label;
    }
    m_panes.clear();
    // One watcher serves every set of panes; it belongs to the Qt status bar and goes with it.
    if (!m_pPaneWatcher) {
        auto* w = new PaneWatcher(m_hWnd, sb);
        w->notify = [](CStatusBar* bar) { bar->OnPaneLayoutChanged(); };
        m_pPaneWatcher = w;
    }
    QObject* watcher = m_pPaneWatcher;
    for (int i = 0; i < nIDCount; ++i) {
        Pane p{lpIDArray[i], SBPS_NORMAL, 0, CString(), new QLabel(sb)};
        p.label->installEventFilter(watcher);
        if (p.id != ID_SEPARATOR) {
            p.text.LoadString(p.id);
            p.cx = QFontMetrics(p.label->font()).horizontalAdvance(ToQString(p.text));
        } else if (i == 0)
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
        if (p.style & SBPS_STRETCH)
            sb->addWidget(p.label, 1);
        else
            sb->addPermanentWidget(p.label);
        // The pane has to be in the list first, since ApplyPane reads it from there by index.
        m_panes.push_back(p);
        ApplyPane(i);
    }
    return TRUE;
}

// Brings the label in line with the stored pane. The index is not checked here; callers pass a
// valid one.
void CStatusBar::ApplyPane(int nIndex)
{
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    if (!p.label)
        return;
    p.label->setText((p.style & SBPS_DISABLED) ? QString() : ToQString(p.text));
    p.label->setFrameStyle((p.style & SBPS_NOBORDERS) ? QFrame::NoFrame : (QFrame::Panel | QFrame::Sunken));
    if (p.style & SBPS_STRETCH) {
        // A fixed width sets both the minimum and the maximum, so both limits are lifted when a
        // pane starts to stretch.
        p.label->setMinimumWidth(0);
        p.label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else
        p.label->setFixedWidth(p.cx + kPanePadding);
}

// Unchanged text returns early, which saves a repaint on idle updates. Text given to a disabled
// pane is stored and appears once the pane is enabled.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return FALSE;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    const CString t(lpszNewText);
    if (t == p.text)
        return TRUE;
    p.text = t;
    ApplyPane(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return CString();
    return m_panes[static_cast<size_t>(nIndex)].text;
}

// A new id does not load that id's string: the pane's text stays until SetPaneText changes it. A
// negative width counts as 0, also in the comparison, so repeating a call with -5 is seen as no
// change.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    // Every idle sets the panes' styles: an unchanged pane is not laid out and repainted again.
    if (p.id == nID && p.style == nStyle && p.cx == std::max(cxWidth, 0))
        return;
    auto* sb = qobject_cast<QStatusBar*>(m_pWidget);
    // The exclusive-or leaves the stretch bit set only if it differs between old and new style. A
    // label then has to move between the status bar's normal and permanent sections.
    const bool restretch = sb && ((p.style ^ nStyle) & SBPS_STRETCH);
    p.id = nID;
    p.style = nStyle;
    p.cx = std::max(cxWidth, 0);
    if (restretch) {
        // Panes keep their order: re-add them all.
        for (Pane& q : m_panes)
            sb->removeWidget(q.label);
        for (Pane& q : m_panes) {
            if (q.style & SBPS_STRETCH)
                sb->addWidget(q.label, 1);
            else
                sb->addPermanentWidget(q.label);
            // removeWidget hid the label, and adding it back does not show it.
            q.label->show();
        }
    }
    ApplyPane(nIndex);
}

// A bad index yields zeros in all three outputs, which looks the same as an empty pane with id 0.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.cx;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return 0;
    return m_panes[static_cast<size_t>(nIndex)].style;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    SetPaneInfo(nIndex, p.id, nStyle, p.cx);
}

// Unlike the toolbar's lookup this one also finds separators: ID_SEPARATOR gives the first such
// pane, normally the message pane.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return 0;
    return m_panes[static_cast<size_t>(nIndex)].id;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    QLabel* l = GetPaneLabel(nIndex);
    *lpRect = l ? FromQRect(l->geometry()) : CRect();
}

// Separator panes have no command and are skipped, so the message pane keeps its text. FALSE is
// passed on so that a pane whose id has no handler is not disabled.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == ID_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[i].id;
        state.DoUpdate(pTarget, FALSE);
    }
}

// Setting or reading the window text works on pane 0, so code that treats the bar as a plain
// window reaches the message line. With no panes yet the base class answers.
LRESULT CStatusBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The bar's text is its message pane.
    if ((message == WM_SETTEXT || message == WM_GETTEXT || message == WM_GETTEXTLENGTH) && !m_panes.empty()) {
        if (message == WM_SETTEXT) {
            SetPaneText(0, reinterpret_cast<const char16_t*>(lParam));
            return TRUE;
        }
        const CString t = GetPaneText(0);
        if (message == WM_GETTEXTLENGTH)
            return t.GetLength();
        return CopyTextOut(t, reinterpret_cast<char16_t*>(lParam), static_cast<int>(wParam));
    }
    return CControlBar::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- docking bars

namespace {
// The inner widget of a docking bar. Its size hint is how the bar's default size reaches Qt's dock
// layout.
class DockClient : public QfWidget {
public:
    using QfWidget::QfWidget;
    QSize hint{200, 100};
    QSize sizeHint() const override { return hint; }
};
} // namespace

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

CSizingControlBar::CSizingControlBar() { m_bQtPaints = FALSE; }
CSizingControlBar::~CSizingControlBar() = default;

// Builds two nested widgets: the dock with caption and close button outside, the client area for
// the bar's contents inside. The dock can only be closed until EnableDocking allows more.
QWidget* CSizingControlBar::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    auto* dock = new QfWidgetT<QDockWidget>(parent);
    dock->setObjectName(QStringLiteral("bar%1").arg(reinterpret_cast<uintptr_t>(this)));
    if (cs.lpszName)
        dock->setWindowTitle(ToQString(cs.lpszName));
    auto* client = new DockClient(dock);
    // Reads the default size, which Create must therefore have stored before the window is made.
    client->hint = QSize(m_szDefault.cx, m_szDefault.cy);
    client->setMinimumSize(16, 16);
    dock->setWidget(client);
    dock->setFeatures(QDockWidget::DockWidgetClosable);
    BindWidget(dock, client, TRUE);
    return dock;
}

QDockWidget* CSizingControlBar::GetDockWidget() const { return qobject_cast<QDockWidget*>(m_pWidget); }

// Estimates the width the caption needs: title, two buttons and a margin. With small icons of 16 a
// button takes 24, so a title 100 wide needs 100 + 48 + 16 = 164.
int CSizingControlBar::GetCaptionWidth() const
{
    QDockWidget* dock = GetDockWidget();
    if (!dock)
        return 0;
    const int button = dock->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, dock) + 8;
    return dock->fontMetrics().horizontalAdvance(dock->windowTitle()) + 2 * button + 16;
}

// The bar is never narrower than its caption: a default width of 120 with a caption of 164 gives
// 164.
CSize CSizingControlBar::CalcFixedLayout(BOOL, BOOL)
{
    return CSize(std::max<int>(m_szDefault.cx, GetCaptionWidth()), m_szDefault.cy);
}

namespace {
// One guard is shared by all docking bars of the program; null means closing is not restricted.
BOOL (*g_closeGuard)() = nullptr;
} // namespace

void CSizingControlBar::SetCloseGuard(BOOL (*guard)()) { g_closeGuard = guard; }

// A guard that returns nonzero refuses the close and the bar stays as it is.
void CSizingControlBar::OnClose()
{
    if (g_closeGuard && g_closeGuard())
        return;
    CControlBar::OnClose();
}

// The size is stored before CreateBar because making the widget already uses it.
BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL, UINT nID, DWORD dwStyle)
{
    m_szDefault = sizeDefault;
    m_dwBarStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    return CreateBar(pParentWnd, lpszWindowName, dwStyle, nID);
}

BOOL CSizingControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return Create(lpszWindowName, pParentWnd, m_szDefault, TRUE, nID, dwStyle);
}

// ---------------------------------------------------------------- tabbed docking bar

IMPLEMENT_DYNAMIC(CCJTabCtrlBar, CSizingControlBar)

CCJTabCtrlBar::CCJTabCtrlBar() = default;
CCJTabCtrlBar::~CCJTabCtrlBar() = default;

// The base class goes first, since the tab bar is a child of the client widget made there. The
// tabs take no focus, so clicking one leaves it free for the view.
QWidget* CCJTabCtrlBar::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    QWidget* dock = CSizingControlBar::CreateWidget(cs, parent);
    m_pTabBar = new QTabBar(GetClientWidget());
    m_pTabBar->setShape(QTabBar::RoundedSouth);
    m_pTabBar->setDrawBase(true);
    m_pTabBar->setExpanding(false);
    m_pTabBar->setUsesScrollButtons(true);
    m_pTabBar->setFocusPolicy(Qt::NoFocus);
    return dock;
}

// Only stores the values; AddView reads them for each new tab, so call this before adding views.
void CCJTabCtrlBar::SetTabImages(UINT nIDBitmap, int cx, COLORREF crMask)
{
    m_nTabImages = nIDBitmap;
    m_cxTabImage = cx;
    m_crTabMask = crMask;
}

// Creates a view of the given class and a tab for it. Returns null, with no tab added, if there is
// no tab bar or class, the object is not a view, or its window cannot be created.
CView* CCJTabCtrlBar::AddView(LPCTSTR lpszLabel, const CRuntimeClass* pViewClass, CCreateContext* pContext, int nImage)
{
    if (!m_pTabBar || !pViewClass)
        return nullptr;
    if (m_views.empty()) {
        // Only the user's choice is told; SetActiveView blocks the signal.
        const HWND h = m_hWnd;
        QObject::connect(m_pTabBar, &QTabBar::currentChanged, m_pTabBar, [h](int index) {
            if (auto* bar = DYNAMIC_DOWNCAST(CCJTabCtrlBar, CWnd::FromHandle(h)))
                bar->OnTabSelChange(index);
        });
    }
    CObject* obj = pViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(obj);
    if (!view) {
        delete obj;
        return nullptr;
    }
    CCreateContext context;
    if (pContext)
        context = *pContext;
    // Pane ids follow the view's position: the first view gets AFX_IDW_PANE_FIRST, the third that
    // plus 2.
    const UINT id = AFX_IDW_PANE_FIRST + static_cast<UINT>(m_views.size());
    // Every view but the first starts hidden and disabled.
    const DWORD style = WS_CHILD | (m_views.empty() ? WS_VISIBLE : WS_DISABLED);
    if (!view->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), this, id, &context))
        return nullptr; // the view deleted itself
    // The view and its tab are both appended, so the same index serves for m_views and the tab
    // bar.
    m_views.push_back(view);
    QIcon icon;
    if (nImage >= 0 && m_nTabImages) {
        if (const ImageResource* img = AfxFindImage(kImageBitmap, m_nTabImages)) {
            const QImage strip = QImage::fromData(img->data, static_cast<int>(img->size));
            // The picture is used only if it lies wholly in the strip: image 2 at 16 pixels wide
            // needs a strip of at least 48. Otherwise the tab has just its label.
            if ((nImage + 1) * m_cxTabImage <= strip.width()) {
                QPixmap pm = QPixmap::fromImage(strip.copy(nImage * m_cxTabImage, 0, m_cxTabImage, strip.height()));
                pm.setMask(pm.createMaskFromColor(QColor(GetRValue(m_crTabMask), GetGValue(m_crTabMask),
                                                         GetBValue(m_crTabMask))));
                icon = QIcon(pm);
            }
        }
    }
    {
        // A QTabBar selects the first tab it gets and signals that; blocked, it is not taken for a
        // choice by the user.
        const QSignalBlocker block(m_pTabBar);
        m_pTabBar->addTab(icon, ToQString(lpszLabel));
    }
    // Docked at its default width the bar shows every tab's title.
    if (auto* client = dynamic_cast<DockClient*>(GetClientWidget());
        client && client->hint.width() < m_pTabBar->sizeHint().width()) {
        client->hint.setWidth(m_pTabBar->sizeHint().width());
        client->updateGeometry();
    }
    // The first view becomes the active one. Its tab is already current, so setting the index
    // emits no signal.
    if (m_nActive < 0) {
        m_nActive = 0;
        m_pTabBar->setCurrentIndex(0);
    }
    LayoutViews();
    return view;
}

// A view whose window is gone counts as missing, like an index out of range.
CView* CCJTabCtrlBar::GetView(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_views.size()))
        return nullptr;
    CView* v = m_views[static_cast<size_t>(nIndex)];
    return IsWindow(v->GetSafeHwnd()) ? v : nullptr;
}

CString CCJTabCtrlBar::GetTabLabel(int nIndex) const
{
    return m_pTabBar && nIndex >= 0 && nIndex < m_pTabBar->count() ? FromQString(m_pTabBar->tabText(nIndex))
                                                                   : CString();
}

// Qt gives the rectangle relative to the tab bar; adding the tab bar's position makes it relative
// to the client area.
CRect CCJTabCtrlBar::GetTabRect(int nIndex) const
{
    if (!m_pTabBar || nIndex < 0 || nIndex >= m_pTabBar->count())
        return CRect();
    return FromQRect(m_pTabBar->tabRect(nIndex).translated(m_pTabBar->pos()));
}

// Switches views and gives the new one the focus, without notifying the command target;
// OnTabSelChange adds that for the user's clicks. An index without a live view changes nothing.
void CCJTabCtrlBar::SetActiveView(int nIndex)
{
    if (!GetView(nIndex))
        return;
    if (m_pTabBar && m_pTabBar->currentIndex() != nIndex) {
        const QSignalBlocker block(m_pTabBar);
        m_pTabBar->setCurrentIndex(nIndex);
    }
    CView* old = GetView(m_nActive);
    m_nActive = nIndex;
    CView* view = GetView(nIndex);
    // Choosing the active view again must not hide it; it is only laid out, shown and focused
    // anew.
    if (old && old != view) {
        old->ShowWindow(SW_HIDE);
        old->EnableWindow(FALSE);
    }
    // Enabled first, because a disabled window cannot take the focus. The layout comes before
    // showing, as LayoutViews sizes just the active view and this one may still have the size of
    // an earlier layout.
    view->EnableWindow(TRUE);
    LayoutViews();
    view->ShowWindow(SW_SHOW);
    view->SetFocus();
}

void CCJTabCtrlBar::OnTabSelChange(int nIndex)
{
    // The handle is copied because the notification handler may destroy the bar; after the call
    // only the copy is used to find out whether the window still exists.
    const HWND h = m_hWnd;
    SetActiveView(nIndex);
    if (CWnd* target = GetCommandTarget()) {
        NMHDR hdr{h, static_cast<UINT_PTR>(GetDlgCtrlID()), TCN_SELCHANGE};
        // Sent after the switch, so the handler already finds the new view active.
        target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
    }
    if (IsWindow(h))
        Invalidate(TRUE);
}

void CCJTabCtrlBar::OnSize(UINT nType, int cx, int cy)
{
    CSizingControlBar::OnSize(nType, cx, cy);
    LayoutViews();
}

// Puts the tabs along the bottom and gives the active view the rest. A client area of 300 by 200
// with tabs 24 high puts the tab bar at y 176 and makes the view 300 by 176. If the area is lower
// than the tabs, the view gets height 0.
void CCJTabCtrlBar::LayoutViews()
{
    // A size message may come before the tab bar has been made.
    if (!m_pTabBar)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int tabHeight = m_pTabBar->sizeHint().height();
    m_pTabBar->setGeometry(0, std::max(0, rc.Height() - tabHeight), rc.Width(), tabHeight);
    m_pTabBar->show();
    if (CView* v = GetActiveView())
        v->MoveWindow(0, 0, rc.Width(), std::max(0, rc.Height() - tabHeight));
}
