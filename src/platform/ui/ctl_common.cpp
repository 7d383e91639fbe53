// Spin buttons, sliders, progress bars, date and time pickers and IP address
// controls.
#include "platform/ui/controls.h"

#include "platform/ui/ctl_widgets_p.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/qtglue_p.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QProgressBar>
#include <QSlider>

// Puts MFC-style control classes in front of Qt widgets. Each Create passes a window class name to
// CWnd::Create, and the CreateWidget overrides build the Qt widget and wire its signals or
// callbacks where the control reports anything. User actions go from the widget to its CWnd,
// looked up with CWnd::FromWidget, and on to the parent as scroll messages, commands or
// notifications. Slider and picker setters that move the value hold a QfQuiet, so the parent hears
// nothing of them. State lives in the widget, as fields or "qf" dynamic properties, so calls made
// without a widget return a neutral value or do nothing.
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

// ---------------------------------------------------------------- CSpinButtonCtrl

namespace {
// Arrow keys in the buddy step the spin button.
class SpinKeyFilter : public QObject {
public:
    // Owned by the spin button but installed on the buddy. SetBuddy finds it by this object name
    // when the buddy changes, so the name here and there must match.
    SpinKeyFilter(QfUpDown* spin) : QObject(spin), m_spin(spin) { setObjectName(QStringLiteral("qfSpinKeys")); }
    // Returning true swallows the key, so the buddy does not also move its caret. Keys other than
    // the arrows, and arrows while the spin button is disabled, return false and reach the buddy
    // as usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        int dir = 0;
        if (key == Qt::Key_Up || (m_spin->onStep && key == Qt::Key_Right && IsHorizontal()))
            dir = +1;
        else if (key == Qt::Key_Down || (key == Qt::Key_Left && IsHorizontal()))
            dir = -1;
        if (!dir || !m_spin->isEnabled())
            return false;
        if (m_spin->onStep)
            m_spin->onStep(dir);
        // A key press has no separate release step here, so each one ends with the same
        // SB_ENDSCROLL message that onRelease sends for the mouse.
        if (m_spin->onRelease)
            m_spin->onRelease();
        return true;
    }

private:
    bool IsHorizontal() const
    {
        CWnd* w = CWnd::FromWidget(m_spin);
        return w && (w->GetStyle() & UDS_HORZ);
    }
    QfUpDown* m_spin;
};

// A null widget gives null as well, so callers need just one test for both a missing and a foreign
// widget.
QfUpDown* Spin(QWidget* w) { return dynamic_cast<QfUpDown*>(w); }

// Reads a buddy's text as a number. Surrounding blanks and commas are dropped, so "1,234" gives
// 1234, and in base 16 "0x1F" gives 31. On failure out is left untouched.
bool ParseInt(const QString& text, int base, int& out)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    long long v = 0;
    if (base == 16) {
        if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
            t = t.mid(2);
        v = t.toLongLong(&ok, 16);
    } else {
        v = t.toLongLong(&ok, 10);
    }
    // The value is parsed as 64 bits so that one outside the int range is refused here instead of
    // being cut down by the cast below.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}
} // namespace

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CSpinButtonCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    auto* s = new QfUpDown(parent, (cs.style & UDS_HORZ) != 0);
    // The CWnd is looked up at each call instead of being captured, so a widget with no
    // CSpinButtonCtrl attached does nothing.
    s->onStep = [s](int dir) {
        if (auto* c = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromWidget(s)))
            c->Step(dir);
    };
    s->onRelease = [s] {
        CWnd* c = CWnd::FromWidget(s);
        CWnd* parent = c ? c->GetParent() : nullptr;
        if (parent)
            parent->SendMessage((c->GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                                reinterpret_cast<LPARAM>(c->GetSafeHwnd()));
    };
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(s, cs);
    // The arrows take no focus, so it stays with the buddy while the user clicks them. This comes
    // after the common preparation so that it has the last word.
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

int CSpinButtonCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    const int r = CWnd::OnCreate(lpCreateStruct);
    // The buddy of an auto-buddy spin button is the window made just before it.
    if (r != -1 && (GetStyle() & UDS_AUTOBUDDY)) {
        if (CWnd* parent = GetParent()) {
            const std::vector<CWnd*> kids = parent->GetChildWindows();
            auto me = std::find(kids.begin(), kids.end(), this);
            // A spin button that is its parent's first child has no predecessor and stays without
            // a buddy.
            if (me != kids.end() && me != kids.begin())
                SetBuddy(*(me - 1));
        }
    }
    return r;
}

// Attaches a new buddy and returns the previous one; null just detaches. The steps are: remove the
// old key filter, store the handle, install a new filter if UDS_ARROWKEYS is set, share out the
// rectangle, and fill in an empty buddy.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    QfUpDown* s = Spin(m_pWidget);
    if (!s)
        return nullptr;
    CWnd* old = FromHandle(s->buddy);
    // Deleting the filter also removes it from the old buddy, as Qt drops a destroyed object from
    // event filter lists. Without this, the old buddy's arrow keys would go on stepping this
    // control.
    delete s->findChild<QObject*>(QStringLiteral("qfSpinKeys"), Qt::FindDirectChildrenOnly);
    s->buddy = pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr;
    if (!pWndBuddy || !pWndBuddy->GetWidget())
        return old;
    if (GetStyle() & UDS_ARROWKEYS)
        pWndBuddy->GetWidget()->installEventFilter(new SpinKeyFilter(s));
    // Aligned spin buttons sit inside the buddy's old rectangle, which narrows.
    const DWORD style = GetStyle();
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        QWidget* b = pWndBuddy->GetWidget();
        QRect r = b->geometry();
        const int w = std::max(1, s->width());
        if (style & UDS_ALIGNRIGHT) {
            // QRect::right() is left + width - 1, hence the + 1. For a buddy at x = 10 with width
            // 100 and a spin button 16 wide, right() is 109, the spin button goes to x = 94 and
            // the buddy keeps width 84.
            s->setGeometry(r.right() + 1 - w, r.top(), w, r.height());
            r.setWidth(std::max(0, r.width() - w));
        } else {
            s->setGeometry(r.left(), r.top(), w, r.height());
            // setLeft moves the left edge and leaves the right one in place, so this narrows the
            // buddy by w instead of shifting it.
            r.setLeft(r.left() + w);
        }
        b->setGeometry(r);
    }
    // A buddy that already holds a text keeps it: its owner may have put a value there that the
    // position does not know yet.
    CString text;
    pWndBuddy->GetWindowText(text);
    if ((style & UDS_SETBUDDYINT) && text.IsEmpty())
        ShowInBuddy();
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    QfUpDown* s = Spin(m_pWidget);
    return s ? FromHandle(s->buddy) : nullptr;
}

// The lower bound may be greater than the upper one; the other methods sort the two where they
// need an interval. The position is not adjusted here.
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    if (QfUpDown* s = Spin(m_pWidget)) {
        s->lower = nLower;
        s->upper = nUpper;
    }
}

DWORD CSpinButtonCtrl::GetRange() const
{
    int lo = 0, hi = 0;
    GetRange32(lo, hi);
    // The upper bound goes in the low word and the lower bound in the high word, so 0 to 100 gives
    // 0x00000064. Bounds beyond 16 bits are cut; GetRange32 returns them whole.
    return MAKELONG(static_cast<WORD>(hi), static_cast<WORD>(lo));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    QfUpDown* s = Spin(m_pWidget);
    lower = s ? s->lower : 0;
    upper = s ? s->upper : 0;
}

// Clamps to the range, whichever way round its bounds are, and returns the position held before.
// With bounds 100 and 0, setting 150 stores 100.
int CSpinButtonCtrl::SetPos32(int nPos)
{
    QfUpDown* s = Spin(m_pWidget);
    if (!s)
        return 0;
    const int old = s->pos;
    s->pos = std::clamp(nPos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
    ShowInBuddy();
    return old;
}

// Takes the number from the buddy's text without changing the stored position. It fails, leaving
// pos alone, when there is no buddy, the text is no number in the current base, or the value is
// out of range.
BOOL CSpinButtonCtrl::ReadBuddy(int& pos) const
{
    QfUpDown* s = Spin(m_pWidget);
    CWnd* buddy = s ? FromHandle(s->buddy) : nullptr;
    if (!buddy)
        return FALSE;
    CString text;
    buddy->GetWindowText(text);
    int v = 0;
    if (!ParseInt(ToQString(text), s->base, v) || v < std::min(s->lower, s->upper) || v > std::max(s->lower, s->upper))
        return FALSE;
    pos = v;
    return TRUE;
}

// With UDS_SETBUDDYINT the buddy's text is the authority, as the user may have typed there, so the
// stored position is refreshed from it even though the method is const. If the text cannot be
// used, the last good position is returned and *pbError is set.
int CSpinButtonCtrl::GetPos32(BOOL* pbError) const
{
    QfUpDown* s = Spin(m_pWidget);
    if (pbError)
        *pbError = FALSE;
    if (!s)
        return 0;
    if ((GetStyle() & UDS_SETBUDDYINT) && s->buddy) {
        int v = 0;
        if (ReadBuddy(v))
            s->pos = v;
        else if (pbError)
            *pbError = TRUE;
    }
    return s->pos;
}

// Accepts 10 or 16 and returns the former base; 0 means that the call was refused. The buddy is
// rewritten at once, since its text is later parsed in the new base: 31 changes from "31" to
// "0x001F".
int CSpinButtonCtrl::SetBase(int nBase)
{
    QfUpDown* s = Spin(m_pWidget);
    if (!s || (nBase != 10 && nBase != 16))
        return 0;
    const int old = s->base;
    s->base = nBase;
    ShowInBuddy();
    return old;
}

UINT CSpinButtonCtrl::GetBase() const
{
    QfUpDown* s = Spin(m_pWidget);
    return s ? static_cast<UINT>(s->base) : 10;
}

void CSpinButtonCtrl::ShowInBuddy()
{
    QfUpDown* s = Spin(m_pWidget);
    if (!s || !(GetStyle() & UDS_SETBUDDYINT))
        return;
    CWnd* buddy = FromHandle(s->buddy);
    if (!buddy)
        return;
    // Plain digits: a thousands separator would make the buddy's own number check fail.
    CString text;
    if (s->base == 16)
        text.Format(u"0x%04X", static_cast<unsigned>(s->pos));
    else
        text.Format(u"%d", s->pos);
    CString now;
    buddy->GetWindowText(now);
    // Text that is already right is not set again, which spares the buddy a needless change.
    if (now != text)
        buddy->SetWindowText(text);
}

// Carries out one click or key press. It first picks up what was typed in the buddy, then asks the
// parent through UDN_DELTAPOS, applies the delta, updates the buddy and finally sends the scroll
// message. A nonzero answer to the notification cancels the step.
void CSpinButtonCtrl::Step(int nDirection)
{
    QfUpDown* s = Spin(m_pWidget);
    if (!s || !IsWindowEnabled())
        return;
    // Kept in a local because handlers run during the calls below and may destroy this window.
    // IsWindow(self) is checked after them, before any member is touched again.
    const HWND self = m_hWnd;
    if ((GetStyle() & UDS_SETBUDDYINT) && s->buddy) {
        int v = 0;
        if (ReadBuddy(v))
            s->pos = v;
    }
    // The up arrow moves towards the upper bound, wherever it lies.
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    // With lower 100 and upper 0, the up arrow gives a delta of -1. The handler may overwrite
    // iDelta, and the changed value is what gets applied.
    nm.iDelta = (s->upper >= s->lower) ? nDirection : -nDirection;
    if (AfxNotifyParent(this, &nm.hdr, UDN_DELTAPOS) != 0 || !IsWindow(self))
        return;
    const int lo = std::min(s->lower, s->upper);
    const int hi = std::max(s->lower, s->upper);
    // The handler may have moved the position; the step applies to where it is now.
    long long np = static_cast<long long>(s->pos) + nm.iDelta;
    // The sum is 64 bits wide, so a large delta cannot overflow before this test. With range 0 to
    // 10 and position 10, a step up gives 11, which becomes 0 with UDS_WRAP and 10 without.
    // Wrapping lands on the opposite bound however far the step overshot.
    if (np < lo)
        np = (GetStyle() & UDS_WRAP) ? hi : lo;
    else if (np > hi)
        np = (GetStyle() & UDS_WRAP) ? lo : hi;
    s->pos = static_cast<int>(np);
    ShowInBuddy();
    if (!IsWindow(self))
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                            MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(self));
}

// ---------------------------------------------------------------- CSliderCtrl

namespace {
// Maps Qt's slider action to the trackbar code sent to the parent. Adding means "down" because
// larger values lie lower on a vertical trackbar. Dragging arrives as SliderMove and falls to the
// default, TB_THUMBTRACK.
UINT TrackCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    default: return TB_THUMBTRACK;
    }
}

void SendTrack(QSlider* s, UINT code)
{
    CWnd* c = CWnd::FromWidget(s);
    CWnd* parent = c ? c->GetParent() : nullptr;
    if (!parent)
        return;
    // The position is sent just with the two thumb codes; for the others the word is 0 and the
    // handler asks GetPos.
    const WORD pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(s->value()) : 0;
    parent->SendMessage(s->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                        reinterpret_cast<LPARAM>(c->GetSafeHwnd()));
}
} // namespace

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CSliderCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* s = new QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    // The minimum is at the top of a vertical trackbar.
    if (style & TBS_VERT)
        s->setInvertedAppearance(true);
    s->setRange(0, 100);
    s->setSingleStep(1);
    s->setPageStep(20);
    if (style & TBS_NOTICKS)
        s->setTickPosition(QSlider::NoTicks);
    else if (style & TBS_BOTH)
        s->setTickPosition(QSlider::TicksBothSides);
    else if (style & TBS_TOP)
        s->setTickPosition(QSlider::TicksAbove);
    else
        s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval((style & TBS_AUTOTICKS) ? 1 : 0);
    // Qt emits actionTriggered before the value changes. The code is therefore parked in
    // "qfAction" for the valueChanged handler below, which would otherwise not know whether a key,
    // a page click or a drag caused the change.
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s](int action) {
        s->setProperty("qfAction", static_cast<int>(TrackCode(action)));
    });
    QObject::connect(s, &QAbstractSlider::valueChanged, s, [s](int) {
        if (QfQuiet::IsQuiet(s))
            return;
        const QVariant a = s->property("qfAction");
        const UINT code = a.isValid() ? static_cast<UINT>(a.toInt()) : TB_THUMBTRACK;
        // Cleared before sending, so that a later change with no action of its own is reported as
        // TB_THUMBTRACK.
        s->setProperty("qfAction", QVariant());
        SendTrack(s, code);
        // Line, page and end moves are complete in themselves, so TB_ENDTRACK follows at once. A
        // drag sends a run of TB_THUMBTRACK and gets its TB_THUMBPOSITION and TB_ENDTRACK when the
        // slider is released.
        if (code != TB_THUMBTRACK)
            SendTrack(s, TB_ENDTRACK);
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [s] {
        SendTrack(s, TB_THUMBPOSITION);
        SendTrack(s, TB_ENDTRACK);
    });
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(s, cs);
    return s;
}

// Keeps the page step at a fifth of the range until SetPageSize has been called, which sets
// "qfPageSize". A range of 0 to 50 gives 10; 0 to 3 would give 0 and is raised to 1.
void CSliderCtrl::ApplyPageSize()
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    if (s && !s->property("qfPageSize").isValid())
        s->setPageStep(std::max(1, (s->maximum() - s->minimum()) / 5));
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL)
{
    if (auto* s = qobject_cast<QSlider*>(m_pWidget)) {
        // A new range can force the value to move, and the quiet guard stops valueChanged from
        // reporting that as a user action.
        QfQuiet quiet(s);
        // A maximum below the minimum is raised to it, so SetRange(10, 5) gives 10 to 10. The same
        // holds through SetRangeMin: 200 on a range of 0 to 100 gives 200 to 200.
        s->setRange(nMin, std::max(nMin, nMax));
        ApplyPageSize();
    }
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    nMin = s ? s->minimum() : 0;
    nMax = s ? s->maximum() : 0;
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SetRange(nMin, GetRangeMax(), bRedraw); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SetRange(GetRangeMin(), nMax, bRedraw); }

int CSliderCtrl::GetRangeMin() const
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    return s ? s->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    return s ? s->maximum() : 0;
}

void CSliderCtrl::SetPos(int nPos)
{
    if (auto* s = qobject_cast<QSlider*>(m_pWidget)) {
        QfQuiet quiet(s);
        s->setValue(nPos);
    }
}

int CSliderCtrl::GetPos() const
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    return s ? s->value() : 0;
}

int CSliderCtrl::SetLineSize(int nSize)
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    if (!s)
        return 0;
    const int old = s->singleStep();
    s->setSingleStep(nSize);
    return old;
}

int CSliderCtrl::GetLineSize() const
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    return s ? s->singleStep() : 0;
}

int CSliderCtrl::SetPageSize(int nSize)
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    if (!s)
        return 0;
    const int old = s->pageStep();
    // Marks the page size as chosen by the caller, so later range changes leave it alone.
    s->setProperty("qfPageSize", nSize);
    s->setPageStep(nSize);
    return old;
}

int CSliderCtrl::GetPageSize() const
{
    auto* s = qobject_cast<QSlider*>(m_pWidget);
    return s ? s->pageStep() : 0;
}

void CSliderCtrl::SetTicFreq(int nFreq)
{
    if (auto* s = qobject_cast<QSlider*>(m_pWidget))
        s->setTickInterval(nFreq);
}

void CSliderCtrl::ClearTics(BOOL)
{
    if (auto* s = qobject_cast<QSlider*>(m_pWidget))
        s->setTickInterval(0);
}

// ---------------------------------------------------------------- CProgressCtrl

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CProgressCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    auto* p = new QProgressBar(parent);
    p->setOrientation((cs.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    p->setTextVisible(false);
    p->setRange(0, 100);
    p->setValue(0);
    // The default step of StepIt, replaced by SetStep.
    p->setProperty("qfStep", 10);
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(p, cs);
    p->setFocusPolicy(Qt::NoFocus);
    return p;
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    auto* p = qobject_cast<QProgressBar*>(m_pWidget);
    if (!p)
        return;
    // The caller's bounds are stored apart from Qt's because the bar's own maximum may be widened
    // below. After SetRange32(5, 5) the bar runs from 5 to 6, while GetRange still reports 5 and
    // 5.
    p->setProperty("qfLower", nLower);
    p->setProperty("qfUpper", nUpper);
    // An empty range shows an empty bar (Qt would show a busy one).
    p->setRange(nLower, std::max(nUpper, nLower + 1));
    p->setValue(std::clamp(p->value(), nLower, std::max(nLower, nUpper)));
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    auto* p = qobject_cast<QProgressBar*>(m_pWidget);
    nLower = p ? p->property("qfLower").toInt() : 0;
    // Before the first SetRange32 neither property exists: the lower bound then reads as 0 and the
    // upper as 100, matching the range set in CreateWidget.
    nUpper = p ? (p->property("qfUpper").isValid() ? p->property("qfUpper").toInt() : 100) : 0;
}

int CProgressCtrl::SetPos(int nPos)
{
    auto* p = qobject_cast<QProgressBar*>(m_pWidget);
    if (!p)
        return 0;
    int lo = 0, hi = 0;
    GetRange(lo, hi);
    const int old = p->value();
    // Clamps to the caller's range, not to Qt's, so with an empty range the value stays at the
    // lower bound and the bar stays empty.
    p->setValue(std::clamp(nPos, lo, std::max(lo, hi)));
    return old;
}

int CProgressCtrl::GetPos() const
{
    auto* p = qobject_cast<QProgressBar*>(m_pWidget);
    return p ? p->value() : 0;
}

int CProgressCtrl::OffsetPos(int nPos) { return SetPos(GetPos() + nPos); }

int CProgressCtrl::SetStep(int nStep)
{
    auto* p = qobject_cast<QProgressBar*>(m_pWidget);
    if (!p)
        return 0;
    const int old = p->property("qfStep").toInt();
    p->setProperty("qfStep", nStep);
    return old;
}

// Advances by the step, wraps around at the ends and returns the former position.
int CProgressCtrl::StepIt()
{
    auto* p = qobject_cast<QProgressBar*>(m_pWidget);
    if (!p)
        return 0;
    int lo = 0, hi = 0;
    GetRange(lo, hi);
    const int old = p->value();
    int np = old + p->property("qfStep").toInt();
    if (hi > lo) {
        // Landing exactly on the upper bound does not wrap. With range 0 to 100 and step 10, 90
        // goes to 100 and 95 goes to 105, then 5. A negative step wraps the other way: 5 - 10 = -5
        // becomes 95. An empty range must skip these loops, as they would subtract 0 forever.
        while (np > hi)
            np -= hi - lo;
        while (np < lo)
            np += hi - lo;
    } else {
        np = lo;
    }
    p->setValue(np);
    return old;
}

// ---------------------------------------------------------------- CDateTimeCtrl

namespace {
// Wall-clock times without time zones: no day-light saving gaps.
QDateTime ToQDateTime(const SYSTEMTIME& st)
{
    const QDate d(st.wYear, st.wMonth, st.wDay);
    const QTime t(st.wHour, st.wMinute, st.wSecond);
    // An impossible date or time, such as 30 February, yields an invalid QDateTime, which SetTime
    // and SetRange test for and refuse. The weekday and milliseconds are not looked at.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::UTC);
}

SYSTEMTIME FromQDateTime(const QDateTime& dt)
{
    SYSTEMTIME st{};
    const QDate d = dt.date();
    const QTime t = dt.time();
    st.wYear = static_cast<WORD>(d.year());
    st.wMonth = static_cast<WORD>(d.month());
    st.wDay = static_cast<WORD>(d.day());
    // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0; the remainder maps 7 to
    // 0 and leaves the rest as they are.
    st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
    st.wHour = static_cast<WORD>(t.hour());
    st.wMinute = static_cast<WORD>(t.minute());
    st.wSecond = static_cast<WORD>(t.second());
    st.wMilliseconds = 0;
    return st;
}

// The widest range of the picker. SetRange also falls back to these when the caller passes null
// for a bound.
const QDateTime kEarliest(QDate(1752, 9, 14), QTime(0, 0, 0), Qt::UTC);
const QDateTime kLatest(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);

// The picker's format letters in Qt's: they agree except for the AM/PM marks and the era.
QString ToQtFormat(const QString& f)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        // Text between single quotes is literal and copied unchanged, quotes included, so a "t" or
        // "g" inside it is not translated.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('t')) {
            // A run of t's becomes one mark, since Qt writes it as "AP" whatever the run's length:
            // "hh:mm tt" turns into "hh:mm AP".
            while (i + 1 < f.size() && f[i + 1] == QLatin1Char('t'))
                ++i;
            out += QStringLiteral("AP");
        } else if (c == QLatin1Char('g')) {
            // The era is not shown.
        } else {
            out += c;
        }
    }
    return out;
}

QString StyleFormat(DWORD style)
{
    const QLocale loc;
    // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so the whole mask is
    // compared; a plain bit test would take an up-down date picker for a time picker.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return loc.timeFormat(QLocale::LongFormat).contains(QLatin1Char('s')) ? QStringLiteral("HH:mm:ss")
                                                                                : QStringLiteral("HH:mm");
    if (style & DTS_LONGDATEFORMAT)
        return loc.dateFormat(QLocale::LongFormat);
    QString f = loc.dateFormat(QLocale::ShortFormat);
    // Short dates get a four-digit year, so "d.M.yy" becomes "d.M.yyyy". The test keeps a format
    // that already has four from being doubled.
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}
} // namespace

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysDateTimePick32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CDateTimeCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* e = new QDateTimeEdit(parent);
    // Matches the UTC values made by ToQDateTime, so that Qt does not convert between zones and
    // shift the time shown.
    e->setTimeSpec(Qt::UTC);
    e->setDateTimeRange(kEarliest, kLatest);
    e->setDisplayFormat(StyleFormat(style));
    e->setCalendarPopup(!(style & DTS_UPDOWN) && (style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT);
    {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        QfQuiet quiet(e);
        e->setDateTime(ToQDateTime(now));
    }
    QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [e](const QDateTime& dt) {
        if (QfQuiet::IsQuiet(e))
            return;
        // A date picked by the user ends the "none" state that SetTime(nullptr) set. It is cleared
        // before the parent is told, so a handler calling GetTime gets GDT_VALID.
        e->setProperty("qfNone", QVariant());
        if (CWnd* c = CWnd::FromWidget(e)) {
            NMDATETIMECHANGE nm{};
            nm.dwFlags = GDT_VALID;
            nm.st = FromQDateTime(dt);
            AfxNotifyParent(c, &nm.nmhdr, DTN_DATETIMECHANGE);
        }
    });
    m_bQtPaints = TRUE;
    AfxPrepareControlWidget(e, cs);
    return e;
}

// *pTimeDest is written just when the result is GDT_VALID; with GDT_NONE or GDT_ERROR it keeps its
// old content.
DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* pTimeDest) const
{
    auto* e = qobject_cast<QDateTimeEdit*>(m_pWidget);
    if (!e || !pTimeDest)
        return GDT_ERROR;
    if (e->property("qfNone").toBool())
        return GDT_NONE;
    *pTimeDest = FromQDateTime(e->dateTime());
    return GDT_VALID;
}

// Null selects "no date" and needs DTS_SHOWNONE. Otherwise the time must be valid and, if the
// picker shows a date, within its range; a refused call changes nothing.
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew)
{
    auto* e = qobject_cast<QDateTimeEdit*>(m_pWidget);
    if (!e)
        return FALSE;
    if (!pTimeNew) {
        if (!(GetStyle() & DTS_SHOWNONE))
            return FALSE;
        e->setProperty("qfNone", true);
        return TRUE;
    }
    const QDateTime dt = ToQDateTime(*pTimeNew);
    if (!dt.isValid())
        return FALSE;
    // A picker of the time of day alone keeps its own date (Qt fixes it) and takes the time.
    if (!(e->displayedSections() & QDateTimeEdit::DateSections_Mask)) {
        QfQuiet quiet(e);
        e->setProperty("qfNone", QVariant());
        e->setTime(dt.time());
        return TRUE;
    }
    // Tested here because Qt would move an out-of-range value to the nearest limit instead of
    // refusing it.
    if (dt < e->minimumDateTime() || dt > e->maximumDateTime())
        return FALSE;
    QfQuiet quiet(e);
    e->setProperty("qfNone", QVariant());
    e->setDateTime(dt);
    return TRUE;
}

// Null for a bound lifts it, and two nulls restore the full range. Both bounds are checked before
// anything changes, so a refused call leaves the old range in force.
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange)
{
    auto* e = qobject_cast<QDateTimeEdit*>(m_pWidget);
    if (!e)
        return FALSE;
    const QDateTime lo = pMinRange ? ToQDateTime(*pMinRange) : kEarliest;
    const QDateTime hi = pMaxRange ? ToQDateTime(*pMaxRange) : kLatest;
    if (!lo.isValid() || !hi.isValid() || hi < lo)
        return FALSE;
    QfQuiet quiet(e);
    e->setDateTimeRange(lo, hi);
    // Remembers which bounds the caller gave. Qt holds a minimum and maximum in either case, so
    // GetRange could not otherwise tell a set limit from the default one.
    e->setProperty("qfHasMin", pMinRange != nullptr);
    e->setProperty("qfHasMax", pMaxRange != nullptr);
    return TRUE;
}

// The returned flags say which limits were set, even when the matching pointer is null. A
// structure whose flag is missing is not written.
DWORD CDateTimeCtrl::GetRange(SYSTEMTIME* pMinRange, SYSTEMTIME* pMaxRange) const
{
    auto* e = qobject_cast<QDateTimeEdit*>(m_pWidget);
    if (!e)
        return 0;
    DWORD flags = 0;
    if (e->property("qfHasMin").toBool()) {
        flags |= GDTR_MIN;
        if (pMinRange)
            *pMinRange = FromQDateTime(e->minimumDateTime());
    }
    if (e->property("qfHasMax").toBool()) {
        flags |= GDTR_MAX;
        if (pMaxRange)
            *pMaxRange = FromQDateTime(e->maximumDateTime());
    }
    return flags;
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat)
{
    auto* e = qobject_cast<QDateTimeEdit*>(m_pWidget);
    if (!e)
        return FALSE;
    QfQuiet quiet(e);
    const QDateTime keep = e->dateTime();
    e->setDisplayFormat(pstrFormat ? ToQtFormat(ToQString(pstrFormat)) : StyleFormat(GetStyle()));
    // Changing the displayed sections can make Qt adjust the value it holds, so the value saved
    // above is put back, under the quiet guard. A null format returns to the one given by the
    // style.
    e->setDateTime(keep);
    return TRUE;
}

LRESULT CDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE) {
        // An open calendar takes Enter and Esc itself.
        auto* e = qobject_cast<QDateTimeEdit*>(m_pWidget);
        // calendarWidget() is null when the format shows no date sections, even with the popup
        // enabled, so it is tested before use.
        const bool open = e && e->calendarPopup() && e->calendarWidget() && e->calendarWidget()->isVisible();
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (open ? DLGC_WANTALLKEYS : 0);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CIPAddressCtrl

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysIPAddress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CIPAddressCtrl::CreateWidget(CREATESTRUCT& cs, QWidget* parent)
{
    auto* ip = new QfIpAddressEdit(parent);
    ip->onChange = [ip] {
        if (CWnd* c = CWnd::FromWidget(ip))
            AfxNotifyParentCommand(c, EN_CHANGE);
    };
    ip->onFieldChanged = [ip](int field, int value) {
        CWnd* c = CWnd::FromWidget(ip);
        if (!c)
            return value;
        NMIPADDRESS nm{};
        nm.iField = field;
        nm.iValue = value;
        AfxNotifyParent(c, &nm.hdr, IPN_FIELDCHANGED);
        // The parent may replace iValue while handling IPN_FIELDCHANGED; what it leaves there goes
        // back to the edit widget as the result.
        return nm.iValue;
    };
    m_bQtPaints = TRUE;
    AfxInstallWidgetFilter(ip);
    if (!(cs.style & WS_VISIBLE))
        ip->hide();
    return ip;
}

int CIPAddressCtrl::GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const
{
    DWORD a = 0;
    const int n = GetAddress(a);
    nField0 = FIRST_IPADDRESS(a);
    nField1 = SECOND_IPADDRESS(a);
    nField2 = THIRD_IPADDRESS(a);
    nField3 = FOURTH_IPADDRESS(a);
    return n;
}

int CIPAddressCtrl::GetAddress(DWORD& dwAddress) const
{
    dwAddress = 0;
    auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget);
    if (!ip)
        return 0;
    int filled = 0;
    for (int i = 0; i < 4; ++i) {
        const int v = ip->Field(i);
        if (v >= 0)
            ++filled;
        dwAddress = (dwAddress << 8) | static_cast<DWORD>(std::clamp(v, 0, 255));
    }
    return filled;
}

void CIPAddressCtrl::SetAddress(DWORD dwAddress)
{
    SetAddress(FIRST_IPADDRESS(dwAddress), SECOND_IPADDRESS(dwAddress), THIRD_IPADDRESS(dwAddress),
               FOURTH_IPADDRESS(dwAddress));
}

void CIPAddressCtrl::SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3)
{
    auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget);
    if (!ip)
        return;
    const BYTE f[4] = {nField0, nField1, nField2, nField3};
    for (int i = 0; i < 4; ++i)
        ip->SetField(i, f[i]);
}

void CIPAddressCtrl::ClearAddress()
{
    if (auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget))
        ip->Clear();
}

BOOL CIPAddressCtrl::IsBlank() const
{
    auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget);
    if (!ip)
        return TRUE;
    for (int i = 0; i < 4; ++i) {
        if (ip->Field(i) >= 0)
            return FALSE;
    }
    return TRUE;
}

void CIPAddressCtrl::SetFieldFocus(WORD nField)
{
    auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget);
    if (!ip)
        return;
    // Any index past 3 asks for the first blank field, so a caller need not know which one is
    // empty.
    if (nField > 3) {
        // The first blank field, else the start of the first.
        int i = 0;
        while (i < 4 && ip->Field(i) >= 0)
            ++i;
        ip->FocusField(i < 4 ? i : 0);
        return;
    }
    ip->FocusField(nField);
}

void CIPAddressCtrl::SetFieldRange(int nField, BYTE nLower, BYTE nUpper)
{
    auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget);
    if (!ip || nField < 0 || nField > 3)
        return;
    // The bounds may come in either order and are sorted before they are passed on.
    ip->SetRange(nField, std::min(nLower, nUpper), std::max(nLower, nUpper));
}

LRESULT CIPAddressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* ip = dynamic_cast<QfIpAddressEdit*>(m_pWidget);
    // Blank fields leave nothing between the dots, so 10, blank, blank, 5 reads "10...5" and an
    // empty control reads "..." with length 3. Use IsBlank, not the text length, to test for
    // emptiness.
    auto dotted = [ip] {
        QStringList parts;
        for (int i = 0; i < 4; ++i)
            parts << (ip->Field(i) < 0 ? QString() : QString::number(ip->Field(i)));
        return parts.join(QLatin1Char('.'));
    };
    switch (message) {
    case WM_SETTEXT: {
        if (!ip)
            return FALSE;
        const QStringList parts = ToQString(reinterpret_cast<const char16_t*>(lParam)).split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            // value(i) gives an empty string past the end of the list, so missing parts become
            // blank just like text that is no number. "10.300.x" fills the fields with 10, 255,
            // blank and blank; parts after the fourth are ignored.
            const int v = parts.value(i).trimmed().toInt(&ok);
            ip->SetField(i, ok ? std::clamp(v, 0, 255) : -1);
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return ip ? CopyTextOut(dotted(), reinterpret_cast<char16_t*>(lParam), static_cast<int>(wParam)) : 0;
    case WM_GETTEXTLENGTH:
        return ip ? dotted().size() : 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
