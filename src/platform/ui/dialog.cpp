// Dialogs from templates, the modal loop and the dialog keys.
#include "platform/ui/dialog.h"

#include "platform/ui/app.h"
#include "platform/ui/ddx.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"

#include <QDialog>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <map>

// Builds dialog windows from templates, runs them modally or modeless, and supplies their key
// handling and access to controls by id. DoModal, Create and CreateIndirect all go through
// CreateFromTemplate, which makes the hidden window, then its controls, then sends WM_INITDIALOG.
// DoModal next blocks in AfxRunModalLoop until EndDialog stores the result and exits the event
// loop registered under the window handle, and destroys the window afterwards. Enter, Escape and
// the close box end up as WM_COMMAND messages, which the message map below sends to OnOK and
// OnCancel when the ids are IDOK and IDCANCEL. The loop table and the modal hook are shared by all
// dialogs.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- fonts and dialog units

namespace {
// The choice is made once and cached. QFontDatabase needs the application object, so the first
// call must come after it exists.
QString SansFamily()
{
    static const QString family = [] {
        const QStringList have = QFontDatabase::families();
        for (const char* f : {"Liberation Sans", "DejaVu Sans", "Arial", "Helvetica", "Noto Sans"}) {
            if (have.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QString MonoFamily()
{
    static const QString family = [] {
        const QStringList have = QFontDatabase::families();
        for (const char* f : {"Liberation Mono", "DejaVu Sans Mono", "Courier New"}) {
            if (have.contains(QLatin1String(f)))
                return QString::fromLatin1(f);
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}
} // namespace

// Courier and Fixedsys are tested first, so they map to the monospaced family even when the named
// face is installed. Any other installed face is used as it is, and the rest fall back to the sans
// family. Points become pixels at 96 dpi: 8 points give 8 * 96 / 72 = 10.67, rounded to 11.
QFont AfxDialogFont(const DlgTemplate& t)
{
    const QString face = t.fontFace ? ToQString(t.fontFace) : QStringLiteral("MS Shell Dlg");
    QString family;
    if (face.contains(QLatin1String("Courier"), Qt::CaseInsensitive) || face.contains(QLatin1String("Fixedsys")))
        family = MonoFamily();
    else if (QFontDatabase::families().contains(face))
        family = face;
    else
        family = SansFamily();
    QFont f(family);
    // Windows lays dialogs out at 96 dots per inch.
    f.setPixelSize(std::max(1, MulDiv(t.pointSize ? t.pointSize : 8, 96, 72)));
    return f;
}

// The sample has 52 letters, so width / 26 is twice the average letter width, and adding 1 before
// halving rounds to the nearest pixel. A width of 338 gives 13, then 14 / 2 = 7 for an average of
// 6.5.
CSize AfxGetDialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((width / 26 + 1) / 2, fm.height());
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a base of 6 by 13, x = 50 becomes 75 and y = 14 becomes 22.75, rounded to 23. Each
// edge is rounded by itself, so controls that share an edge in the template still share it in
// pixels.
CRect AfxMapDialogRect(const RECT& dlu, CSize base)
{
    return CRect(MulDiv(dlu.left, base.cx, 4), MulDiv(dlu.top, base.cy, 8), MulDiv(dlu.right, base.cx, 4),
                 MulDiv(dlu.bottom, base.cy, 8));
}

LPCTSTR AfxDlgClassName(DlgClass cls)
{
    switch (cls) {
    case DlgClass::Button: return u"BUTTON";
    case DlgClass::Edit: return u"EDIT";
    case DlgClass::Static: return u"STATIC";
    case DlgClass::ListBox: return u"LISTBOX";
    case DlgClass::ComboBox: return u"COMBOBOX";
    case DlgClass::UpDown: return u"msctls_updown32";
    case DlgClass::Trackbar: return u"msctls_trackbar32";
    case DlgClass::Progress: return u"msctls_progress32";
    case DlgClass::DateTime: return u"SysDateTimePick32";
    case DlgClass::IPAddress: return u"SysIPAddress32";
    case DlgClass::TreeView: return u"SysTreeView32";
    case DlgClass::ListView: return u"SysListView32";
    case DlgClass::Tab: return u"SysTabControl32";
    case DlgClass::Custom: break;
    }
    return u"Custom";
}

// On failure the control that could not be created is deleted here, while those made before it
// stay in pMade, where the caller must dispose of them.
BOOL AfxCreateTemplateControls(CWnd* pParent, const DlgTemplate& t, CSize baseUnits, std::vector<CWnd*>* pMade)
{
    for (size_t k = 0; k < t.count; ++k) {
        const DlgItemTemplate& item = t.items[k];
        LPCTSTR cls = AfxDlgClassName(item.cls);
        CWnd* c = AfxNewControlForClass(cls);
        const CRect r = AfxMapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), baseUnits);
        if (!c->CreateEx(item.exStyle, cls, item.text, item.style | WS_CHILD, r, pParent, item.id)) {
            delete c;
            return FALSE;
        }
        pMade->push_back(c);
        // A group box goes to the bottom of the stacking order, or it could cover the controls it
        // frames and take their mouse clicks. The button type is a value within BS_TYPEMASK, not a
        // flag, hence the masked comparison.
        if (item.cls == DlgClass::Button && (item.style & BS_TYPEMASK) == BS_GROUPBOX && c->GetWidget())
            c->GetWidget()->lower();
        // Entries are separated by line feeds: "A\nB" adds two. Empty parts are kept, so a
        // trailing line feed adds an empty entry. Controls that are neither combo nor list boxes
        // ignore the data.
        if (item.initData) {
            const QStringList entries = ToQString(item.initData).split(QLatin1Char('\n'));
            for (const QString& e : entries) {
                const CString s = FromQString(e);
                if (auto* combo = dynamic_cast<CComboBox*>(c))
                    combo->AddString(s);
                else if (auto* list = dynamic_cast<CListBox*>(c))
                    list->AddString(s);
            }
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- modal loops

namespace {
AfxModalHookFn& Hook()
{
    static AfxModalHookFn hook;
    return hook;
}

// Keyed by window so that nested modal dialogs each find their own loop. The pointers refer to
// locals of AfxRunModalLoop, so an entry must be erased before that call returns.
std::map<HWND, QEventLoop*>& Loops()
{
    static std::map<HWND, QEventLoop*> loops;
    return loops;
}

using QfDialogWidget = QfWidgetT<QDialog>;
} // namespace

// Returns the previous hook so that the caller can put it back. An empty hook means the normal
// event loop.
AfxModalHookFn AfxSetModalHook(AfxModalHookFn fn)
{
    AfxModalHookFn prev = std::move(Hook());
    Hook() = std::move(fn);
    return prev;
}

AfxModalHookFn AfxGetModalHook() { return Hook(); }

// Returns once the dialog has ended or its window is gone. The handle is copied at the start
// because the window may be destroyed meanwhile. IsWindow(h) is tested before pEnded is read,
// since the flag may belong to an object that went away with the window.
void AfxRunModalLoop(CWnd* pDialog, BOOL* pEnded)
{
    const HWND h = pDialog->GetSafeHwnd();
    if (!h || *pEnded)
        return;
    QWidget* w = pDialog->GetWidget();
    // Modality has to be set before the window is shown, as Qt does not apply a change to a
    // visible window. Embedded dialogs are not windows of their own and are left alone.
    if (w && w->isWindow())
        w->setWindowModality(Qt::ApplicationModal);
    pDialog->ShowWindow(SW_SHOW);
    if (AfxModalHookFn hook = Hook()) {
        // A test script drives the dialog; whatever it leaves open is cancelled.
        hook(pDialog);
        if (IsWindow(h) && !*pEnded)
            pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    QEventLoop loop;
    Loops()[h] = &loop;
    // Ends the loop when the widget is destroyed without EndDialog; otherwise exec would keep
    // waiting for a dialog that no longer exists.
    if (w)
        QObject::connect(w, &QObject::destroyed, &loop, [&loop] { loop.exit(); });
    // Showing the dialog can already run handlers that end it. An exit requested before exec
    // starts is lost, so the state is checked again here.
    if (IsWindow(h) && !*pEnded)
        loop.exec(QEventLoop::DialogExec);
    Loops().erase(h);
}

// Does nothing when no loop is registered for the window, so repeated calls are harmless. The
// dialog must still have its handle, which is the key for the lookup.
void AfxEndModalLoop(CWnd* pDialog)
{
    auto it = Loops().find(pDialog->GetSafeHwnd());
    if (it != Loops().end())
        it->second->exit();
}

// ---------------------------------------------------------------- CDialog

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

// A dialog deleted while its modal loop runs must release that loop first, while the handle can
// still be looked up.
CDialog::~CDialog()
{
    if (m_hWnd && m_bInModalLoop)
        AfxEndModalLoop(this);
    DeleteTemplateControls();
}

// The list is emptied before anything is deleted, so a nested call during the deletions finds
// nothing to delete twice.
void CDialog::DeleteTemplateControls()
{
    std::vector<CWnd*> made;
    made.swap(m_templateControls);
    for (CWnd* c : made)
        delete c;
}

// A template given by pointer takes precedence over the id.
const DlgTemplate* CDialog::FindTemplate() const
{
    if (m_pIndirect)
        return m_pIndirect;
    return CDialogTemplateRegistry::Find(m_nIDTemplate);
}

// Keeps the pointer, not a copy, so the template must stay alive until the dialog has finished
// with it. A null template returns FALSE and makes FindTemplate go back to the id.
BOOL CDialog::InitModalIndirect(const DlgTemplate* pTemplate, CWnd* pParentWnd)
{
    m_pIndirect = pTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return pTemplate != nullptr;
}

namespace {
// Hands the dialog font to CreateWidget, which has no parameter for it. It points to a local of
// CreateFromTemplate and is therefore cleared as soon as CreateEx returns.
thread_local const QFont* t_pendingFont = nullptr;
} // namespace

// Child dialogs become plain widgets, others a QDialog owned by the parent's top-level window.
// CustomizeWindowHint switches off Qt's default title bar hints, so the caption, system menu and
// close button follow the template's styles. Controls inherit the font set here.
QWidget* CDialog::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    QWidget* w = nullptr;
    if (cs.style & WS_CHILD) {
        w = new QfWidget(parent);
    } else {
        auto* d = new QfDialogWidget(parent ? parent->window() : nullptr);
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (cs.style & WS_CAPTION)
            flags |= Qt::WindowTitleHint;
        if (cs.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        d->setWindowFlags(flags);
        d->setSizeGripEnabled(false);
        w = d;
    }
    if (t_pendingFont)
        w->setFont(*t_pendingFont);
    return w;
}

// Shared by the modal and modeless paths. It refuses a null template or a dialog that already has
// a window. FALSE can also mean that the window was destroyed during WM_INITDIALOG, and m_bEnded
// then tells DoModal whether a result was set.
BOOL CDialog::CreateFromTemplate(const DlgTemplate* pTemplate, CWnd* pParentWnd, BOOL bModal)
{
    if (!pTemplate || m_hWnd)
        return FALSE;
    m_pTemplate = pTemplate;
    m_bEnded = FALSE;
    m_nModalResult = -1;
    DeleteTemplateControls();
    const QFont font = AfxDialogFont(*pTemplate);
    m_baseUnits = AfxGetDialogBaseUnits(font);
    const CRect r = AfxMapDialogRect(CRect(pTemplate->x, pTemplate->y, pTemplate->x + pTemplate->cx,
                                           pTemplate->y + pTemplate->cy),
                                     m_baseUnits);
    // WS_VISIBLE is held back so that the window does not appear before its controls exist and
    // WM_INITDIALOG has run. The template's own flag is consulted again at the end.
    DWORD style = pTemplate->style & ~WS_VISIBLE;
    // An embedded dialog loses its frame, caption and popup styles, and WS_DISABLED too, so it
    // starts enabled inside its parent.
    if (m_bAsChild)
        style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_DISABLED | DS_MODALFRAME)) | WS_CHILD;
    else if (!(style & WS_CHILD))
        style |= WS_POPUP;
    t_pendingFont = &font;
    const BOOL made = CreateEx(0, u"#32770", pTemplate->caption, style, r.left, r.top, r.Width(), r.Height(),
                               pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
    t_pendingFont = nullptr;
    if (!made)
        return FALSE;
    const HWND h = m_hWnd;
    if (!AfxCreateTemplateControls(this, *pTemplate, m_baseUnits, &m_templateControls)) {
        DestroyWindow();
        return FALSE;
    }
    // The default button is the template's, whatever its button later draws like.
    m_nDefID = 0;
    for (size_t k = 0; k < pTemplate->count && !m_nDefID; ++k) {
        const DlgItemTemplate& item = pTemplate->items[k];
        if (item.cls == DlgClass::Button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_nDefID = item.id;
    }
    // A top-level dialog opens centred on its owner, or where the template places it.
    if (!(style & WS_CHILD) && m_pWidget) {
        QWidget* owner = m_pWidget->parentWidget();
        // A template position of 0,0 counts as unplaced and is centred too. Without an owner the
        // primary screen's free area is used: a 300 by 200 dialog in 1024 by 768 at the origin has
        // centre 511,383 and goes to 361,283.
        if ((pTemplate->style & DS_CENTER) || (pTemplate->x == 0 && pTemplate->y == 0) || !owner) {
            const QRect area = owner ? owner->geometry()
                                     : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                         : QRect(0, 0, 1024, 768));
            m_pWidget->move(area.center() - QPoint(r.Width() / 2, r.Height() / 2));
        } else {
            m_pWidget->move(owner->geometry().topLeft() + QPoint(r.left, r.top));
        }
    }
    const LRESULT focusFirst = SendMessage(WM_INITDIALOG, 0, 0);
    // The handler may have destroyed the window, so the saved handle is checked before the dialog
    // is used further.
    if (!IsWindow(h))
        return FALSE;
    // A nonzero answer asks for the default focus, which goes to the first visible, enabled tab
    // stop. A handler that set the focus itself returns FALSE to keep it.
    if (focusFirst) {
        for (CWnd* c : GetChildWindows()) {
            const DWORD s = c->GetStyle();
            if ((s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED)) {
                GotoDlgCtrl(c);
                break;
            }
        }
    }
    // A modal dialog is shown later by AfxRunModalLoop. A modeless one that was ended during
    // WM_INITDIALOG stays hidden.
    if (!bModal && (pTemplate->style & WS_VISIBLE) && !m_bEnded)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Returns the value given to EndDialog, or -1 when there is no template, the window already exists
// or creation fails. If EndDialog is called during WM_INITDIALOG, the loop returns at once and the
// dialog is not shown.
INT_PTR CDialog::DoModal()
{
    const DlgTemplate* t = FindTemplate();
    if (!t || m_hWnd)
        return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!CreateFromTemplate(t, parent, TRUE))
        return m_bEnded ? m_nModalResult : -1;
    const HWND h = m_hWnd;
    m_bInModalLoop = TRUE;
    AfxRunModalLoop(this, &m_bEnded);
    m_bInModalLoop = FALSE;
    // A loop that ended without EndDialog, for example because the window was destroyed, counts as
    // cancelled. The result is read before DestroyWindow runs further handlers.
    const INT_PTR result = m_bEnded ? m_nModalResult : IDCANCEL;
    if (IsWindow(h))
        DestroyWindow();
    return result;
}

// Looks the id up directly, so a template stored earlier by pointer is not used here. The help id
// is filled in if it is still zero.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    if (!m_nIDHelp)
        m_nIDHelp = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const DlgTemplate* t = CDialogTemplateRegistry::Find(nIDTemplate);
    return t && CreateFromTemplate(t, m_pParentWnd ? m_pParentWnd : AfxGetMainWnd(), FALSE);
}

// The pointer is kept as well, so a later DoModal on this object uses the same template.
BOOL CDialog::CreateIndirect(const DlgTemplate* pTemplate, CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_pIndirect = pTemplate;
    return CreateFromTemplate(pTemplate, m_pParentWnd ? m_pParentWnd : AfxGetMainWnd(), FALSE);
}

// Records the result and lets the loop exit; the window itself is destroyed by DoModal. A visible
// modeless dialog is merely hidden, so its owner still has to destroy it.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    if (m_bInModalLoop)
        AfxEndModalLoop(this);
    else if (m_hWnd && !(GetStyle() & WS_CHILD) && !m_bInModalLoop && m_pWidget && m_pWidget->isVisible())
        ShowWindow(SW_HIDE);
}

// The loop is released before the base class runs, while the window handle is still there to find
// it by.
void CDialog::OnNcDestroy()
{
    if (m_bInModalLoop)
        AfxEndModalLoop(this);
    DeleteTemplateControls();
    CWnd::OnNcDestroy();
}

// TRUE lets CreateFromTemplate choose the control that gets the focus.
BOOL CDialog::OnInitDialog()
{
    // A value that cannot be shown ends the dialog, as the class library does.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

// When the exchange refuses a value, the dialog stays open so that the user can correct it.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A WM_INITDIALOG entry in the message map wins; without one the message goes to OnInitDialog,
    // whose answer becomes the result.
    if (message == WM_INITDIALOG && !FindMessageEntry(message)) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// The low word holds the id and the high word DC_HASDEFID; 0 means there is no default button. The
// buttons are searched when no id is recorded.
DWORD CDialog::GetDefID() const
{
    if (m_nDefID)
        return MAKELONG(static_cast<WORD>(m_nDefID), DC_HASDEFID);
    for (CWnd* c : GetChildWindows()) {
        auto* b = dynamic_cast<CButton*>(c);
        if (b && ((b->GetButtonStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON ||
                  (b->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON)))
            return MAKELONG(static_cast<WORD>(b->GetDlgCtrlID()), DC_HASDEFID);
    }
    return 0;
}

void CDialog::SetDefID(UINT nID)
{
    // One default button: the old one loses the look.
    for (CWnd* c : GetChildWindows()) {
        auto* b = dynamic_cast<CButton*>(c);
        if (!b)
            continue;
        // Buttons of other types, such as owner-drawn ones, keep their style. The id is recorded
        // below even if no button changes its look.
        const UINT type = b->GetButtonStyle() & BS_TYPEMASK;
        if (static_cast<UINT>(b->GetDlgCtrlID()) == nID && type == BS_PUSHBUTTON)
            b->SetButtonStyle(BS_DEFPUSHBUTTON);
        else if (static_cast<UINT>(b->GetDlgCtrlID()) != nID && type == BS_DEFPUSHBUTTON)
            b->SetButtonStyle(BS_PUSHBUTTON);
    }
    m_nDefID = nID;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Closing becomes a Cancel command, so it takes the same path as the button and OnCancel can
    // refuse it. Returning 0 keeps the default handling from destroying the window.
    case WM_CLOSE: {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->GetSafeHwnd() : nullptr));
        return 0;
    }
    case DM_GETDEFID:
        return static_cast<LRESULT>(GetDefID());
    case DM_SETDEFID:
        SetDefID(static_cast<UINT>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL:
        // With lParam set, wParam is the handle of the control to go to; otherwise it is a
        // direction, nonzero for the previous control and zero for the next.
        if (lParam)
            GotoDlgCtrl(FromHandle(reinterpret_cast<HWND>(wParam)));
        else if (wParam)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return 0;
    case WM_KEYDOWN:
        // Dialog keys that no control took.
        if (AfxDialogKeyDown(this, wParam, lParam))
            return 0;
        break;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return IsDialogMessage(pMsg);
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg) { return AfxDialogKeys(this, lpMsg); }

// Turns Enter and Escape into button commands and returns TRUE when the key is used up. A message
// addressed to the dialog itself skips the query for the control's wishes.
BOOL AfxDialogKeys(CWnd* pDialog, LPMSG lpMsg)
{
    // Dialogs inside another window (property pages) leave the keys to it.
    if (!pDialog || !lpMsg || lpMsg->message != WM_KEYDOWN || (pDialog->GetStyle() & WS_CHILD) || !pDialog->GetSafeHwnd())
        return FALSE;
    if (lpMsg->wParam != VK_ESCAPE && lpMsg->wParam != VK_RETURN)
        return FALSE;
    CWnd* target = CWnd::FromHandle(lpMsg->hwnd);
    const UINT code = (target && target != pDialog)
                          ? static_cast<UINT>(target->SendMessage(WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg)))
                          : 0;
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    UINT id = IDCANCEL;
    if (lpMsg->wParam == VK_RETURN) {
        // Enter on a focused push button presses that button rather than the default one. A
        // nonzero code implies that target is set.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = static_cast<UINT>(target->GetDlgCtrlID());
        } else {
            const DWORD def = static_cast<DWORD>(pDialog->SendMessage(DM_GETDEFID));
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        }
    }
    CWnd* button = pDialog->GetDlgItem(static_cast<int>(id));
    // A disabled button swallows the key without a command. A missing button does not: the command
    // is still sent, so Escape works in dialogs without a Cancel button.
    if (button && !button->IsWindowEnabled())
        return TRUE;
    pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
    return TRUE;
}

// The message is rebuilt with the dialog as its target, so the control that passed the key on is
// not asked about it again.
BOOL AfxDialogKeyDown(CWnd* pDialog, WPARAM wParam, LPARAM lParam)
{
    if (!pDialog || (wParam != VK_ESCAPE && wParam != VK_RETURN))
        return FALSE;
    MSG m{pDialog->m_hWnd, WM_KEYDOWN, wParam, lParam, 0, {0, 0}};
    return AfxDialogKeys(pDialog, &m);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl)
        return;
    pWndCtrl->SetFocus();
    // Controls that report DLGC_HASSETSEL, such as edits, get their whole text selected, so typing
    // replaces it.
    if (pWndCtrl->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL)
        pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    // Does nothing while no widget in the dialog holds the focus, as there is no starting point in
    // the chain.
    if (m_pWidget && m_pWidget->focusWidget())
        m_pWidget->focusWidget()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const
{
    if (m_pWidget && m_pWidget->focusWidget())
        m_pWidget->focusWidget()->previousInFocusChain()->setFocus(Qt::BacktabFocusReason);
}

// The base units are measured in CreateFromTemplate, so call this after the dialog has been
// created.
void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (lpRect)
        *lpRect = AfxMapDialogRect(*lpRect, m_baseUnits);
}

// ---- controls by id

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* c = GetDlgItem(nID))
        c->SetWindowText(lpszString);
}

// A missing control yields an empty string and length 0, provided the buffer has room for the
// terminator.
int CDialog::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    CWnd* c = GetDlgItem(nID);
    if (!c) {
        if (lpStr && nMaxCount > 0)
            lpStr[0] = 0;
        return 0;
    }
    return c->GetWindowText(lpStr, nMaxCount);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* c = GetDlgItem(nID))
        c->GetWindowText(rString);
    return rString.GetLength();
}

// bSigned decides how the same bits are printed: 0xFFFFFFFF becomes "-1" or "4294967295".
void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned)
        s.Format(u"%d", static_cast<int>(nValue));
    else
        s.Format(u"%u", nValue);
    SetDlgItemText(nID, s);
}

// The whole text must be a number: leading blanks are skipped, but "12 " and "+5" are refused.
// Failure returns 0, so lpTrans is needed to tell it from a real zero.
UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    if (lpTrans)
        *lpTrans = FALSE;
    CString text;
    if (!GetDlgItem(nID))
        return 0;
    GetDlgItemText(nID, text);
    text.TrimLeft();
    const std::u16string& s = text.str();
    size_t i = 0;
    bool negative = false;
    if (bSigned && i < s.size() && s[i] == u'-') {
        negative = true;
        ++i;
    }
    if (i >= s.size())
        return 0;
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return 0;
        v = v * 10 + static_cast<unsigned>(s[i] - u'0');
        // Checking after each digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit value cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    // The negative range reaches one further: "-2147483648" is accepted and "2147483648" refused
    // when signed.
    if (bSigned && (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull))
        return 0;
    if (lpTrans)
        *lpTrans = TRUE;
    // Negating in 64 bits avoids overflow for -2147483648. A negative result is returned as its
    // 32-bit pattern, -5 as 0xFFFFFFFB.
    return negative ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

// A control whose object is not a CButton is set by message instead; a missing id is ignored.
void CDialog::CheckDlgButton(int nIDButton, UINT nCheck)
{
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(nIDButton)))
        b->SetCheck(static_cast<int>(nCheck));
    else if (CWnd* c = GetDlgItem(nIDButton))
        c->SendMessage(BM_SETCHECK, nCheck);
}

// A missing control reads as 0, the same as unchecked.
UINT CDialog::IsDlgButtonChecked(int nIDButton) const
{
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(nIDButton)))
        return static_cast<UINT>(b->GetCheck());
    if (CWnd* c = GetDlgItem(nIDButton))
        return static_cast<UINT>(c->SendMessage(BM_GETCHECK));
    return 0;
}

// Covers every id from first to last and skips gaps. If nIDCheckButton lies outside the range, all
// the buttons are cleared.
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (GetDlgItem(id))
            CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Returns the first checked id in the range, or 0 when none is checked.
int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (GetDlgItem(id) && IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    }
    return 0;
}
