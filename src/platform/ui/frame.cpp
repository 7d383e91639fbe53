/*
 * Implements the frame windows on Qt: a main frame over QMainWindow, an MDI frame over QMdiArea,
 * and MDI children over QMdiSubWindow. One resource id supplies a frame's accelerators and, for a
 * main frame, its title, menu and icon; creating the window then creates the client view. Commands
 * go from the active child and view to the frame and last to the application. Idle passes refresh
 * the menu bar and the visible bars. Frames delete themselves once their window is gone, so Qt
 * callbacks hold window handles or widgets and look the frame up when they run.
 */
#include "platform/ui/frame.h"

#include "platform/ui/app.h"
#include "platform/ui/bars.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"
#include "platform/ui/view.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <limits>
#include <utility>

namespace {
// Tests the bits in a fixed order, so a style that allows several sides gives the first of top,
// bottom, left, right: left and right together give left. No side bit at all gives the top.
Qt::DockWidgetArea AreaOfStyle(DWORD style)
{
    if (style & CBRS_ALIGN_TOP)
        return Qt::TopDockWidgetArea;
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomDockWidgetArea;
    if (style & CBRS_ALIGN_LEFT)
        return Qt::LeftDockWidgetArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightDockWidgetArea;
    return Qt::TopDockWidgetArea;
}

// A known dock bar id decides alone, even against the bar's own style; only another id falls back
// to the sides in barDockStyle.
Qt::DockWidgetArea AreaOfDockBar(UINT id, DWORD barDockStyle)
{
    switch (id) {
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    default: break;
    }
    // The first side the bar allows, in the order the original tries them.
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        if (barDockStyle & side)
            return AreaOfStyle(side);
    return Qt::TopDockWidgetArea;
}

Qt::ToolBarArea ToolBarArea(Qt::DockWidgetArea a)
{
    switch (a) {
    case Qt::BottomDockWidgetArea: return Qt::BottomToolBarArea;
    case Qt::LeftDockWidgetArea: return Qt::LeftToolBarArea;
    case Qt::RightDockWidgetArea: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}

// WM_CHAR belongs here because accelerators without FVIRTKEY are matched against characters, not
// key codes.
bool IsKeyMessage(UINT m)
{
    return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR;
}

bool IsGrayed(const CMenu* menu, int index)
{
    return (menu->GetMenuState(static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
}

// What a menu bar shows of a menu: each top-level caption (marked when grayed) with its popup.
std::vector<std::pair<CString, HMENU>> MenuBarShape(const CMenu* menu)
{
    // DrawMenuBar compares this snapshot with the one taken at the last rebuild. The \x1 added to
    // a grayed caption makes graying alone count as a change. A null menu gives an empty shape,
    // and an entry without a popup has a null handle.
    std::vector<std::pair<CString, HMENU>> shape;
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        const CMenu* sub = menu->GetSubMenu(i);
        shape.emplace_back(menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) + (IsGrayed(menu, i) ? u"\x1" : u""),
                           sub ? sub->m_hMenu : nullptr);
    }
    return shape;
}
} // namespace

// ---------------------------------------------------------------- CFrameWnd

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() { m_bQtPaints = TRUE; }

CFrameWnd::~CFrameWnd()
{
    // LoadFrame detached this handle from its CMenu, so the frame owns it; the local CMenu takes
    // it over and releases it at the end of the block.
    if (m_hMenuDefault) {
        CMenu owner;
        owner.Attach(m_hMenuDefault);
    }
}

QWidget* CFrameWnd::CreateWidget(CREATESTRUCT&, QWidget* parent)
{
    auto* w = new QfWidgetT<QMainWindow>(parent);
    // Closing must not delete the widget behind the frame's back: OnClose may refuse, and
    // otherwise it ends the window through DestroyWindow or the document.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pMain = w;
    // Only a top-level frame needs a size to start from.
    if (!parent)
        w->resize(800, 600);
    return w;
}

QMainWindow* CFrameWnd::GetMainWindow() const { return m_pMain; }
QWidget* CFrameWnd::GetChildContainer() const { return m_pMain; }
// QMainWindow::menuBar() makes an empty bar when there is none yet, so this getter can create one.
QMenuBar* CFrameWnd::GetQMenuBar() const { return m_pMain ? m_pMain->menuBar() : nullptr; }

// Copies the table into the frame. When the id has none, the accelerators loaded before stay in
// force.
BOOL CFrameWnd::LoadAccelTable(UINT nIDResource)
{
    const std::vector<ACCEL>* a = AfxFindAccelerators(nIDResource);
    if (!a)
        return FALSE;
    m_accel = *a;
    return TRUE;
}

// Title, menu and accelerators are loaded before Create, because the view is made inside it and
// can already ask the frame for them. The menu bar, icon and title text need the widget and come
// after. A missing menu or accelerator table is no failure; only Create can make this return
// FALSE.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    const CString title = AfxFirstLineOfString(nIDResource);
    m_strTitle = title;
    CMenu menu;
    // Detaching keeps the menu alive after the local CMenu goes out of scope.
    if (menu.LoadMenu(nIDResource))
        m_hMenuDefault = menu.Detach();
    LoadAccelTable(nIDResource);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;
    if (const ImageResource* icon = AfxFindImage(kImageIcon, nIDResource); icon && m_pWidget) {
        const QIcon qicon(QPixmap::fromImage(QImage::fromData(icon->data, static_cast<int>(icon->size))));
        m_pWidget->setWindowIcon(qicon);
        // A frame without a parent also gives its icon to the whole application, for windows that
        // set none.
        if (!pParentWnd)
            QApplication::setWindowIcon(qicon);
    }
    // A child frame gets no menu bar of its own.
    if (m_hMenuDefault && !(GetStyle() & WS_CHILD))
        SetMenu(CMenu::FromHandle(m_hMenuDefault));
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR, DWORD dwExStyle, CCreateContext* pContext)
{
    m_strTitle = lpszWindowName;
    // A frame with a parent that is not a child window is owned by it.
    const bool byDefault = rect.left == CW_USEDEFAULT;
    // With rectDefault, left is CW_USEDEFAULT (the smallest int) and right is 0, so right - left
    // would overflow; width and height are therefore passed on as CW_USEDEFAULT too. pContext
    // travels as the creation parameter and comes back in OnCreate.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    byDefault ? CW_USEDEFAULT : rect.right - rect.left, byDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
}

// Returning -1 makes the window's creation fail, so a frame whose view cannot be made is not
// created either.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (!OnCreateClient(lpcs, static_cast<CCreateContext*>(lpcs ? lpcs->lpCreateParams : nullptr)))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A missing context or view class is no error: the frame is then created without a view.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    auto* view = DYNAMIC_DOWNCAST(CWnd, obj);
    // The class made something that is not a window, or nothing. It has no window to clean up
    // after it, so it is deleted here; deleting nullptr does nothing.
    if (!view) {
        delete obj;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr; // the view deleted itself
    SetCentralView(view);
    return view;
}

// QMainWindow takes ownership of its central widget, and a later call replaces the one set before.
void CFrameWnd::SetCentralView(CWnd* pView)
{
    if (m_pMain && pView && pView->GetWidget())
        m_pMain->setCentralWidget(pView->GetWidget());
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

// The new view is stored before anyone is told, so a handler that calls GetActiveView already gets
// it. The old view hears of the change first, then the new one, and both receive the pair. Setting
// the view that is already active sends nothing.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    m_pViewActive = pViewNew;
    if (bNotify && old && IsWindow(old->m_hWnd))
        old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

// With bMakeVisible the views get WM_INITIALUPDATE before the frame is shown, so they appear with
// their content. Without it only the active view and the title are set.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* view = GetActiveView();
    if (!view) {
        CWnd* w = GetDlgItem(AFX_IDW_PANE_FIRST);
        if (w && w->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(w);
            // No notification here: the view is told below, after its initial update.
            SetActiveView(view, FALSE);
        }
    }
    if (bMakeVisible) {
        // A handler of WM_INITIALUPDATE may destroy the frame and with it this object, so the
        // handle is kept in a local and checked before any member is used again.
        const HWND h = m_hWnd;
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        if (!IsWindow(h))
            return;
        ActivateFrame(-1);
        if (view && IsWindow(view->m_hWnd))
            view->OnActivateView(TRUE, view, view);
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

// -1 means "as needed": a hidden frame is shown, a minimised one restored. One that is already
// visible keeps -1 and is neither shown again nor raised.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    // With the frame title "Editor" and the document "plan", FWS_PREFIXTITLE gives "plan - Editor"
    // and its absence "Editor - plan". Without FWS_ADDTOTITLE or a document name the title is just
    // "Editor".
    CString title = m_strTitle;
    if ((GetStyle() & FWS_ADDTOTITLE) && lpszDocName && *lpszDocName) {
        if (GetStyle() & FWS_PREFIXTITLE)
            title = CString(lpszDocName) + u" - " + m_strTitle;
        else
            title = m_strTitle.IsEmpty() ? CString(lpszDocName) : m_strTitle + u" - " + lpszDocName;
    }
    if (m_pWidget)
        m_pWidget->setWindowTitle(ToQString(title));
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // GetTitle is called inside the call expression so that a string returned by value lives until
    // the call is over; a pointer stored first could dangle.
    UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

// ---- bars

// Where bars may dock is each bar's own setting (CControlBar::EnableDocking).
void CFrameWnd::EnableDocking(DWORD)
{
    // Nested docks are what lets FitBarRow stack several rows in one dock area; without the option
    // an area holds a single row.
    if (m_pMain)
        m_pMain->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
}

void CFrameWnd::AddBarWidget(CControlBar* pBar)
{
    if (!m_pMain || !pBar || !pBar->GetWidget())
        return;
    // Adding a bar twice lists it once but places its widget again. GetControlBar, GetStatusBar
    // and the idle update find bars through this list.
    if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end())
        m_bars.push_back(pBar);
    QWidget* w = pBar->GetWidget();
    const Qt::DockWidgetArea area = AreaOfStyle(pBar->GetBarStyle());
    // The kind of widget decides where it goes. One that is none of the three stays in the list
    // but is not placed.
    if (auto* sb = qobject_cast<QStatusBar*>(w))
        m_pMain->setStatusBar(sb);
    else if (auto* tb = qobject_cast<QToolBar*>(w))
        m_pMain->addToolBar(ToolBarArea(area), tb);
    else if (auto* dw = qobject_cast<QDockWidget*>(w))
        m_pMain->addDockWidget(area, dw);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (!m_pMain || !pBar || !pBar->GetWidget())
        return;
    // The sides the bar may dock on come first; a bar that names none falls back to the side in
    // its present style.
    const Qt::DockWidgetArea area = AreaOfDockBar(nDockBarID, pBar->GetDockingStyle() ? pBar->GetDockingStyle()
                                                                                    : pBar->GetBarStyle());
    QWidget* w = pBar->GetWidget();
    if (auto* tb = qobject_cast<QToolBar*>(w))
        m_pMain->addToolBar(ToolBarArea(area), tb);
    else if (auto* dw = qobject_cast<QDockWidget*>(w)) {
        dw->setFloating(false);
        m_pMain->addDockWidget(area, dw);
    }
    // The style is rewritten to name the one side where the bar now is; its other bits are kept.
    DWORD style = pBar->GetBarStyle() & ~CBRS_ALIGN_ANY;
    switch (area) {
    case Qt::BottomDockWidgetArea: style |= CBRS_ALIGN_BOTTOM; break;
    case Qt::LeftDockWidgetArea: style |= CBRS_ALIGN_LEFT; break;
    case Qt::RightDockWidgetArea: style |= CBRS_ALIGN_RIGHT; break;
    default: style |= CBRS_ALIGN_TOP; break;
    }
    pBar->SetBarStyle(style);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD)
{
    if (!pBar)
        return;
    // Only dock widgets float here; a bar made as a QToolBar is left where it is.
    if (auto* dw = qobject_cast<QDockWidget*>(pBar->GetWidget())) {
        dw->setFloating(true);
        dw->move(point.x, point.y);
    }
}

void CFrameWnd::DockControlBarBeside(CControlBar* pBar, CControlBar* pNeighbour)
{
    if (!m_pMain || !pBar || !pNeighbour)
        return;
    // Both bars must be dock widgets: splitDockWidget takes nothing else, and a status bar or
    // toolbar ends the call without a change.
    auto* bar = qobject_cast<QDockWidget*>(pBar->GetWidget());
    auto* neighbour = qobject_cast<QDockWidget*>(pNeighbour->GetWidget());
    if (!bar || !neighbour)
        return;
    const Qt::DockWidgetArea area = m_pMain->dockWidgetArea(neighbour);
    bar->setFloating(false);
    m_pMain->addDockWidget(area, bar);
    // Top and bottom areas run sideways, so the bar goes to the right of its neighbour; in the
    // left and right areas it goes below it.
    const bool row = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    m_pMain->splitDockWidget(neighbour, bar, row ? Qt::Horizontal : Qt::Vertical);
    // The bar takes over the neighbour's side, so its style agrees with the area it was put in.
    pBar->SetBarStyle((pBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (pNeighbour->GetBarStyle() & CBRS_ALIGN_ANY));
}

// Fits the frame's row of bars again when the frame's window is resized (at
// once and after it has settled), and once things have settled when a bar of
// the row is shown or hidden (closed, floated, docked again) or let go after
// a drag.
class CBarRowWatcher : public QObject {
public:
    // The parent is the frame's QMainWindow. It owns the watcher, and eventFilter compares against
    // it to tell a resize of the frame from one of a bar.
    CBarRowWatcher(HWND frame, QObject* parent) : QObject(parent), m_hFrame(frame) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        // Resizes of the bars themselves are ignored: fitting resizes them, and reacting to that
        // would start the next fit.
        if (t == QEvent::Resize && o == parent()) {
            // Now, and again once the window has its new size: a fit that
            // widened the window to its least size saw the old width.
            Fit();
            FitLater();
        } else if (t == QEvent::Show || t == QEvent::Hide || t == QEvent::MouseButtonRelease)
            FitLater();
        // The watcher only listens; the event still goes to the widget it was meant for.
        return false;
    }

private:
    void Fit()
    {
        // The lookup gives null once the frame is gone, and then nothing is fitted.
        if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandle(m_hFrame)))
            frame->FitBarRow();
    }
    void FitLater()
    {
        // Any number of events before the timer fires lead to one fit, such as the hide and show
        // of a bar being docked again.
        if (std::exchange(m_bPending, true))
            return;
        // A timer of 0 runs once the events at hand are handled. With the watcher as its context
        // it is dropped when the watcher dies. If a button is still down nothing is fitted; its
        // release asks for a new fit.
        QTimer::singleShot(0, this, [this] {
            m_bPending = false;
            // A bar being dragged has the dock layout in hand until it is let go.
            if (QGuiApplication::mouseButtons() == Qt::NoButton)
                Fit();
        });
    }
    HWND m_hFrame;
    bool m_bPending = false;
};

namespace {
// Docked bars in rows `room` pixels wide, `gap` apart: each bar as wide as it
// asks, in order, a bar that does not fit beside the ones before it starting
// the next row (a bar wider than the room has a row of its own); what a row
// has left goes to the spare bar when the row holds it, else to its last bar.
struct BarRows {
    std::vector<std::vector<size_t>> rows; // indexes of the bars, row by row
    // Indexed like the bars that were passed in, not by row.
    std::vector<int> widths;
};

// Example with asked {100, 200, 150}, spare 0, room 320 and gap 4: the first two take 100 + 4 +
// 200 = 304 and share a row; adding 4 + 150 would make 458, so the third starts a new one. The 16
// left in row one go to bar 0 (116), the 170 left in row two to its last bar (320).
BarRows WrapBars(const std::vector<int>& asked, size_t spare, int room, int gap)
{
    BarRows out;
    out.widths = asked;
    std::vector<int> used;
    for (size_t i = 0; i < asked.size(); ++i) {
        if (out.rows.empty() || used.back() + gap + asked[i] > room) {
            out.rows.emplace_back();
            // Starting at -gap cancels the gap added with the row's first bar, so that only gaps
            // between bars count.
            used.push_back(-gap);
        }
        out.rows.back().push_back(i);
        used.back() += gap + asked[i];
    }
    for (size_t r = 0; r < out.rows.size(); ++r) {
        const std::vector<size_t>& row = out.rows[r];
        const bool hasSpare = std::find(row.begin(), row.end(), spare) != row.end();
        // A bar wider than the room would leave a negative rest; it keeps its width instead of
        // being cut.
        out.widths[hasSpare ? spare : row.back()] += std::max(0, room - used[r]);
    }
    return out;
}

// Whether the docks stand in those rows now: each row's docks side by side
// from left to right, each row below the one before.
bool StandInRows(const std::vector<QDockWidget*>& docks, const BarRows& rows)
{
    // Holds the lowest edge seen so far; a row's top must lie below it. The least int lets the
    // first row pass wherever it starts. No row may be empty, which WrapBars ensures by opening a
    // row only for a bar it then adds.
    int above = std::numeric_limits<int>::min();
    for (const std::vector<size_t>& row : rows.rows) {
        const int top = docks[row.front()]->y();
        if (top <= above)
            return false;
        int left = std::numeric_limits<int>::min();
        for (size_t i : row) {
            const QRect r = docks[i]->geometry();
            // Docks of a row must share the same top and follow each other without overlap.
            // QRect::right() is the last pixel inside, so a dock that starts right after it
            // passes.
            if (r.y() != top || r.x() <= left)
                return false;
            left = r.right();
            above = std::max(above, r.bottom());
        }
    }
    return true;
}
} // namespace

void CFrameWnd::FitControlBarRows(const std::vector<CControlBar*>& bars, CControlBar* pSpare)
{
    // Cleared first, so a call whose pSpare is not in the list leaves the frame with no row to
    // fit.
    m_barRow = BarRow{};
    if (!m_pMain)
        return;
    const auto spare = std::find(bars.begin(), bars.end(), pSpare);
    if (spare == bars.end())
        return;
    m_barRow.bars = bars;
    m_barRow.spare = static_cast<size_t>(spare - bars.begin());
    // One watcher serves the frame for good; later calls only add it to their bars. Installing the
    // same filter again on a widget does not make it run twice.
    if (!m_pBarRowWatcher) {
        m_pBarRowWatcher = new CBarRowWatcher(m_hWnd, m_pMain);
        m_pMain->installEventFilter(m_pBarRowWatcher);
    }
    for (CControlBar* bar : bars)
        if (QWidget* w = bar ? bar->GetWidget() : nullptr)
            w->installEventFilter(m_pBarRowWatcher);
    FitBarRow();
}

void CFrameWnd::FitBarRow()
{
    // The flag stops a fit within a fit: the size changes made below resize the main window, and
    // the watcher answers that by calling this method again.
    if (!m_pMain || m_barRow.bars.empty() || m_bFittingBarRow)
        return;
    std::vector<QDockWidget*> docks;
    std::vector<int> asked;
    // Stays at a value no index reaches when the spare bar is floating, hidden or at a side; each
    // row then gives its rest to its last bar.
    size_t spare = std::numeric_limits<size_t>::max();
    const int room = m_pMain->width();
    int widest = 0;
    for (size_t i = 0; i < m_barRow.bars.size(); ++i) {
        CControlBar* bar = m_barRow.bars[i];
        auto* dock = qobject_cast<QDockWidget*>(bar->GetWidget());
        // A bar the user floated or closed stays where the user put it.
        if (!dock || !dock->widget() || dock->isHidden() || dock->isFloating())
            continue;
        const Qt::DockWidgetArea area = m_pMain->dockWidgetArea(dock);
        if (area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea)
            continue;
        // Bars that are skipped shift the numbering, so the spare is noted by its place among the
        // docks. If bar 0 is hidden and bar 1 is the spare, it becomes dock 0.
        if (i == m_barRow.spare)
            spare = docks.size();
        // The size the bar asks for in one horizontal line, not stretched to the frame.
        CSize size = bar->CalcFixedLayout(FALSE, TRUE);
        // A bar wider than the frame lays its controls out in further lines
        // where it can: the frame need be no wider than its narrowest layout.
        if (size.cx > room)
            size = bar->CalcDynamicLayout(room, LM_HORZ | LM_HORZDOCK);
        // No row may squeeze a bar below what its controls take.
        dock->widget()->setMinimumSize(size.cx, size.cy);
        docks.push_back(dock);
        asked.push_back(size.cx);
        // Asked to fit a width of 0, a bar answers with its narrowest layout. The largest of these
        // answers becomes the frame's least width.
        widest = std::max(widest, static_cast<int>(bar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK).cx));
    }
    m_bFittingBarRow = TRUE;
    if (!docks.empty()) {
        // Qt puts a separator between neighbouring docks; leaving it out of the sum would overfill
        // a row.
        const int gap = m_pMain->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, m_pMain);
        const BarRows rows = WrapBars(asked, spare, m_pMain->width(), gap);
        // The rows one below the other first, then each filled from the left:
        // a row's first bar split beside another would split only its own place.
        if (!StandInRows(docks, rows)) {
            // A rearrangement gathers the docks in the area of the first one. For rows {0, 1} and
            // {2}, dock 0 is added, 2 is split off below it, then 1 is split off to its right.
            // Skipping this when the rows already stand avoids moving docks on every resize.
            const Qt::DockWidgetArea area = m_pMain->dockWidgetArea(docks.front());
            m_pMain->addDockWidget(area, docks[rows.rows.front().front()]);
            for (size_t r = 1; r < rows.rows.size(); ++r)
                m_pMain->splitDockWidget(docks[rows.rows[r - 1].front()], docks[rows.rows[r].front()], Qt::Vertical);
            for (const std::vector<size_t>& row : rows.rows)
                for (size_t k = 1; k < row.size(); ++k)
                    m_pMain->splitDockWidget(docks[row[k - 1]], docks[row[k]], Qt::Horizontal);
        }
        // The widths are in the order of docks, because WrapBars keeps the order of asked.
        m_pMain->resizeDocks(QList<QDockWidget*>(docks.begin(), docks.end()),
                             QList<int>(rows.widths.begin(), rows.widths.end()), Qt::Horizontal);
        // Each row as high as its highest bar: the diagram keeps the rest.
        QList<QDockWidget*> firsts;
        QList<int> heights;
        // Docks in a row share one height, so setting it on the first of each row is enough.
        for (const std::vector<size_t>& row : rows.rows) {
            int high = 0;
            for (size_t k : row)
                high = std::max(high, docks[k]->minimumSizeHint().height());
            firsts.append(docks[row.front()]);
            heights.append(high);
        }
        m_pMain->resizeDocks(firsts, heights, Qt::Vertical);
        // At once: a frame that is being resized shows no other widths first.
        if (QLayout* layout = m_pMain->layout())
            layout->activate();
    }
    // The frame as wide as the narrowest layout of its widest bar and as high as its rows take.
    const int high = docks.empty() || !m_pMain->layout() ? 0 : m_pMain->layout()->minimumSize().height();
    // With no bar left in the rows both values are 0, which lifts the limit and lets the frame
    // shrink freely again.
    SetLeastSize(CSize(widest, high));
    m_bFittingBarRow = FALSE;
}

// Expects m_pMain to be set; both callers check it. A size of 0 by 0 removes the limit.
void CFrameWnd::SetLeastSize(CSize size)
{
    m_pMain->setMinimumSize(size.cx, size.cy);
    // A frame inside another window (an MDI child's sub-window) keeps that one as large.
    if (QWidget* outer = m_pWidget; outer && outer != m_pMain) {
        // The outer layout has cached the old minimum; without this the hint read next would not
        // know the new one.
        if (QLayout* layout = outer->layout())
            layout->invalidate();
        outer->setMinimumSize(size.cx > 0 || size.cy > 0 ? outer->minimumSizeHint() : QSize(0, 0));
    }
}

void CFrameWnd::ForgetBarRow(CControlBar* pBar)
{
    if (std::find(m_barRow.bars.begin(), m_barRow.bars.end(), pBar) == m_barRow.bars.end())
        return;
    // The whole row is given up, not just this bar: the row holds plain pointers, and the index of
    // the spare bar only fits the full list.
    m_barRow = BarRow{};
    // The limit is lifted only while the window still exists, as a bar may also be forgotten
    // during the frame's teardown.
    if (m_pMain && IsWindow(m_hWnd))
        SetLeastSize(CSize(0, 0));
}

// Qt lays out the docks and the central widget by itself; only the fitted rows need a push.
void CFrameWnd::RecalcLayout(BOOL) { FitBarRow(); }

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    // Shown without activation, so the focus stays where the user is working.
    if (pBar)
        pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// A bar's control id is also the id of the command that shows or hides it, which is how the View
// menu handlers find it here. The first match wins; nullptr when there is none.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* b : m_bars)
        if (static_cast<UINT>(b->GetDlgCtrlID()) == nID)
            return b;
    return nullptr;
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_pMain)
        return;
    // The state is binary, and base64 makes it fit a profile string. Qt identifies docks and
    // toolbars in it by objectName, so those names must stay the same between runs.
    const QByteArray state = m_pMain->saveState().toBase64();
    app->WriteProfileString(lpszProfileName, u"State", CString::FromUtf8(state.toStdString()));
}

// Call it after the bars were added, since restoreState only arranges those that exist. With no
// saved state the present layout stays.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_pMain)
        return;
    const CString state = app->GetProfileString(lpszProfileName, u"State");
    if (!state.IsEmpty())
        m_pMain->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state.ToUtf8())));
}

CStatusBar* CFrameWnd::GetStatusBar() const
{
    for (CControlBar* b : m_bars)
        if (b->IsKindOf(RUNTIME_CLASS(CStatusBar)))
            return static_cast<CStatusBar*>(b);
    return nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    CStatusBar* sb = GetStatusBar();
    if (!sb)
        return;
    // A first pane with the id ID_SEPARATOR is the message area; a status bar without one shows
    // the text as its window text.
    if (sb->GetCount() > 0 && sb->GetItemID(0) == ID_SEPARATOR)
        sb->SetPaneText(0, lpszText);
    else
        sb->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString s;
    GetMessageString(nID, s);
    SetMessageText(s);
}

// Only the first line of the resource string is the message.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const { rMessage = AfxFirstLineOfString(nID); }

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        // Passes the update on, so that another handler can set the state of a command that has no
        // bar here.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsVisible());
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    // FALSE tells the message map that the command was not handled, and routing goes on.
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    // The lock keys' state cannot be read here; the panes stay blank.
    pCmdUI->Enable(FALSE);
}

// ---- menu bar

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    // The menu is not owned through this call. Rebuilding works from the handle, and a null menu
    // leaves the bar empty.
    m_pMenu = pMenu;
    m_hMenuShown = pMenu ? pMenu->m_hMenu : nullptr;
    RebuildMenuBar();
    return TRUE;
}

// Runs on every idle pass, so the cheap comparison of versions comes first and ends it in the
// usual case.
void CFrameWnd::DrawMenuBar()
{
    CMenu* m = CMenu::FromHandle(m_hMenuShown);
    if (m && m->GetVersion() == m_menuVersion)
        return;
    // Popups fill themselves when they open: only a change of the top level
    // (captions, popups) rebuilds the bar, and never under an open menu.
    if (m && MenuBarShape(m) == m_menuBarShape) {
        // The change was below the top level. Noting the version lets the next idle pass stop at
        // the first test.
        m_menuVersion = m->GetVersion();
        return;
    }
    // The stored version is left alone, so a later idle pass finds the difference again and
    // rebuilds then.
    if (QApplication::activePopupWidget())
        return; // after the menu closes
    RebuildMenuBar();
}

void CFrameWnd::RebuildMenuBar()
{
    if (!m_pMain || (GetStyle() & WS_CHILD))
        return;
    QMenuBar* bar = m_pMain->menuBar();
    bar->clear();
    CMenu* menu = CMenu::FromHandle(m_hMenuShown);
    // Without a menu the version is set to ~0u, and the snapshot is empty.
    m_menuVersion = menu ? menu->GetVersion() : ~0u;
    m_menuBarShape = MenuBarShape(menu);
    if (!menu)
        return;
    // The callbacks below may run after the frame was deleted; they keep the handle and look the
    // window up each time instead of capturing this.
    const HWND h = m_hWnd;
    CMenu::QtHooks hooks;
    hooks.owner = h;
    // Sent, not posted: OnInitMenuPopup must have enabled and checked the items before the popup
    // is seen. WPARAM carries the CMenu pointer, not a handle.
    hooks.onShow = [h](CMenu* popup, int index) {
        if (CWnd* w = CWnd::FromHandle(h))
            w->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), static_cast<LPARAM>(index));
    };
    // Posted, so the command runs from the message loop after Qt has left the menu's code; it may
    // close the frame or rebuild this very bar.
    hooks.onTrigger = [h](UINT id) { ::PostMessage(h, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0); };
    hooks.onHover = [h](UINT id) {
        if (auto* f = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandle(h)))
            f->SetMessageText(id);
    };
    hooks.onFilled = [h](CMenu* popup, QMenu* qmenu) {
        // The Window menu lists the child windows, as the MDI client adds them.
        auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandle(h));
        if (!mdi)
            return;
        // The Window menu has no mark of its own: a popup counts as one when any of its ids lies
        // between ID_WINDOW_NEW and ID_WINDOW_TILE_VERT.
        bool isWindowMenu = false;
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
            const UINT id = popup->GetMenuItemID(i);
            isWindowMenu = isWindowMenu || (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT);
        }
        const auto children = mdi->GetChildFrames();
        if (!isWindowMenu || children.empty())
            return;
        qmenu->addSeparator();
        CMDIChildWnd* active = mdi->MDIGetActive();
        // Nine at most, so that each entry has a single digit as its access key.
        for (size_t i = 0; i < children.size() && i < 9; ++i) {
            CString caption;
            children[i]->GetWindowText(caption);
            // The third child, captioned "Plan", reads "&3 Plan". The caption is put in by the
            // last arg(), so a %1 inside it is not taken for a place marker.
            QAction* a = qmenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ToQString(caption)));
            // Only the active window is marked; the others show no empty box.
            a->setCheckable(children[i] == active);
            a->setChecked(children[i] == active);
            // The offset is the index in GetChildFrames: the third child gets
            // AFX_IDM_FIRST_MDICHILD + 2, which CMDIFrameWnd::OnCommand turns back into index 2.
            const UINT id = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i);
            QObject::connect(a, &QAction::triggered, a, [h, id]() { ::PostMessage(h, WM_COMMAND, id, 0); });
        }
    };
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const CString text = menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
        if (CMenu* popup = menu->GetSubMenu(i)) {
            QMenu* qm = bar->addMenu(ToQString(text));
            qm->setEnabled(!IsGrayed(menu, i));
            // The popup stays empty until it opens, so changes inside it never need a new bar.
            CMenu::FillOnShow(qm, popup->m_hMenu, i, hooks);
            // Takes away the command prompt that onHover left in the status bar.
            QObject::connect(qm, &QMenu::aboutToHide, qm, [h]() {
                if (auto* f = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandle(h)))
                    f->SetMessageText(AFX_IDS_IDLEMESSAGE);
            });
        } else if (menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
            bar->addSeparator();
        } else {
            QAction* a = bar->addAction(ToQString(text));
            const UINT id = menu->GetMenuItemID(i);
            QObject::connect(a, &QAction::triggered, a, [h, id]() { ::PostMessage(h, WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0); });
        }
    }
}

// Lets the handlers set the state of each item just before the popup shows, with this frame as the
// start of the routing. The system menu is left out.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return;
    CMenuCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // GetMenuItemID gives 0 for a separator and -1 for an item with a popup; neither is a
        // command.
        if (id == 0 || id == 0xFFFFFFFFu)
            continue;
        state.m_nID = id;
        // One state object serves all items, so what a handler changed for the item before must be
        // cleared.
        state.m_bEnableChanged = FALSE;
        state.m_bTextChanged = FALSE;
        state.m_bCheckChanged = FALSE;
        // System commands are never disabled for want of a handler.
        state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
        // A handler may have added or removed items, so the end of the loop is read again.
        state.m_nIndexMax = static_cast<UINT>(pPopupMenu->GetMenuItemCount());
    }
}

// ---- routing and the loop

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view goes first, so it can override a command that the frame handles too.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The application comes last, after the top-level frame.
    if (!(GetStyle() & WS_CHILD)) {
        // An MDI child stops before this step, so that the main frame gets its turn before the
        // application.
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return FALSE;
}

// The first matching entry wins and uses up the key, whether or not anything handles its command.
// pTarget receives the command; without one this frame does.
BOOL CFrameWnd::TranslateAccelerator(MSG* pMsg, CWnd* pTarget)
{
    if (!IsKeyMessage(pMsg->message) || m_accel.empty())
        return FALSE;
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    for (const ACCEL& a : m_accel) {
        bool match;
        if (a.fVirt & FVIRTKEY) {
            // The modifiers must match exactly: an entry for Ctrl+S does not answer to
            // Ctrl+Shift+S. WM_CHAR is kept out because character and key codes overlap: 'p' is
            // 0x70, the same as VK_F1.
            match = pMsg->message != WM_CHAR && a.key == pMsg->wParam && ((a.fVirt & FSHIFT) != 0) == shift &&
                    ((a.fVirt & FCONTROL) != 0) == ctrl && ((a.fVirt & FALT) != 0) == alt;
        } else {
            // Shift and Ctrl have already shaped the character code, so only Alt is compared.
            match = pMsg->message == WM_CHAR && a.key == pMsg->wParam && ((a.fVirt & FALT) != 0) == alt;
        }
        if (match) {
            (pTarget ? pTarget : this)->SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (IsKeyMessage(pMsg->message))
        return TranslateAccelerator(pMsg);
    return FALSE;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    DrawMenuBar();
    for (CControlBar* b : m_bars) {
        // Hidden bars are skipped to keep idle passes short. Buttons without a handler are
        // disabled, but status bar panes are not.
        if (IsWindow(b->m_hWnd) && b->IsVisible())
            b->OnUpdateCmdUI(this, !b->IsKindOf(RUNTIME_CLASS(CStatusBar)));
    }
}

void CFrameWnd::OnDropFiles(const std::vector<CString>& files)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    ActivateFrame();
    for (const CString& f : files)
        app->OpenDocumentFile(f);
}

// ---- handlers

void CFrameWnd::OnClose()
{
    // The document may refuse first. Only then does a main frame ask to save all the others, so a
    // cancel at either point leaves everything open.
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        // Closing the documents can destroy this frame and delete the object; the local handle
        // tells whether members may still be used.
        const HWND h = m_hWnd;
        app->CloseAllDocuments(FALSE);
        if (!IsWindow(h))
            return;
        doc = nullptr; // closed with the others
    }
    // The last frame of a document closes the document (which destroys the frame).
    if (doc && doc->m_bAutoDelete) {
        bool otherFrame = false;
        POSITION pos = doc->GetFirstViewPosition();
        while (pos) {
            IDocumentView* v = doc->GetNextViewLink(pos);
            // One view in another frame is enough to keep the document open.
            if (v->GetParentFrameOfView() != this) {
                otherFrame = true;
                break;
            }
        }
        if (!otherFrame) {
            // Nothing of this object may be touched after this call, hence the return straight
            // away.
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The view goes down with the frame; clearing the pointer keeps commands and focus from
    // reaching it meanwhile.
    m_pViewActive = nullptr;
    Default();
}

void CFrameWnd::OnNcDestroy()
{
    // Losing the main window ends the application. The pointer is cleared first, as this object is
    // about to be deleted. The base call comes last because it leads to PostNcDestroy.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    CWnd::OnNcDestroy();
}

// A frame must therefore be made with new and not be used after its window is destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame does not keep the focus while it has a live view: typing should go to the view.
    if (CView* v = GetActiveView(); v && IsWindow(v->m_hWnd))
        v->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// ---------------------------------------------------------------- CMDIFrameWnd

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnWindowTile)
    ON_COMMAND(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnWindowTile)
    ON_COMMAND(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnWindowTile)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

// The client is the area for child windows, so the view class in the context is not used here;
// views belong to the children.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    if (!m_pMain)
        return FALSE;
    m_pMdiArea = new QMdiArea(m_pMain);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMain->setCentralWidget(m_pMdiArea);
    const HWND h = m_hWnd;
    QObject::connect(m_pMdiArea, &QMdiArea::subWindowActivated, m_pMdiArea, [h](QMdiSubWindow* sub) {
        if (auto* f = DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandle(h)))
            f->OnChildActivated(sub);
    });
    return TRUE;
}

// Creation order stays the same while the user switches windows, so the numbers shown in the
// Window menu still fit when the command arrives. Hidden children are left out of both.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> out;
    if (!m_pMdiArea)
        return out;
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* c = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromWidget(sub)); c && !sub->isHidden())
            out.push_back(c);
    }
    return out;
}

// Brings the frame in line with the area's active sub-window: it picks the child, tells the old
// and the new one, then updates menu and title. bRefresh does the update even if the child is the
// same.
void CMDIFrameWnd::OnChildActivated(QMdiSubWindow* sub, bool bRefresh)
{
    // When the whole window loses the focus the area reports no child: the current one stays.
    if (!sub && m_pMdiArea)
        sub = m_pMdiArea->currentSubWindow();
    auto* child = sub ? DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromWidget(sub)) : nullptr;
    if (child && sub->isHidden())
        child = nullptr;
    if (!child && m_pMdiArea) {
        // The active child went away: the one used most recently before it takes over.
        const auto history = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        // The history lists the latest activation last, so it is read backwards. The child that is
        // going away is passed over.
        for (auto it = history.rbegin(); it != history.rend(); ++it) {
            auto* c = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromWidget(*it));
            if (c && !(*it)->isHidden() && c != m_pActiveChild) {
                child = c;
                // If Qt signals this at once, a nested call makes the switch, and this one then
                // finds child equal to old and returns.
                m_pMdiArea->setActiveSubWindow(*it);
                break;
            }
        }
    }
    CMDIChildWnd* old = m_pActiveChild;
    // A child whose window is already destroyed must not be notified.
    if (old && !IsWindow(old->m_hWnd))
        old = nullptr;
    if (child == old && !bRefresh)
        return;
    // The request left by CMDIChildWnd::OnDestroy is used up here even when no other child takes
    // over, so it cannot maximise some window opened later.
    const bool maximize = std::exchange(m_bMaximizeNext, FALSE) && child && child != old;
    m_pActiveChild = child;
    if (old && old != child)
        old->OnMDIActivate(FALSE, child, old);
    // The old child's handler may have activated yet another child; m_pActiveChild then differs,
    // and this one must not be told that it is active.
    if (child && m_pActiveChild == child && child != old)
        child->OnMDIActivate(TRUE, child, old);
    if (maximize && m_pActiveChild == child)
        child->MDIMaximize();
    OnUpdateFrameMenu(nullptr);
    OnUpdateFrameTitle(TRUE);
}

// The stored pointer can outlast the child's window, so it is checked before it is handed out.
// *pbMaximized is FALSE when there is no active child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* c = m_pActiveChild;
    if (c && !IsWindow(c->m_hWnd))
        c = nullptr;
    if (pbMaximized)
        *pbMaximized = c && c->GetSubWindow() && c->GetSubWindow()->isMaximized();
    return c;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, pWndActivate);
    if (!child || !m_pMdiArea)
        return;
    if (QMdiSubWindow* sub = child->GetSubWindow()) {
        m_pMdiArea->setActiveSubWindow(sub);
        // Called directly, so the switch is complete on return and does not depend on the area's
        // signal. If the signal came too, the second call sees no change and returns.
        OnChildActivated(sub);
    }
}

void CMDIFrameWnd::MDICascade()
{
    if (m_pMdiArea)
        m_pMdiArea->cascadeSubWindows();
}

// The direction is not used: Qt has one way of tiling, so both tile commands give the same
// arrangement.
void CMDIFrameWnd::MDITile(int)
{
    if (m_pMdiArea)
        m_pMdiArea->tileSubWindows();
}

void CMDIFrameWnd::MDINext()
{
    if (m_pMdiArea) {
        m_pMdiArea->activateNextSubWindow();
        OnChildActivated(m_pMdiArea->activeSubWindow());
    }
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (auto* c = DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd))
        c->MDIMaximize();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (auto* c = DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd))
        c->MDIRestore();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* c = MDIGetActive();
    return c ? static_cast<CFrameWnd*>(c) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The child offers the command to its view and itself; after that come this frame and the
    // application.
    if (CMDIChildWnd* c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (!IsKeyMessage(pMsg->message))
        return FALSE;
    // The child's own table wins over the frame's. The command is still sent to this frame, so it
    // runs through the whole routing.
    if (CMDIChildWnd* c = MDIGetActive(); c && c->TranslateAccelerator(pMsg, this))
        return TRUE;
    return TranslateAccelerator(pMsg);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // lParam is 0 for menus and accelerators, so notifications of controls are not mistaken for
    // window choices. The 0x100 ids of the range all end here, even when the child has closed
    // since the menu was shown.
    if (lParam == 0 && id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_FIRST_MDICHILD + 0x100) {
        const auto children = GetChildFrames();
        const size_t n = id - AFX_IDM_FIRST_MDICHILD;
        if (n < children.size())
            MDIActivate(children[n]);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString docTitle;
    BOOL maximized = FALSE;
    CMDIChildWnd* c = MDIGetActive(&maximized);
    if (c && bAddToTitle)
        c->GetWindowText(docTitle);
    // Without a maximised child the usual rules for title and document name apply. With "Editor"
    // and a maximised child "plan" the title becomes "Editor - [plan]".
    if (!maximized || docTitle.IsEmpty()) {
        UpdateFrameTitleForDocument(docTitle.IsEmpty() ? nullptr : docTitle.GetString());
        return;
    }
    // A maximised child has no caption of its own: the frame names it as "title - [name]".
    if (m_pWidget)
        m_pWidget->setWindowTitle(ToQString(m_strTitle + u" - [" + docTitle + u"]"));
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // The menu given comes first, then the active child's shared one, then the frame's default, so
    // closing the last child brings the default back.
    HMENU m = hMenuAlt;
    if (!m) {
        if (CMDIChildWnd* c = MDIGetActive())
            m = c->m_hMenuShared;
    }
    if (!m)
        m = m_hMenuDefault;
    // Switching between children that share a menu leaves the bar as it is.
    if (m != m_hMenuShown)
        SetMenu(CMenu::FromHandle(m));
}

void CMDIFrameWnd::OnIdleUpdateCmdUI()
{
    CFrameWnd::OnIdleUpdateCmdUI();
    // All visible children are updated, not just the active one, as each may show bars of its own.
    for (CMDIChildWnd* c : GetChildFrames())
        c->OnIdleUpdateCmdUI();
}

// ---------------------------------------------------------------- CMDIChildWnd

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

// A child has two widgets: the sub-window, which is its outer window with the caption, and a
// QMainWindow inside, which holds the view and the bars. Creation fails when the main window is
// not an MDI frame or has no area yet.
QWidget* CMDIChildWnd::CreateWidget(CREATESTRUCT&, QWidget*)
{
    CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (!mdi || !mdi->GetMdiArea())
        return nullptr;
    auto* sub = new QfWidgetT<QMdiSubWindow>();
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inner = new QfWidgetT<QMainWindow>();
    // A QMainWindow is a top-level window by default; as the content of a sub-window it has to be
    // a plain widget.
    inner->setWindowFlags(Qt::Widget);
    sub->setWidget(inner);
    mdi->GetMdiArea()->addSubWindow(sub);
    // Maximising or restoring changes how the main window's title names the
    // document; restored the first time, the window takes its default place.
    const HWND frame = mdi->m_hWnd;
    // The connection has sub as its context and ends with it, so the captured pointer is valid
    // whenever this runs.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [frame, sub](Qt::WindowStates, Qt::WindowStates) {
        // The window may outlive its frame by a moment.
        if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromWidget(sub)))
            child->PlaceByDefault();
        if (auto* f = DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandle(frame)))
            f->OnUpdateFrameTitle(TRUE);
    });
    m_pMain = inner;
    BindWidget(sub, inner, TRUE);
    return sub;
}

QMdiSubWindow* CMDIChildWnd::GetSubWindow() const { return qobject_cast<QMdiSubWindow*>(m_pWidget); }

// As the system places a new document window: down and right of the area's
// corner by one caption for each window before it, in as many steps as a
// third of the area's height holds, and as large as the area less those steps.
void CMDIChildWnd::PlaceByDefault()
{
    QMdiSubWindow* sub = GetSubWindow();
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Placed once only, so a window the user has moved stays put. A maximised or minimised one is
    // not marked as placed and gets its turn when it is first restored.
    if (m_bPlaced || !area || (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return;
    m_bPlaced = TRUE;
    const QSize room = area->viewport()->size();
    // At least 1, because the height is divided by it below.
    const int step = std::max(1, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    // Example: an area of 1000 by 600 with captions of 25 gives 600 / 75 = 8 steps. The third
    // window starts at 50, 50, the tenth at 0, 0 again, and each is 800 by 400.
    const int steps = room.height() / (3 * step);
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
    // indexOf gives -1 for a window the list does not have; it is then placed like the first.
    const int before = static_cast<int>(subs.indexOf(sub));
    const int at = step * (std::max(before, 0) % (steps + 1));
    sub->setGeometry(at, at, room.width() - steps * step, room.height() - steps * step);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    if (pContext && pContext->m_pNewDocTemplate) {
        // The menu belongs to the document template. The child only remembers the handle, which
        // the main frame reads in OnUpdateFrameMenu when this child is active.
        if (auto* t = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate))
            m_hMenuShared = t->m_hMenuShared;
    }
    LoadAccelTable(nIDResource);
    CWnd* parent = pParentWnd ? pParentWnd : AfxGetMainWnd();
    CString title;
    if (pContext && pContext->m_pCurrentDoc)
        title = pContext->m_pCurrentDoc->GetTitle();
    m_strTitle = title;
    // WS_CHILD is added whatever the caller asks for: it is what keeps the base class from
    // building a menu bar in the child.
    if (!CreateEx(0, nullptr, title, dwDefaultStyle | WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr, pContext))
        return FALSE;
    return TRUE;
}

// Searches the parents first and falls back on the application's main window; nullptr when that is
// not an MDI frame, so callers check the result.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = DYNAMIC_DOWNCAST(CMDIFrameWnd, p))
            return f;
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* f = GetMDIFrame())
        f->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIMaximize()
{
    if (QMdiSubWindow* s = GetSubWindow())
        s->showMaximized();
}

void CMDIChildWnd::MDIRestore()
{
    if (QMdiSubWindow* s = GetSubWindow())
        s->showNormal();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    QMdiSubWindow* sub = GetSubWindow();
    CMDIFrameWnd* mdi = GetMDIFrame();
    if (!sub || !mdi)
        return;
    BOOL maximized = FALSE;
    CMDIChildWnd* active = mdi->MDIGetActive(&maximized);
    // By default a window opened beside a maximised one is maximised too, so the user stays in
    // that mode.
    if (nCmdShow == -1)
        nCmdShow = (maximized && active != this) ? SW_SHOWMAXIMIZED : SW_SHOW;
    if (nCmdShow == SW_HIDE) {
        sub->hide();
        return;
    }
    if (nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_MAXIMIZE) {
        sub->showMaximized();
    } else {
        // Placed before it is shown, so that it does not appear at one spot and jump to another.
        PlaceByDefault();
        sub->show();
    }
    // Goes through the frame, so the active child, menu and title follow.
    mdi->MDIActivate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    CString title = doc ? doc->GetTitle() : m_strTitle;
    // A saved document is named by its file's name without the extension, as the system shows files.
    if (doc && !doc->GetPathName().IsEmpty()) {
        // "plan.txt" becomes "plan". The dot must not be the first character, so ".profile" keeps
        // its name.
        const int dot = title.ReverseFind(u'.');
        if (dot > 0)
            title = title.Left(dot);
    }
    // Tells several windows of one document apart, as in "plan:2"; a number of 0 adds nothing.
    if (bAddToTitle && m_nWindow > 0)
        title.AppendFormat(u":%d", m_nWindow);
    if (QMdiSubWindow* s = GetSubWindow())
        s->setWindowTitle(ToQString(title));
    // The main frame reads this window's text for its own title, so it is updated after the text
    // was set, and only for the active child.
    if (CMDIFrameWnd* f = GetMDIFrame(); f && f->MDIGetActive() == this)
        f->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd*)
{
    // The view is passed as both the new and the old one, since the change is between frames, not
    // between views of this frame.
    if (CView* view = GetActiveView(); view && IsWindow(view->m_hWnd))
        view->OnActivateView(bActivate, view, view);
}

void CMDIChildWnd::OnDestroy()
{
    // As the system's document windows: closing the maximised one leaves the next one maximised.
    CMDIFrameWnd* mdi = GetMDIFrame();
    // Asked here, while the sub-window still exists and knows its state; OnChildActivated uses the
    // flag up.
    if (mdi && mdi->m_pActiveChild == this && GetSubWindow() && GetSubWindow()->isMaximized())
        mdi->m_bMaximizeNext = TRUE;
    CFrameWnd::OnDestroy();
}

void CMDIChildWnd::OnNcDestroy()
{
    CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (mdi && mdi->m_pActiveChild == this) {
        // Cleared first, so that the search for a successor does not deal with an object about to
        // be deleted. The refresh is forced because after the last child both old and new are
        // null, and the closed child's menu and title would otherwise stay.
        mdi->m_pActiveChild = nullptr;
        mdi->OnChildActivated(nullptr, true);
    }
    CFrameWnd::OnNcDestroy();
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (!IsKeyMessage(pMsg->message))
        return FALSE;
    CMDIFrameWnd* frame = GetMDIFrame();
    // The frame is the target, so a shortcut of the child takes the same route as a choice in the
    // menu.
    return TranslateAccelerator(pMsg, frame ? static_cast<CWnd*>(frame) : this);
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The application is not asked here: the MDI frame that called goes on with itself and then
    // the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
