/*
 * Gives a window horizontal and vertical scroll bars by making its outer widget a scroll area
 * whose viewport is the client widget. User actions on a bar become WM_HSCROLL or WM_VSCROLL sent
 * to the bound window, which answers by setting a position through AfxSetScrollInfo. The free
 * functions find the area again from the window's widget, and report FALSE or do nothing when it
 * is of another kind. Range end and page size are kept as properties on each bar, because the
 * bar's own maximum is a derived value.
 */
#include "platform/ui/wndscroll.h"

#include "platform/ui/qtglue_p.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QScrollBar>
#include <QStyle>

namespace {

// The bars change nothing themselves: each action goes to the window as a
// scroll message, and the slider stays where the window last put it.
class QfBarScrollArea : public QfScrollArea {
public:
    explicit QfBarScrollArea(QWidget* parent) : QfScrollArea(parent)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Hook(horizontalScrollBar(), WM_HSCROLL);
        Hook(verticalScrollBar(), WM_VSCROLL);
    }
    // Last position the user's action asked for, horizontal first, then vertical; AfxSetScrollInfo
    // leaves it alone.
    int trackPos[2] = {0, 0};
    // Lays the children out for the current size at once.
    void Relayout() { setViewportMargins(0, 0, 0, 0); }

private:
    void Hook(QScrollBar* bar, UINT message)
    {
        const int which = message == WM_HSCROLL ? 0 : 1;
        // Qt emits actionTriggered after moving the slider position but before changing the value,
        // which is what makes the step reversible here.
        QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, message, which](int action) {
            UINT code = SB_ENDSCROLL;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
            default: return;
            }
            // Read before the undo below. With value 10 and a page step of 5, pos is 15, the
            // slider goes back to 10, and the window gets SB_PAGEDOWN with 15.
            const int pos = bar->sliderPosition();
            trackPos[which] = pos;
            // Undo the bar's own step; the window sets the position it wants.
            if (code != SB_THUMBTRACK)
                bar->setSliderPosition(bar->value());
            // The message carries only 16 bits of the position: 70000 arrives as 4464. The full
            // number is in nTrackPos of AfxGetScrollInfo.
            if (CWnd* w = CWnd::FromWidget(this))
                w->SendMessage(message, MAKEWPARAM(code, pos & 0xFFFF), 0);
        });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, message, which]() {
            const int pos = bar->sliderPosition();
            trackPos[which] = pos;
            if (CWnd* w = CWnd::FromWidget(this)) {
                w->SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, pos & 0xFFFF), 0);
                if (IsWindow(w->GetSafeHwnd()))
                    w->SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            }
        });
    }
};

QfBarScrollArea* AreaOf(const CWnd* pWnd)
{
    return pWnd ? dynamic_cast<QfBarScrollArea*>(pWnd->GetWidget()) : nullptr;
}

// Only a single bar can be named; SB_BOTH and SB_CTL give nullptr.
QScrollBar* BarOf(const CWnd* pWnd, int nBar)
{
    QfBarScrollArea* a = AreaOf(pWnd);
    if (!a || (nBar != SB_HORZ && nBar != SB_VERT))
        return nullptr;
    return nBar == SB_HORZ ? a->horizontalScrollBar() : a->verticalScrollBar();
}

} // namespace

QWidget* AfxCreateScrollBarWidget(QWidget* parent, QWidget** client)
{
    auto* area = new QfBarScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::StrongFocus);
    QWidget* vp = area->viewport();
    vp->setMouseTracking(true);
    // Qt does not clear the background of an opaque widget, so painting has to cover the whole
    // exposed area.
    vp->setAttribute(Qt::WA_OpaquePaintEvent, true);
    vp->setFocusProxy(area);
    if (client)
        *client = vp;
    return area;
}

// The old widget is neither hidden nor deleted here; that stays with the caller.
QWidget* AfxCreateScrollBarWidgetInPlaceOf(QWidget* old, QWidget** client)
{
    QWidget* area = AfxCreateScrollBarWidget(old ? old->parentWidget() : nullptr, client);
    if (old) {
        area->setGeometry(old->geometry());
        area->stackUnder(old);
        if (old->parentWidget())
            QWidget::setTabOrder(old, area);
        // isHidden rather than isVisible: a child whose parent is not shown yet is not visible,
        // but must still appear with the parent.
        area->setVisible(!old->isHidden());
        static_cast<QfBarScrollArea*>(area)->Relayout();
    }
    return area;
}

BOOL AfxHasScrollBars(const CWnd* pWnd) { return AreaOf(pWnd) != nullptr; }

void AfxLayoutScrollBars(CWnd* pWnd)
{
    // Setting the margins lays the children out at once; a hidden widget would
    // otherwise wait for its pending resize until it is shown.
    if (QfBarScrollArea* a = AreaOf(pWnd))
        a->Relayout();
}

int AfxGetWheelScrollLines() { return QApplication::wheelScrollLines(); }

BOOL AfxSetScrollInfo(CWnd* pWnd, int nBar, const SCROLLINFO* info, BOOL)
{
    QScrollBar* bar = BarOf(pWnd, nBar);
    if (!bar || !info)
        return FALSE;
    // Without the block, moving the slider from here would trigger the hooked action and send the
    // window another scroll message.
    const QSignalBlocker block(bar);
    if (info->fMask & SIF_RANGE) {
        // A Windows range counts the page in: the last position is max - page + 1.
        bar->setProperty("qf_max", info->nMax);
        bar->setMinimum(info->nMin);
    }
    if (info->fMask & SIF_PAGE)
        bar->setProperty("qf_page", static_cast<int>(info->nPage));
    // Range and page may come in separate calls, so the maximum is worked out from the stored
    // pair.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        const int mx = bar->property("qf_max").toInt();
        const int page = bar->property("qf_page").toInt();
        // For range 0 to 99 and page 10 the maximum is 99 - 9 = 90; page 0 leaves 99. A page
        // larger than the range leaves just the minimum.
        bar->setMaximum(std::max(bar->minimum(), mx - std::max(page - 1, 0)));
        bar->setPageStep(std::max(page, 1));
        if (info->fMask & SIF_DISABLENOSCROLL)
            bar->setEnabled(bar->maximum() > bar->minimum());
        else
            bar->setEnabled(true);
    }
    // Comes after the range, so the position is clamped to the new limits: 95 becomes 90 when the
    // maximum is 90.
    if (info->fMask & SIF_POS) {
        bar->setValue(info->nPos);
        bar->setSliderPosition(bar->value());
    }
    return TRUE;
}

// Fills in all the values whatever fMask says. nMax is the range end as it was set, not the bar's
// reduced maximum.
BOOL AfxGetScrollInfo(const CWnd* pWnd, int nBar, SCROLLINFO* info)
{
    QScrollBar* bar = BarOf(pWnd, nBar);
    if (!bar || !info)
        return FALSE;
    info->nMin = bar->minimum();
    info->nMax = bar->property("qf_max").toInt();
    info->nPage = static_cast<UINT>(bar->property("qf_page").toInt());
    info->nPos = bar->value();
    info->nTrackPos = AreaOf(pWnd)->trackPos[nBar == SB_HORZ ? 0 : 1];
    return TRUE;
}

BOOL AfxShowScrollBar(CWnd* pWnd, int nBar, BOOL bShow)
{
    QfBarScrollArea* a = AreaOf(pWnd);
    if (!a)
        return FALSE;
    const auto policy = bShow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        a->setHorizontalScrollBarPolicy(policy);
    if (nBar == SB_VERT || nBar == SB_BOTH)
        a->setVerticalScrollBarPolicy(policy);
    a->Relayout();
    return TRUE;
}

// Tells the policy, not what is on screen, so a hidden window can still give TRUE.
BOOL AfxIsScrollBarShown(const CWnd* pWnd, int nBar)
{
    QfBarScrollArea* a = AreaOf(pWnd);
    if (!a)
        return FALSE;
    return (nBar == SB_HORZ ? a->horizontalScrollBarPolicy() : a->verticalScrollBarPolicy()) == Qt::ScrollBarAlwaysOn;
}

int AfxGetScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
