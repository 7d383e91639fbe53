// Buttons, edits, statics, combo boxes and list boxes on Qt widgets.
#include "platform/ui/controls.h"

#include "platform/ui/ctl_widgets_p.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/qtglue_p.h"
#include "platform/ui/resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include <algorithm>

// Puts Windows-style control classes on top of Qt widgets. For each control, CreateWidget reads
// the style bits in the CREATESTRUCT, builds a matching Qt widget and connects its signals, and
// these come back to the parent window as WM_COMMAND codes. In the other direction, messages reach
// DefWindowProc and direct calls reach the methods; both cast m_pWidget to the Qt class they need
// and answer with an error or a neutral value when the cast fails. Signal handlers look up the
// owning window when they fire, because ownership of a widget can change. Signal blockers and
// QfQuiet scopes keep several program-made changes from being reported as user actions.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

// ---------------------------------------------------------------- helpers

void AfxNotifyParentCommand(CWnd* pCtrl, int nCode)
{
    // A control without a window handle, or without a parent, has nobody to tell, so the
    // notification is dropped silently.
    if (!pCtrl || !pCtrl->GetSafeHwnd())
        return;
    CWnd* parent = pCtrl->GetParent();
    if (!parent)
        return;
    // The control id goes in the low word and the code in the high word, so id 5 with code 1
    // arrives as 0x00010005. SendMessage returns after the parent has handled it, so the parent's
    // code runs inside the caller's current step.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(pCtrl->GetDlgCtrlID(), nCode),
                        reinterpret_cast<LPARAM>(pCtrl->GetSafeHwnd()));
}

// Fills in the header and sends it as WM_NOTIFY. pHdr is written without a null test and must stay
// alive for the length of the call. It may be the first member of a larger structure, which the
// parent then reaches through the same pointer. The parent's answer is returned to the caller, and
// 0 stands for "no parent" as well.
LRESULT AfxNotifyParent(CWnd* pCtrl, NMHDR* pHdr, UINT nCode)
{
    if (!pCtrl || !pCtrl->GetSafeHwnd())
        return 0;
    pHdr->hwndFrom = pCtrl->GetSafeHwnd();
    pHdr->idFrom = static_cast<UINT_PTR>(pCtrl->GetDlgCtrlID());
    pHdr->code = nCode;
    CWnd* parent = pCtrl->GetParent();
    if (!parent)
        return 0;
    return parent->SendMessage(WM_NOTIFY, pHdr->idFrom, reinterpret_cast<LPARAM>(pHdr));
}

namespace {
// The window that owns a widget now (a member may have taken over the template's control).
CWnd* Owner(const QWidget* w) { return CWnd::FromWidget(w); }

// Used from signal handlers, which hold just the widget. The owner is looked up at each signal, so
// a window that has taken over the widget since creation gets the call; a widget with no owner is
// ignored.
void NotifyCommand(const QWidget* w, int code)
{
    if (CWnd* c = Owner(w))
        AfxNotifyParentCommand(c, code);
}

// Tab stops decide which controls Tab reaches.
void SetFocusPolicyFromStyle(QWidget* w, DWORD style)
{
    // StrongFocus accepts both Tab and a click, ClickFocus a click alone. A control without
    // WS_TABSTOP can therefore still be focused with the mouse.
    w->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Common set-up of a control's widget before it is bound.
void PrepareControl(QWidget* w, const CREATESTRUCT& cs)
{
    // The explicit hide matters: Qt shows a child along with its parent unless the child has been
    // hidden by a call, so without it a control lacking WS_VISIBLE would appear with its dialog.
    AfxInstallWidgetFilter(w);
    if (!(cs.style & WS_VISIBLE))
        w->hide();
}

// The text a static shows for a template text: "&x" marks a mnemonic, "&&" is an ampersand.
QString WithoutPrefix(const QString& s)
{
    // Scans once from left to right and drops each single '&', keeping one for each pair. "A&&B
    // &C" gives "A&B C", and a lone '&' at the end of the text disappears.
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                // Steps over the second '&' of the pair, which would otherwise be read as the
                // start of a new mark.
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// An empty prefix matches any text, so a prefix search for an empty string stops at the first
// entry it looks at.
bool StartsWithNoCase(const QString& s, const QString& prefix) { return s.startsWith(prefix, Qt::CaseInsensitive); }

// Case-blind search round the list, after nStartAfter.
template <class TextAt>
int FindEntry(int count, int nStartAfter, const QString& what, bool exact, TextAt textAt)
{
    if (count <= 0)
        return -1;
    // The search begins just after nStartAfter and wraps, so the start entry itself is tried last.
    // With 4 entries and nStartAfter 2 the order is 3, 0, 1, 2. A negative or too large value
    // starts at entry 0.
    int start = (nStartAfter < 0 || nStartAfter >= count) ? 0 : nStartAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        const QString t = textAt(i);
        if (exact ? t.compare(what, Qt::CaseInsensitive) == 0 : StartsWithNoCase(t, what))
            return i;
    }
    return -1;
}

// Finds the insertion point by walking past entries that are less than or equal to the new text,
// ignoring case. Equal texts thus keep the order in which they were added: "b" into a, B, c goes
// to index 2. The result is meaningful only if the list is already in this order.
template <class TextAt>
int SortedIndex(int count, const QString& s, TextAt textAt)
{
    int i = 0;
    while (i < count && textAt(i).compare(s, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}
} // namespace

// Gives code outside this file the same preparation as the controls here, whose two helpers are
// local to it: event filter, initial visibility and focus policy.
void AfxPrepareControlWidget(QWidget* w, const CREATESTRUCT& cs)
{
    PrepareControl(w, cs);
    SetFocusPolicyFromStyle(w, static_cast<DWORD>(cs.style));
}

// ---------------------------------------------------------------- CButton

namespace {
// Paints buttons whose type is BS_OWNERDRAW through their DrawItem.
class OwnerDrawFilter : public QObject {
public:
    using QObject::QObject;
    // Watches paint events alone. The button type is read again at each paint, so a style changed
    // later through BM_SETSTYLE takes effect without installing or removing a filter.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        auto* ab = qobject_cast<QAbstractButton*>(o);
        // The dynamic_cast fails for a widget owned by some other window class, and then Qt paints
        // the button as usual.
        auto* b = ab ? dynamic_cast<CButton*>(Owner(ab)) : nullptr;
        if (!b || (b->GetButtonStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
            return false;
        QPainter painter(ab);
        // The painter and the device context live on this stack frame, so the pointer in dis.hDC
        // is valid only during the DrawItem call. A DrawItem override must not keep it.
        CQtDC dc(&painter, ab);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(b->GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (ab->isDown() ? ODS_SELECTED : 0) | (ab->hasFocus() ? ODS_FOCUS : 0) |
                        (ab->isEnabled() ? 0 : ODS_DISABLED) | (ab->isCheckable() && ab->isChecked() ? ODS_CHECKED : 0);
        if (auto* pb = qobject_cast<QPushButton*>(ab); pb && pb->isDefault())
            dis.itemState |= ODS_DEFAULT;
        dis.hwndItem = b->GetSafeHwnd();
        dis.hDC = &dc;
        dis.rcItem = FromQRect(ab->rect());
        b->DrawItem(&dis);
        // Returning true ends the event here, so Qt's own painting does not draw over what
        // DrawItem has drawn.
        return true;
    }
};
} // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Picks the Qt class from the type bits: group box, check box, radio button, or a push button for
// everything else, owner-drawn buttons included. The class is fixed from here on, since
// BM_SETSTYLE changes style bits but does not replace the widget.
QWidget* CButton::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD type = static_cast<DWORD>(cs.style) & BS_TYPEMASK;
    const QString text = ToQString(cs.lpszName);
    QWidget* w = nullptr;
    switch (type) {
    case BS_GROUPBOX: {
        auto* g = new QGroupBox(text, parent);
        // A group box surrounds controls that are its siblings, so mouse events must pass through
        // it and it must not take the focus.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->setFocusPolicy(Qt::NoFocus);
        w = g;
        break;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* c = new QCheckBox(text, parent);
        // Only the 3-state types may reach the partially checked state. SetCheckOf tests this flag
        // before it sets BST_INDETERMINATE.
        c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        w = c;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* r = new QRadioButton(text, parent);
        // Groups are the template's WS_GROUP runs, not Qt's siblings.
        r->setAutoExclusive(false);
        w = r;
        break;
    }
    default: {
        auto* b = new QPushButton(text, parent);
        // With auto-default on, Qt would let a push button in a dialog act as the default one when
        // it gets the focus. Here the default mark follows BS_DEFPUSHBUTTON alone.
        b->setAutoDefault(false);
        b->setDefault(type == BS_DEFPUSHBUTTON);
        w = b;
        break;
    }
    }
    m_bQtPaints = TRUE;
    if (type != BS_GROUPBOX) {
        SetFocusPolicyFromStyle(w, static_cast<DWORD>(cs.style));
        // The filter is a child of the button, so Qt deletes it together with the widget. Group
        // boxes are not QAbstractButtons and get none.
        w->installEventFilter(new OwnerDrawFilter(w));
    }
    if (auto* ab = qobject_cast<QAbstractButton*>(w)) {
        // Remembers the check state before the click changes it, since Qt has already toggled the
        // button when "clicked" is emitted. The number is a Qt::CheckState value for check boxes;
        // for other buttons it is 2 when checked and 0 when not.
        QObject::connect(ab, &QAbstractButton::pressed, ab, [ab] {
            auto* c = qobject_cast<QCheckBox*>(ab);
            ab->setProperty("qfBefore", c ? static_cast<int>(c->checkState()) : (ab->isChecked() ? 2 : 0));
        });
        QObject::connect(ab, &QAbstractButton::clicked, ab, [ab](bool) {
            if (auto* b = dynamic_cast<CButton*>(Owner(ab))) {
                // The click has toggled the Qt button; Windows rules decide the state.
                const DWORD t = b->GetButtonStyle() & BS_TYPEMASK;
                if (t == BS_CHECKBOX || t == BS_3STATE || t == BS_RADIOBUTTON) {
                    // Buttons that are not automatic keep their state; the parent decides.
                    QSignalBlocker block(ab);
                    // For example, a BS_CHECKBOX that was unchecked stores 0 on press, Qt toggles
                    // it to checked, and this sets it to 0 again. The parent then gets BN_CLICKED
                    // and may call SetCheck itself.
                    const int before = ab->property("qfBefore").toInt();
                    if (auto* c = qobject_cast<QCheckBox*>(ab))
                        c->setCheckState(static_cast<Qt::CheckState>(before));
                    else
                        ab->setChecked(before != 0);
                } else if (t == BS_AUTORADIOBUTTON) {
                    // With Qt's exclusivity turned off, clicking a radio button that is already
                    // checked would uncheck it. Setting it again keeps it checked and, through
                    // SetCheckOf, clears the others of its group.
                    b->SetCheck(BST_CHECKED);
                }
                // Sent last, so that a parent which asks for the check state in its BN_CLICKED
                // handler reads the settled state.
                AfxNotifyParentCommand(b, BN_CLICKED);
            } else {
                NotifyCommand(ab, BN_CLICKED);
            }
        });
    }
    PrepareControl(w, cs);
    return w;
}

// The accessors below send messages instead of touching the widget; the work is done in
// DefWindowProc by CheckOf, SetCheckOf and StateOf. The const_cast is there because SendMessage is
// not a const method.
int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
void CButton::Click() { SendMessage(BM_CLICK); }
// Draws nothing by default. Since the paint filter still swallows the paint event, an owner-drawn
// button stays blank until a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Check boxes are asked first because they alone have a third state. Other buttons count as
// checked only if they are checkable, so plain push buttons, group boxes and a missing widget give
// BST_UNCHECKED.
int CButton::CheckOf() const
{
    if (auto* c = qobject_cast<QCheckBox*>(m_pWidget)) {
        switch (c->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(m_pWidget))
        return b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    return BST_UNCHECKED;
}

// Sets the state without emitting Qt signals, so a program change is not reported as a click. It
// also keeps the rule that one automatic radio button per group is checked.
void CButton::SetCheckOf(int nCheck)
{
    auto* ab = qobject_cast<QAbstractButton*>(m_pWidget);
    if (!ab)
        return;
    QSignalBlocker block(ab);
    if (auto* c = qobject_cast<QCheckBox*>(ab)) {
        // BST_INDETERMINATE on a box with two states falls back to unchecked instead of putting it
        // into a state that the user could not reach.
        c->setCheckState(nCheck == BST_CHECKED ? Qt::Checked
                                               : (nCheck == BST_INDETERMINATE && c->isTristate() ? Qt::PartiallyChecked
                                                                                                  : Qt::Unchecked));
        ab->update();
        return;
    }
    if (!ab->isCheckable())
        return;
    ab->setChecked(nCheck == BST_CHECKED);
    // An auto radio button that becomes checked clears the others of its group.
    if (nCheck == BST_CHECKED && (GetButtonStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
        CWnd* parent = GetParent();
        if (!parent)
            return;
        // The group is a run in the parent's child order. For R1 (WS_GROUP), R2, R3, B (WS_GROUP),
        // checking R2 walks back to R1, then forward, clears R1 and R3, and stops at B.
        const std::vector<CWnd*> kids = parent->GetChildWindows();
        auto me = std::find(kids.begin(), kids.end(), this);
        if (me == kids.end())
            return;
        auto first = me;
        // Stops at the nearest control with WS_GROUP, this button included, or at the first child
        // if none has it.
        while (first != kids.begin() && !((*first)->GetStyle() & WS_GROUP))
            --first;
        for (auto it = first; it != kids.end(); ++it) {
            // The next WS_GROUP control begins another group. The first one is exempt, as it
            // carries the style itself.
            if (it != first && ((*it)->GetStyle() & WS_GROUP))
                break;
            // Labels, edits and other controls inside the run are skipped but do not end it.
            auto* other = dynamic_cast<CButton*>(*it);
            if (!other || other == this)
                continue;
            // The dialog code tells radio buttons from other buttons, so a check box within the
            // same run keeps its state. Clearing passes BST_UNCHECKED, which never enters this
            // group pass again, so the calls do not recurse further.
            if (other->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)
                other->SetCheck(BST_UNCHECKED);
        }
    }
}

// Combines the check value with flags for being held down and for having the focus, so callers
// must mask the result before comparing it with a BST_ check value.
UINT CButton::StateOf() const
{
    UINT s = static_cast<UINT>(CheckOf());
    if (auto* ab = qobject_cast<QAbstractButton*>(m_pWidget); ab && ab->isDown())
        s |= BST_PUSHED;
    if (m_pWidget && m_pWidget->hasFocus())
        s |= BST_FOCUS;
    return s;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* ab = qobject_cast<QAbstractButton*>(m_pWidget);
    switch (message) {
    case BM_GETCHECK: return CheckOf();
    case BM_SETCHECK: SetCheckOf(static_cast<int>(wParam)); return 0;
    case BM_GETSTATE: return static_cast<LRESULT>(StateOf());
    case BM_SETSTATE:
        if (ab)
            ab->setDown(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Replaces the whole low word of the style, where the button bits are, and leaves the
        // window bits in the high word alone. Callers must pass all the button bits they want to
        // keep, BS_NOTIFY included.
        ModifyStyle(0xFFFF, static_cast<DWORD>(wParam) & 0xFFFF);
        if (auto* b = qobject_cast<QPushButton*>(m_pWidget))
            b->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (lParam && m_pWidget)
            m_pWidget->update();
        return 0;
    case BM_CLICK:
        // Qt's click() runs the same pressed and clicked handlers as the mouse, so the parent gets
        // BN_CLICKED and the state rules apply. A disabled button ignores the message.
        if (ab && ab->isEnabled())
            ab->click();
        return 0;
    // SetCheckOf relies on the radio answer to find the members of a group, so these codes affect
    // more than keyboard handling.
    case WM_GETDLGCODE:
        switch (GetButtonStyle() & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_USERBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    // Buttons report focus changes only with BS_NOTIFY, and before the default handling. Edits and
    // combo boxes report them without such a style, and after it.
    case WM_SETFOCUS:
        if (GetStyle() & BS_NOTIFY)
            AfxNotifyParentCommand(this, BN_SETFOCUS);
        break;
    case WM_KILLFOCUS:
        if (GetStyle() & BS_NOTIFY)
            AfxNotifyParentCommand(this, BN_KILLFOCUS);
        break;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Builds a multi-line or a single-line widget and gives both the same rules object for case,
// digits and length. The initial text is set before the change handlers are attached, so creating
// the control sends no EN_CHANGE to the parent.
QWidget* CEdit::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    const bool border = (style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE);
    QfEditValidator* rules = nullptr;
    QWidget* w = nullptr;
    if (style & ES_MULTILINE) {
        auto* e = new QfTextEdit(parent);
        // Any form of horizontal scrolling turns wrapping off; otherwise lines wrap at the width
        // of the widget.
        e->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setReadOnly(style & ES_READONLY);
        // Tab moves on to the next control instead of inserting a tab character into the text.
        e->setTabChangesFocus(true);
        if (!border)
            e->setFrameShape(QFrame::NoFrame);
        if (cs.lpszName) {
            QString t = ToQString(cs.lpszName);
            // The Qt widget holds line breaks as a single LF, while the window text uses CR LF.
            // TextOf, SetTextOf and ReplaceSel convert in the same way.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            e->SetProgramText(t);
        }
        // EN_UPDATE goes out before EN_CHANGE, in the order Windows programs expect. The
        // single-line branch does the same.
        e->onChanged = [e] {
            NotifyCommand(e, EN_UPDATE);
            NotifyCommand(e, EN_CHANGE);
        };
        rules = e->rules();
        w = e;
    } else {
        auto* e = new QfLineEdit(parent);
        e->setFrame(border);
        e->setReadOnly(style & ES_READONLY);
        if (style & ES_PASSWORD)
            e->setEchoMode(QLineEdit::Password);
        // The two lowest style bits hold the alignment; anything other than centre or right counts
        // as left.
        const DWORD align = style & 0x3;
        e->setAlignment(align == ES_CENTER ? Qt::AlignCenter : (align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
        if (cs.lpszName)
            e->SetProgramText(ToQString(cs.lpszName));
        QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString&) {
            NotifyCommand(e, EN_UPDATE);
            NotifyCommand(e, EN_CHANGE);
        });
        rules = e->rules();
        // Lets the owning window change text the user has entered. The hook captures the widget
        // and not the window, so OnFilterUserText runs on the edit that owns the widget at that
        // time.
        rules->onUserText = [e](QString& text, int& caret) {
            // The window bound now (a subclassing edit takes over the widget).
            if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromWidget(e))) {
                CString t = FromQString(text);
                edit->OnFilterUserText(t, caret);
                text = ToQString(t);
                // The filter may have shortened the text or moved the caret out of range. If
                // "12ab" becomes "12" with the caret at 4, the caret is set to 2.
                caret = std::clamp(caret, 0, static_cast<int>(text.size()));
            }
        };
        w = e;
    }
    rules->upper = style & ES_UPPERCASE;
    rules->lower = style & ES_LOWERCASE;
    rules->digitsOnly = style & ES_NUMBER;
    rules->onMaxText = [w] { NotifyCommand(w, EN_MAXTEXT); };
    m_bQtPaints = TRUE;
    SetFocusPolicyFromStyle(w, style);
    PrepareControl(w, cs);
    return w;
}

// Decides by the widget that was built, not by the style, so it is FALSE as well before a widget
// exists.
BOOL CEdit::IsMultiLine() const { return dynamic_cast<QfTextEdit*>(m_pWidget) != nullptr; }

// Returns the text in window form, with CR LF between lines. WM_GETTEXT and WM_GETTEXTLENGTH both
// use it, so the reported length matches the copied text.
CString CEdit::TextOf() const
{
    if (auto* e = dynamic_cast<QfTextEdit*>(m_pWidget)) {
        QString t = e->toPlainText();
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return FromQString(t);
    }
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        return FromQString(e->text());
    return CString();
}

void CEdit::SetTextOf(const CString& text)
{
    if (auto* e = dynamic_cast<QfTextEdit*>(m_pWidget)) {
        QString t = ToQString(text);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Setting an identical text is skipped for multi-line edits, which keeps the caret, the
        // scroll position and the undo history as they are. The comparison comes after the line
        // breaks have been converted, as the widget's text has LF only.
        if (t != e->toPlainText())
            e->SetProgramText(t);
    } else if (auto* e = dynamic_cast<QfLineEdit*>(m_pWidget)) {
        // The QfLineEdit case must come before the plain QLineEdit one: the later cast would match
        // it as well and go past SetProgramText.
        e->SetProgramText(ToQString(text));
    } else if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) {
        e->setText(ToQString(text));
    }
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        SetTextOf(CString(reinterpret_cast<const char16_t*>(lParam)));
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(ToQString(TextOf()), reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return TextOf().GetLength();
    case WM_GETDLGCODE:
        // An edit asks for characters and arrow keys. It claims all keys, Enter among them, only
        // if it is multi-line and has ES_WANTRETURN; otherwise Enter stays with the dialog.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               ((IsMultiLine() && (GetStyle() & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
    case EM_LIMITTEXT: LimitText(static_cast<int>(wParam)); return 0;
    case EM_SETSEL: SetSel(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case EM_GETSEL: return static_cast<LRESULT>(GetSel());
    case EM_REPLACESEL: ReplaceSel(reinterpret_cast<LPCTSTR>(lParam), static_cast<BOOL>(wParam)); return 0;
    case EM_SETREADONLY: return SetReadOnly(static_cast<BOOL>(wParam));
    case EM_GETMODIFY: return GetModify();
    case EM_SETMODIFY: SetModify(static_cast<BOOL>(wParam)); return 0;
    case EM_GETLINECOUNT: return GetLineCount();
    case WM_CUT:
        if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
            e->cut();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
            p->cut();
        return 0;
    case WM_COPY:
        if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
            e->copy();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
            p->copy();
        return 0;
    case WM_PASTE:
        if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
            e->paste();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
            p->paste();
        return 0;
    case WM_CLEAR:
        // WM_CLEAR deletes the selection only. The test is needed because del() without a
        // selection would remove the character after the caret.
        if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) {
            if (e->hasSelectedText())
                e->del();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
            p->textCursor().removeSelectedText();
        }
        return 0;
    case WM_UNDO:
        if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) {
            // Asked before the undo, because afterwards the answer would describe the next step
            // and not the one just taken.
            const bool can = e->isUndoAvailable();
            e->undo();
            return can;
        }
        if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
            const bool can = p->document()->isUndoAvailable();
            p->undo();
            return can;
        }
        return FALSE;
    case WM_CHAR:
    case WM_KEYDOWN: {
        // A current Qt event means that the user pressed the key; without one, the program sent
        // the message itself.
        const bool fromUser = AfxCurrentQtEvent(m_hWnd, message) != nullptr;
        // Messages sent by the program are carried out here directly, as there is no Qt event
        // behind them to act on. User keys normally go on to the base class, unless m_bKeysAtOnce
        // asks for them to be done now.
        if ((!fromUser || m_bKeysAtOnce) && DoKeyNow(message, wParam))
            return 0;
        // A program-sent key that DoKeyNow does not know ends here with 0 and is not passed to the
        // base class.
        return fromUser ? CWnd::DefWindowProc(message, wParam, lParam) : 0;
    }
    case WM_SETFOCUS: {
        // The base class goes first, so the parent hears of the change only after the default
        // focus handling is done.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParentCommand(this, EN_SETFOCUS);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParentCommand(this, EN_KILLFOCUS);
        return r;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Carries out one character or key on a single-line edit and returns TRUE if it was dealt with.
// Multi-line edits return FALSE at once. On a read-only edit the editing keys are still reported
// as handled, though the text stays as it is.
BOOL CEdit::DoKeyNow(UINT message, WPARAM wParam)
{
    auto* e = qobject_cast<QLineEdit*>(m_pWidget);
    if (!e)
        return FALSE;
    if (message == WM_CHAR) {
        const UINT c = static_cast<UINT>(wParam);
        // Character 8 is backspace. It is tested before the control characters, which the next
        // check turns away.
        if (c == 8) {
            if (!e->isReadOnly())
                e->backspace();
            return TRUE;
        }
        // Control characters, DEL and values that do not fit into one UTF-16 unit are left to the
        // caller.
        if (c < 0x20 || c == 0x7F || c > 0xFFFF)
            return FALSE;
        // insert() replaces the selection, if there is one, as typing does.
        if (!e->isReadOnly())
            e->insert(QString(QChar(static_cast<char16_t>(c))));
        return TRUE;
    }
    // With Shift or Ctrl the user's key keeps Qt's meaning (selection, words).
    if (const QEvent* ev = AfxCurrentQtEvent(m_hWnd, message)) {
        // This test applies to user events only; a program-sent message has no modifiers to look
        // at.
        if (static_cast<const QKeyEvent*>(ev)->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return FALSE;
    }
    switch (wParam) {
    case VK_DELETE:
        if (!e->isReadOnly())
            e->del();
        return TRUE;
    // The false argument moves the caret without extending a selection, here and for the next
    // three keys.
    case VK_LEFT: e->cursorBackward(false); return TRUE;
    case VK_RIGHT: e->cursorForward(false); return TRUE;
    case VK_HOME: e->home(false); return TRUE;
    case VK_END: e->end(false); return TRUE;
    default: return FALSE;
    }
}

void CEdit::LimitText(int nChars)
{
    QfEditValidator* rules = nullptr;
    if (auto* e = dynamic_cast<QfLineEdit*>(m_pWidget))
        rules = e->rules();
    else if (auto* e = dynamic_cast<QfTextEdit*>(m_pWidget))
        rules = e->rules();
    // Zero or a negative number means "no practical limit" and is stored as 0x7FFFFFFE, which
    // GetLimitText then returns. The limit belongs to the widget's rules object, so it is lost if
    // the widget is replaced.
    if (rules)
        rules->limit = nChars <= 0 ? 0x7FFFFFFE : nChars;
}

UINT CEdit::GetLimitText() const
{
    if (auto* e = dynamic_cast<QfLineEdit*>(m_pWidget))
        return static_cast<UINT>(e->rules()->limit);
    if (auto* e = dynamic_cast<QfTextEdit*>(m_pWidget))
        return static_cast<UINT>(e->rules()->limit);
    return 0;
}

// Selects from nStartChar to nEndChar. A negative start removes the selection, and a negative or
// too large end means the end of the text, so (0, -1) selects everything.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) {
        const int len = static_cast<int>(e->text().size());
        if (nStartChar < 0) {
            e->deselect();
            return;
        }
        const int a = std::min(nStartChar, len);
        const int b = (nEndChar < 0 || nEndChar > len) ? len : nEndChar;
        // The length may be negative: (5, 2) on an eight-character text gives setSelection(5, -3),
        // which selects characters 2 to 4 and leaves the caret at 2.
        e->setSelection(a, b - a);
        // An empty range selects nothing but must still move the caret to that place.
        if (b == a)
            e->setCursorPosition(a);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        QTextCursor c = t->textCursor();
        const int len = static_cast<int>(t->toPlainText().size());
        if (nStartChar < 0) {
            c.clearSelection();
        } else {
            c.setPosition(std::min(nStartChar, len));
            // The first call sets the anchor and the caret; KeepAnchor then moves the caret alone,
            // and the selection lies between the two.
            c.setPosition((nEndChar < 0 || nEndChar > len) ? len : nEndChar, QTextCursor::KeepAnchor);
        }
        // textCursor() returns a copy, so the change shows only once the cursor is handed back to
        // the widget.
        t->setTextCursor(c);
    }
}

// Without a selection both values are the caret position. They are set to 0 first, so the caller
// gets defined numbers when there is no widget.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = nEndChar = 0;
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) {
        if (e->hasSelectedText()) {
            nStartChar = static_cast<int>(e->selectionStart());
            nEndChar = nStartChar + static_cast<int>(e->selectedText().size());
        } else {
            nStartChar = nEndChar = e->cursorPosition();
        }
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        const QTextCursor c = t->textCursor();
        nStartChar = c.selectionStart();
        nEndChar = c.selectionEnd();
    }
}

DWORD CEdit::GetSel() const
{
    int a = 0, b = 0;
    GetSel(a, b);
    // Start goes in the low word and end in the high word: 3 to 7 gives 0x00070003. Each has 16
    // bits, so positions above 65535 need the overload with two references.
    return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
}

// Both Qt calls replace the selected text, or insert at the caret if nothing is selected. A
// multi-line edit gets its line breaks as LF first.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    const QString t = ToQString(lpszNewText);
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        e->insert(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        p->insertPlainText(QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CEdit::Clear() { SendMessage(WM_CLEAR); }

void CEdit::Copy() { SendMessage(WM_COPY); }

void CEdit::Cut() { SendMessage(WM_CUT); }

void CEdit::Paste() { SendMessage(WM_PASTE); }

BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(WM_UNDO)); }

BOOL CEdit::CanUndo() const
{
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        return e->isUndoAvailable();
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return p->document()->isUndoAvailable();
    return FALSE;
}

void CEdit::EmptyUndoBuffer()
{
    if (auto* e = dynamic_cast<QfLineEdit*>(m_pWidget)) {
        // Setting the same text again serves to drop the history of a single-line edit. Signals
        // are blocked so that the parent sees no EN_CHANGE for an unchanged text, and the caret is
        // saved because setting the text moves it.
        QSignalBlocker block(e);
        const int pos = e->cursorPosition();
        e->SetProgramText(e->text());
        e->setCursorPosition(pos);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        p->document()->clearUndoRedoStacks();
    }
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        e->setReadOnly(bReadOnly);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        p->setReadOnly(bReadOnly);
    else
        return FALSE;
    // Keeps the style bit in step with the widget, for code that tests GetStyle() and not the Qt
    // property.
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    return TRUE;
}

// A character other than 0 turns masking on, and 0 turns it off. The character is stored in a
// property for GetPasswordChar, while the echo mode decides how Qt masks the text.
void CEdit::SetPasswordChar(TCHAR ch)
{
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget)) {
        e->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
        e->setProperty("qfPasswordChar", static_cast<int>(ch));
        ModifyStyle(ch ? 0 : ES_PASSWORD, ch ? ES_PASSWORD : 0);
    }
}

TCHAR CEdit::GetPasswordChar() const
{
    auto* e = qobject_cast<QLineEdit*>(m_pWidget);
    if (!e || e->echoMode() == QLineEdit::Normal)
        return 0;
    const QVariant v = e->property("qfPasswordChar");
    // An edit created with ES_PASSWORD has masking but no stored character, and reports '*'.
    return v.isValid() ? static_cast<TCHAR>(v.toInt()) : u'*';
}

BOOL CEdit::GetModify() const
{
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        return e->isModified();
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return p->document()->isModified();
    return FALSE;
}

void CEdit::SetModify(BOOL bModified)
{
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        e->setModified(bModified);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        p->document()->setModified(bModified);
}

// Counts text blocks, that is, lines ended by a break; a long line that wraps counts once. An
// empty edit and a single-line edit have one line.
int CEdit::GetLineCount() const
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return std::max(1, p->document()->blockCount());
    return 1;
}

CString CEdit::GetLineText(int nIndex) const
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        const QTextBlock b = p->document()->findBlockByNumber(nIndex);
        return b.isValid() ? FromQString(b.text()) : CString();
    }
    if (auto* e = qobject_cast<QLineEdit*>(m_pWidget))
        return nIndex == 0 ? FromQString(e->text()) : CString();
    return CString();
}

// Copies at most nMaxLength characters and writes no terminating zero, so the caller must use the
// returned count to end the string.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0 || nIndex < 0 || nIndex >= GetLineCount())
        return 0;
    const CString line = GetLineText(nIndex);
    const int n = std::min(line.GetLength(), nMaxLength);
    for (int i = 0; i < n; ++i)
        lpszBuffer[i] = line[i];
    return n;
}

int CEdit::LineIndex(int nLine) const
{
    auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget);
    if (!p)
        return (nLine <= 0) ? 0 : -1;
    // A negative number asks for the line with the caret.
    if (nLine < 0)
        nLine = p->textCursor().blockNumber();
    if (nLine >= p->document()->blockCount())
        return -1;
    // Line breaks count as CR LF, as in the window text.
    int index = 0;
    // Adds up the length of each earlier line plus 2 for its CR LF. For lines "ab", "cde", "f" the
    // starts are 0, 4 and 9.
    for (QTextBlock b = p->document()->firstBlock(); b.isValid() && b.blockNumber() < nLine; b = b.next())
        index += static_cast<int>(b.text().size()) + 2;
    return index;
}

int CEdit::LineFromChar(int nIndex) const
{
    auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget);
    if (!p)
        return 0;
    if (nIndex < 0)
        return p->textCursor().blockNumber();
    int index = 0;
    for (QTextBlock b = p->document()->firstBlock(); b.isValid(); b = b.next()) {
        const int len = static_cast<int>(b.text().size());
        if (nIndex <= index + len)
            return b.blockNumber();
        index += len + 2;
    }
    // An index beyond the text belongs to the last line.
    return std::max(0, p->document()->blockCount() - 1);
}

int CEdit::LineLength(int nLine) const
{
    // Of the line that holds character nLine, as the edit control counts.
    return GetLineText(LineFromChar(nLine)).GetLength();
}

int CEdit::GetFirstVisibleLine() const
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget))
        return p->verticalScrollBar()->value();
    return 0;
}

void CEdit::LineScroll(int nLines, int nChars)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_pWidget)) {
        // The scroll bar keeps its value within its range, so scrolling too far stops at the first
        // or last position.
        p->verticalScrollBar()->setValue(p->verticalScrollBar()->value() + nLines);
        p->horizontalScrollBar()->setValue(p->horizontalScrollBar()->value() + nChars);
    }
}

// ---------------------------------------------------------------- CStatic

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

namespace {
// What a static shows of its text: without the '&' marks unless SS_NOPREFIX,
// shortened to its width with an ellipsis style.
QString StaticShownText(QLabel* l, const QString& text, DWORD style)
{
    // Marks are removed before the text is shortened, so the width is measured on the characters
    // that are shown.
    QString shown = (style & SS_NOPREFIX) ? text : WithoutPrefix(text);
    if (style & SS_ELLIPSISMASK) {
        l->setWordWrap(false);
        // End ellipsis cuts on the right; the other ellipsis styles cut in the middle, which keeps
        // the start and the end of a path readable.
        const Qt::TextElideMode mode = (style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS ? Qt::ElideRight : Qt::ElideMiddle;
        shown = l->fontMetrics().elidedText(shown, mode, l->contentsRect().width());
    }
    return shown;
}
} // namespace

QWidget* CStatic::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* l = new QLabel(parent);
    // Without this QLabel could take a text containing tags for rich text and format it.
    l->setTextFormat(Qt::PlainText);
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_CENTER: l->setAlignment(Qt::AlignHCenter | Qt::AlignTop); l->setWordWrap(true); break;
    case SS_RIGHT: l->setAlignment(Qt::AlignRight | Qt::AlignTop); l->setWordWrap(true); break;
    case SS_LEFT: l->setAlignment(Qt::AlignLeft | Qt::AlignTop); l->setWordWrap(true); break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: l->setAlignment(Qt::AlignLeft | Qt::AlignTop); break;
    case SS_ETCHEDHORZ: l->setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
    case SS_ETCHEDVERT: l->setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
    case SS_ETCHEDFRAME: l->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: l->setFrameStyle(QFrame::Box | QFrame::Plain); break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window,
                     type == SS_BLACKRECT ? QColor(Qt::black) : (type == SS_WHITERECT ? QColor(Qt::white) : QColor(Qt::gray)));
        l->setPalette(pal);
        // A plain child widget does not fill its own background, so the palette colour would not
        // show without this flag.
        l->setAutoFillBackground(true);
        break;
    }
    default: l->setAlignment(Qt::AlignLeft | Qt::AlignTop); break;
    }
    if (style & SS_CENTERIMAGE)
        l->setAlignment((l->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // A picture static names its bitmap as "#id" and takes the bitmap's size.
    if (type == SS_BITMAP) {
        const QString name = ToQString(cs.lpszName);
        bool ok = false;
        // "#123" looks up bitmap 123. A name without '#', or with something other than digits
        // after it, leaves ok false and no lookup is made.
        const UINT id = name.startsWith(QLatin1Char('#')) ? name.mid(1).toUInt(&ok) : 0;
        if (const ImageResource* img = ok ? AfxFindImage(kImageBitmap, id) : nullptr) {
            const QPixmap pm = QPixmap::fromImage(QImage::fromData(img->data, static_cast<int>(img->size)));
            // If the image is not found or cannot be decoded, the label stays empty and keeps the
            // size from the template.
            if (!pm.isNull()) {
                l->setPixmap(pm);
                // cs is the caller's structure, so the new size is handed back through it.
                cs.cx = pm.width();
                cs.cy = pm.height();
            }
        }
        l->setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
        l->setFocusPolicy(Qt::NoFocus);
        // The name is a resource reference and not a caption; clearing it keeps the caller from
        // treating it as window text.
        cs.lpszName = nullptr;
        m_bQtPaints = TRUE;
        PrepareControl(l, cs);
        return l;
    }
    if (style & SS_SUNKEN)
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Statics let the mouse through unless they notify.
    if (!(style & SS_NOTIFY))
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setFocusPolicy(Qt::NoFocus);
    const QString text = ToQString(cs.lpszName);
    // The full text is kept apart from what the label shows, because '&' marks and shortened parts
    // are missing there. WM_GETTEXT and WM_GETTEXTLENGTH answer from this property.
    l->setProperty("qfText", text);
    l->setText(StaticShownText(l, text, style));
    m_bQtPaints = TRUE;
    PrepareControl(l, cs);
    return l;
}

// Has an effect only once the widget exists; a colour set before that is not remembered.
void CStatic::SetTextColor(COLORREF color)
{
    if (!m_pWidget)
        return;
    QPalette pal = m_pWidget->palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    m_pWidget->setPalette(pal);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* l = qobject_cast<QLabel*>(m_pWidget);
    switch (message) {
    case WM_SETTEXT:
        if (l) {
            const QString t = ToQString(reinterpret_cast<const char16_t*>(lParam));
            // The stored text and the shown text must be updated together, or WM_GETTEXT would
            // return the old one.
            l->setProperty("qfText", t);
            l->setText(StaticShownText(l, t, GetStyle()));
        }
        return TRUE;
    case WM_GETTEXT:
        return l ? CopyTextOut(l->property("qfText").toString(), reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam)) : 0;
    case WM_GETTEXTLENGTH:
        return l ? l->property("qfText").toString().size() : 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONUP:
        // Clicks are reported only with SS_NOTIFY, the same bit that lets the mouse reach the
        // label at creation. The message then still goes to the base class.
        if (GetStyle() & SS_NOTIFY)
            AfxNotifyParentCommand(this, STN_CLICKED);
        break;
    case WM_LBUTTONDBLCLK:
        if (GetStyle() & SS_NOTIFY)
            AfxNotifyParentCommand(this, STN_DBLCLK);
        break;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CComboBox

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CComboBox::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* c = new QfComboBox(parent);
    // The two lowest bits give the kind. The simple and drop-down kinds get an edit field, while a
    // drop-down list stays non-editable and is used by selection alone.
    const DWORD kind = style & 0x3;
    if (kind == CBS_DROPDOWN || kind == CBS_SIMPLE) {
        c->setEditable(true);
        auto* e = new QfLineEdit(c);
        c->setLineEdit(e);
        // Pressing Enter must not add the typed text to the list, and Qt's completer must not
        // finish words while the user types. Both are defaults of an editable QComboBox.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        e->rules()->upper = style & CBS_UPPERCASE;
        // textEdited is emitted for user input and not for setText(), so text set by the program
        // sends no CBN_EDITCHANGE.
        QObject::connect(e, &QLineEdit::textEdited, c, [c](const QString&) {
            NotifyCommand(c, CBN_EDITUPDATE);
            NotifyCommand(c, CBN_EDITCHANGE);
        });
    }
    // The template height is the height with the list open; the box itself is one line high.
    const int boxHeight = c->sizeHint().height();
    // The part of the height below the box becomes the number of rows in the open list. With a
    // height of 100, a box of 24 and rows of 18, 76 / 18 gives 4 rows. At least one row is kept.
    if (cs.cy > boxHeight) {
        const int rowHeight = std::max(1, c->fontMetrics().height() + 2);
        c->setMaxVisibleItems(std::max(1, (cs.cy - boxHeight) / rowHeight));
    }
    c->setFixedHeight(boxHeight);
    // Tells the caller the real height, so that the closed box is not laid out at the height of
    // its open list.
    cs.cy = boxHeight;
    c->setCurrentIndex(-1);
    c->onDropDown = [c] { NotifyCommand(c, CBN_DROPDOWN); };
    c->onCloseUp = [c] { NotifyCommand(c, CBN_CLOSEUP); };
    // Qt emits "activated" when the user picks an entry, even the one already selected, and not
    // when the program sets the index. SetCurSel therefore sends no notification.
    QObject::connect(c, &QComboBox::activated, c, [c](int) {
        NotifyCommand(c, CBN_SELCHANGE);
        NotifyCommand(c, CBN_SELENDOK);
    });
    m_bQtPaints = TRUE;
    SetFocusPolicyFromStyle(c, style);
    PrepareControl(c, cs);
    return c;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    switch (message) {
    case WM_SETTEXT:
        // A drop-down list has no text of its own.
        if (c && c->isEditable()) {
            if (auto* e = dynamic_cast<QfLineEdit*>(c->lineEdit()))
                e->SetProgramText(ToQString(reinterpret_cast<const char16_t*>(lParam)));
            return TRUE;
        }
        // Setting the text of a drop-down list fails here; its text changes through the selection.
        return CB_ERR;
    case WM_GETTEXT:
        return c ? CopyTextOut(c->currentText(), reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam)) : 0;
    case WM_GETTEXTLENGTH:
        return c ? c->currentText().size() : 0;
    case WM_GETDLGCODE:
        // An open list takes Enter and Esc itself.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (GetDroppedState() ? DLGC_WANTALLKEYS : 0);
    case CB_ADDSTRING: return AddString(reinterpret_cast<LPCTSTR>(lParam));
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(static_cast<int>(wParam));
    case CB_RESETCONTENT: ResetContent(); return CB_OKAY;
    case WM_SETFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParentCommand(this, CBN_SETFOCUS);
        return r;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        AfxNotifyParentCommand(this, CBN_KILLFOCUS);
        return r;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Needs an existing widget, which it does not test; AddString checks that before it calls this.
int CComboBox::SortedPosition(const CString& s) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    return SortedIndex(c->count(), ToQString(s), [c](int i) { return c->itemText(i); });
}

// Inserts at the given place even if the list is sorted; a negative index appends. An index
// greater than the count is refused, as it would leave a gap.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || nIndex > c->count())
        return CB_ERR;
    const int at = nIndex < 0 ? c->count() : nIndex;
    const int cur = c->currentIndex();
    const QString edit = c->isEditable() ? c->currentText() : QString();
    QfQuiet quiet(c);
    QSignalBlocker block(c);
    c->insertItem(at, ToQString(lpszString));
    // Adding entries never changes the selection or the edit text.
    c->setCurrentIndex(cur < 0 ? -1 : (cur >= at ? cur + 1 : cur));
    // Setting the index can overwrite what the user has typed, so the saved text is put back if it
    // differs.
    if (c->isEditable() && c->currentText() != edit) {
        if (auto* e = dynamic_cast<QfLineEdit*>(c->lineEdit()))
            e->SetProgramText(edit);
    }
    return at;
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c)
        return CB_ERR;
    // With CBS_SORT the place comes from the text order; otherwise the entry goes to the end. The
    // returned index can thus differ from the old count, and callers should use it for
    // SetItemData.
    return InsertString((GetStyle() & CBS_SORT) ? SortedPosition(CString(lpszString)) : c->count(), lpszString);
}

int CComboBox::DeleteString(UINT nIndex)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || static_cast<int>(nIndex) >= c->count())
        return CB_ERR;
    const int cur = c->currentIndex();
    const QString edit = c->isEditable() ? c->currentText() : QString();
    QSignalBlocker block(c);
    c->removeItem(static_cast<int>(nIndex));
    const int i = static_cast<int>(nIndex);
    // Deleting the selected entry leaves nothing selected, where Qt would move on to a neighbour.
    // A later selection moves up: with 3 selected, deleting 1 gives 2.
    c->setCurrentIndex(cur == i ? -1 : (cur > i ? cur - 1 : cur));
    if (c->isEditable() && c->currentText() != edit) {
        if (auto* e = dynamic_cast<QfLineEdit*>(c->lineEdit()))
            e->SetProgramText(edit);
    }
    // Returns the number of entries left, not the index that was deleted.
    return c->count();
}

void CComboBox::ResetContent()
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c)
        return;
    QSignalBlocker block(c);
    c->clear();
    // The edit field is emptied as well; a drop-down list has none and the cast gives null.
    if (auto* e = dynamic_cast<QfLineEdit*>(c->lineEdit()))
        e->SetProgramText(QString());
}

int CComboBox::GetCount() const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    return c ? c->currentIndex() : CB_ERR;
}

// Selects an entry without notifying the parent. An index out of range clears the selection and
// the edit text and returns CB_ERR, so for -1 that result is the normal outcome and not a failure.
int CComboBox::SetCurSel(int nSelect)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c)
        return CB_ERR;
    QSignalBlocker block(c);
    if (nSelect < 0 || nSelect >= c->count()) {
        c->setCurrentIndex(-1);
        if (auto* e = dynamic_cast<QfLineEdit*>(c->lineEdit()))
            e->SetProgramText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(nSelect);
    return nSelect;
}

// The size of the buffer is not known here. It must have room for GetLBTextLen() characters plus
// the terminating zero.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count() || !lpszText)
        return CB_ERR;
    const QString t = c->itemText(nIndex);
    return CopyTextOut(t, lpszText, static_cast<int>(t.size()) + 1);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    rString = (c && nIndex >= 0 && nIndex < c->count()) ? FromQString(c->itemText(nIndex)) : CString();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    return static_cast<int>(c->itemText(nIndex).size());
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c)
        return CB_ERR;
    return FindEntry(c->count(), nStartAfter, ToQString(lpszString), false, [c](int i) { return c->itemText(i); });
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c)
        return CB_ERR;
    return FindEntry(c->count(), nIndexStart, ToQString(lpszFind), true, [c](int i) { return c->itemText(i); });
}

// Selects the first entry that begins with the text, ignoring case. If there is none, the current
// selection stays.
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    const int i = FindString(nStartAfter, lpszString);
    if (i < 0)
        return CB_ERR;
    return SetCurSel(i);
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    // Stored as a 64-bit number, so a pointer passed as item data comes back whole. The data
    // belongs to the entry and moves with it when others are inserted or deleted.
    c->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    // An entry without data gives 0. The error value is CB_ERR cast to the data type, so a stored
    // value of -1 cannot be told from a bad index.
    return static_cast<DWORD_PTR>(c->itemData(nIndex).toULongLong());
}

// Works only for kinds with an edit field and returns FALSE for a drop-down list. As in CEdit,
// zero or less lifts the limit.
BOOL CComboBox::LimitText(int nMaxChars)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    auto* e = c ? dynamic_cast<QfLineEdit*>(c->lineEdit()) : nullptr;
    if (!e)
        return FALSE;
    e->rules()->limit = nMaxChars <= 0 ? 0x7FFFFFFE : nMaxChars;
    return TRUE;
}

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    QLineEdit* e = c ? c->lineEdit() : nullptr;
    if (!e)
        return CB_ERR;
    if (nStartChar < 0) {
        e->deselect();
        return TRUE;
    }
    const int len = static_cast<int>(e->text().size());
    const int a = std::min(nStartChar, len);
    const int b = (nEndChar < 0 || nEndChar > len) ? len : nEndChar;
    e->setSelection(a, b - a);
    return TRUE;
}

DWORD CComboBox::GetEditSel() const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    QLineEdit* e = c ? c->lineEdit() : nullptr;
    if (!e)
        return static_cast<DWORD>(CB_ERR);
    const int a = e->hasSelectedText() ? static_cast<int>(e->selectionStart()) : e->cursorPosition();
    // Without a selection selectedText() is empty, so both ends are the caret position. The
    // packing is the same as in CEdit::GetSel.
    const int b = a + static_cast<int>(e->selectedText().size());
    return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (auto* c = qobject_cast<QComboBox*>(m_pWidget)) {
        if (bShowIt)
            c->showPopup();
        else
            c->hidePopup();
    }
}

BOOL CComboBox::GetDroppedState() const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    return c && c->view() && c->view()->isVisible();
}

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || !c->view())
        return CB_ERR;
    // A minimum width lets the list be wider than the box but never narrower, which is why
    // GetDroppedWidth takes the larger of the two. A box of 120 with a set width of 200 reports
    // 200.
    c->view()->setMinimumWidth(static_cast<int>(nWidth));
    return static_cast<int>(nWidth);
}

int CComboBox::GetDroppedWidth() const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c)
        return CB_ERR;
    return std::max(c->width(), c->view() ? c->view()->minimumWidth() : 0);
}

int CComboBox::GetTopIndex() const
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || !c->view())
        return CB_ERR;
    // The row at the top left corner of the view; an empty list has no row there and reports 0.
    const QModelIndex top = c->view()->indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

int CComboBox::SetTopIndex(int nIndex)
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (!c || !c->view() || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    c->view()->scrollTo(c->model()->index(nIndex, 0), QAbstractItemView::PositionAtTop);
    return 0;
}

void CComboBox::Clear()
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    // Without a selection del() would remove the character after the caret, so the selection is
    // tested first.
    if (c && c->lineEdit() && c->lineEdit()->hasSelectedText())
        c->lineEdit()->del();
}

void CComboBox::Copy()
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (c && c->lineEdit())
        c->lineEdit()->copy();
}

void CComboBox::Cut()
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (c && c->lineEdit())
        c->lineEdit()->cut();
}

void CComboBox::Paste()
{
    auto* c = qobject_cast<QComboBox*>(m_pWidget);
    if (c && c->lineEdit())
        c->lineEdit()->paste();
}

// ---------------------------------------------------------------- CListBox

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CListBox::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* l = new QListWidget(parent);
    // The order of the tests matters: LBS_NOSEL wins over the others, and LBS_EXTENDEDSEL wins
    // over LBS_MULTIPLESEL when both are set.
    if (style & LBS_NOSEL)
        l->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL)
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        l->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // LBS_DISABLENOSCROLL keeps the bar in view even when nothing can be scrolled, and overrides
    // the policy set just above.
    if (style & LBS_DISABLENOSCROLL)
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER) && !(cs.dwExStyle & WS_EX_CLIENTEDGE))
        l->setFrameShape(QFrame::NoFrame);
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l] {
        CWnd* w = Owner(l);
        // Qt emits this signal for program changes too. Methods that alter rows or the selection
        // open a QfQuiet scope, and this test keeps those changes from reaching the parent as
        // LBN_SELCHANGE.
        if (w && !QfQuiet::IsQuiet(l) && (w->GetStyle() & LBS_NOTIFY))
            AfxNotifyParentCommand(w, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l](QListWidgetItem*) {
        CWnd* w = Owner(l);
        if (w && (w->GetStyle() & LBS_NOTIFY))
            AfxNotifyParentCommand(w, LBN_DBLCLK);
    });
    m_bQtPaints = TRUE;
    SetFocusPolicyFromStyle(l, style);
    PrepareControl(l, cs);
    return l;
}

// Puts the row where it is told, even with LBS_SORT; only AddString looks for the sorted place. A
// negative index appends.
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex > l->count())
        return LB_ERR;
    const int at = nIndex < 0 ? l->count() : nIndex;
    QfQuiet quiet(l);
    l->insertItem(at, ToQString(lpszItem));
    return at;
}

int CListBox::AddString(LPCTSTR lpszItem)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l)
        return LB_ERR;
    const int at = (GetStyle() & LBS_SORT)
                       ? SortedIndex(l->count(), ToQString(lpszItem), [l](int i) { return l->item(i)->text(); })
                       : l->count();
    return InsertString(at, lpszItem);
}

int CListBox::DeleteString(UINT nIndex)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || static_cast<int>(nIndex) >= l->count())
        return LB_ERR;
    QfQuiet quiet(l);
    // takeItem removes the row and hands its ownership to the caller, so it must be deleted here.
    delete l->takeItem(static_cast<int>(nIndex));
    return l->count();
}

void CListBox::ResetContent()
{
    if (auto* l = qobject_cast<QListWidget*>(m_pWidget)) {
        QfQuiet quiet(l);
        l->clear();
    }
}

int CListBox::GetCount() const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l)
        return LB_ERR;
    // With multiple selection there is no single selected row, so the caret row is returned, or -1
    // if there is none.
    if (IsMulti())
        return l->currentRow();
    // The current row alone is not enough here: SetCaretIndex can move it without selecting, and a
    // row can be current while nothing is selected.
    const QList<QListWidgetItem*> sel = l->selectedItems();
    return sel.isEmpty() ? LB_ERR : l->row(sel.first());
}

// For single-selection lists; others are refused and use SetSel. As with the combo box, an index
// out of range clears the selection and returns LB_ERR even when -1 was meant.
int CListBox::SetCurSel(int nSelect)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || IsMulti())
        return LB_ERR;
    QfQuiet quiet(l);
    if (nSelect < 0 || nSelect >= l->count()) {
        l->clearSelection();
        // Also resets the caret row. NoUpdate keeps this call from touching the selection that has
        // just been cleared.
        l->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return LB_ERR;
    }
    l->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    return nSelect;
}

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count() || !lpszBuffer)
        return LB_ERR;
    const QString t = l->item(nIndex)->text();
    // The buffer must hold GetTextLen() characters and the terminating zero, as its size is not
    // passed in.
    return CopyTextOut(t, lpszBuffer, static_cast<int>(t.size()) + 1);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    rString = (l && nIndex >= 0 && nIndex < l->count()) ? FromQString(l->item(nIndex)->text()) : CString();
}

int CListBox::GetTextLen(int nIndex) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    return static_cast<int>(l->item(nIndex)->text().size());
}

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l)
        return LB_ERR;
    return FindEntry(l->count(), nStartAfter, ToQString(lpszItem), false, [l](int i) { return l->item(i)->text(); });
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l)
        return LB_ERR;
    return FindEntry(l->count(), nIndexStart, ToQString(lpszFind), true, [l](int i) { return l->item(i)->text(); });
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    const int i = FindString(nStartAfter, lpszItem);
    // A list with multiple selection returns LB_ERR even if the text was found, because SetCurSel
    // does not serve it.
    if (i < 0 || IsMulti())
        return LB_ERR;
    return SetCurSel(i);
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    // Kept under Qt::UserRole as a 64-bit number, so it does not mix with the row's text.
    // GetItemData reads the same role and gives 0 for a row without data.
    l->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(l->item(nIndex)->data(Qt::UserRole).toULongLong());
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || !IsMulti() || nIndex >= l->count())
        return LB_ERR;
    QfQuiet quiet(l);
    // A negative index applies the change to all rows; the quiet scope keeps each of these steps
    // from notifying the parent.
    if (nIndex < 0) {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(bSelect);
    } else {
        l->item(nIndex)->setSelected(bSelect);
    }
    return 0;
}

int CListBox::GetSel(int nIndex) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    return l->item(nIndex)->isSelected() ? 1 : 0;
}

int CListBox::GetSelCount() const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || !IsMulti())
        return LB_ERR;
    return static_cast<int>(l->selectedItems().size());
}

int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || !IsMulti())
        return LB_ERR;
    int n = 0;
    // Walks the rows instead of using selectedItems(), so the indices come out in ascending order.
    // rgIndex must have room for nMaxItems numbers; selected rows beyond that are left out, and
    // the count written is returned.
    for (int i = 0; i < l->count() && n < nMaxItems; ++i) {
        if (l->item(i)->isSelected())
            rgIndex[n++] = i;
    }
    return n;
}

int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || !IsMulti())
        return LB_ERR;
    QfQuiet quiet(l);
    // The range includes both ends and is cut to the rows that exist: -2 to 100 in a list of five
    // changes rows 0 to 4. If the first is greater than the last, nothing changes and the result
    // is still 0.
    for (int i = std::max(0, nFirstItem); i <= nLastItem && i < l->count(); ++i)
        l->item(i)->setSelected(bSelect);
    return 0;
}

int CListBox::GetTopIndex() const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l)
        return LB_ERR;
    const QModelIndex top = l->indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

int CListBox::SetTopIndex(int nIndex)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    l->scrollToItem(l->item(nIndex), QAbstractItemView::PositionAtTop);
    return 0;
}

namespace {
// Every row of a list box at one height, whatever its font asks for.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    ItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is replaced; the width still comes from the row's content, which
        // horizontal scrolling depends on.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(m_height);
        return s;
    }
    // Changed directly by SetItemHeight, which must then ask for a new layout, as the view does
    // not notice the new value.
    int m_height;
};
} // namespace

int CListBox::SetItemHeight(int /*nIndex*/, UINT cyItemHeight)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    // Accepts heights from 1 to 255. The index is ignored, since one height applies to all rows.
    if (!l || cyItemHeight == 0 || cyItemHeight > 255)
        return LB_ERR;
    // A delegate from an earlier call is reused. A new one gets the list as its parent, because
    // setItemDelegate does not take ownership and the delegate would not be freed otherwise.
    if (auto* d = dynamic_cast<ItemHeightDelegate*>(l->itemDelegate()))
        d->m_height = static_cast<int>(cyItemHeight);
    else
        l->setItemDelegate(new ItemHeightDelegate(static_cast<int>(cyItemHeight), l));
    l->doItemsLayout();
    return 0;
}

int CListBox::GetItemHeight(int /*nIndex*/) const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l)
        return LB_ERR;
    if (auto* d = dynamic_cast<ItemHeightDelegate*>(l->itemDelegate()))
        return d->m_height;
    // Without a fixed height the first row stands for all, and an empty list answers with the
    // height of its font.
    return l->count() > 0 ? l->sizeHintForRow(0) : l->fontMetrics().height();
}

int CListBox::GetCaretIndex() const
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    return l ? l->currentRow() : LB_ERR;
}

int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    auto* l = qobject_cast<QListWidget*>(m_pWidget);
    if (!l || nIndex < 0 || nIndex >= l->count())
        return LB_ERR;
    QfQuiet quiet(l);
    // Moves the caret row without changing which rows are selected, in single-selection lists too.
    // GetCurSel reads the selected rows there for this reason.
    l->setCurrentRow(nIndex, QItemSelectionModel::NoUpdate);
    if (bScroll)
        l->scrollToItem(l->item(nIndex));
    return 0;
}
