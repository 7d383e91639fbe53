// A gallery of every control in English and in Chinese, written as screenshots
// into the build folder for a person to look at: edits, masked edit, image
// buttons in their states, the hint window, the balloon tip and the trend chart.
#include "app/controls/balloontip.h"
#include "app/controls/ctrltipwnd.h"
#include "app/controls/imagebutton.h"
#include "app/controls/trendchart.h"
#include "app/controls/validatingedit.h"

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

#include "controls_test_env.h"

#include "platform/ui/qtdc.h"

#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr UINT IDD_GALLERY = 61305;
constexpr UINT IDC_NUMBER = 1001;
constexpr UINT IDC_TIME = 1002;
constexpr UINT IDC_FLAT = 1003;
constexpr UINT IDC_RAISED = 1004;
constexpr UINT IDC_TOGGLE = 1005;
constexpr UINT IDC_OFF = 1006;

// The buttons have empty captions here because the test sets them for each language.
const DlgItemTemplate kItems[] = {
    dlg::EditText(IDC_NUMBER, 5, 5, 70, 14),
    dlg::EditText(IDC_TIME, 80, 5, 40, 14),
    dlg::PushButton(u"", IDC_FLAT, 5, 25, 55, 30),
    dlg::DefPushButton(u"", IDC_RAISED, 65, 25, 55, 40),
    dlg::CheckBox(u"", IDC_TOGGLE, 125, 25, 55, 30),
    dlg::PushButton(u"", IDC_OFF, 185, 25, 55, 30),
};
QF_DIALOG_TEMPLATE(kGalleryDlg, {IDD_GALLERY, dlg::kDialogStyle, 0, 0, 250, 75, u"Gallery", kItems, std::size(kItems)});

// The dialog under the camera. Its members are the controls themselves, attached to the template's
// windows by DoDataExchange.
class CGalleryDlg : public CDialog {
public:
    CGalleryDlg() : CDialog(IDD_GALLERY) {}
    CNumericEdit m_number{7, 2};
    CMaskedEdit m_time{u"##:##"};
    CImageButton m_flat, m_raised, m_toggle, m_off;

protected:
    // Runs while the dialog is being created, so the test can use the members as soon as Create
    // has returned.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_NUMBER, m_number);
        DDX_Control(pDX, IDC_TIME, m_time);
        DDX_Control(pDX, IDC_FLAT, m_flat);
        DDX_Control(pDX, IDC_RAISED, m_raised);
        DDX_Control(pDX, IDC_TOGGLE, m_toggle);
        DDX_Control(pDX, IDC_OFF, m_off);
    }
};

// The captions of one language. The lang field also ends the file names, so the two runs do not
// overwrite each other's pictures.
struct Texts {
    const char* lang;
    const char16_t* run;
    const char16_t* stop;
    const char16_t* monitor;
    const char16_t* off;
    const char16_t* balloon;
    const char16_t* hint;
};

// QF_GALLERY_DIR has to be defined by the build as a string literal. mkpath creates missing parent
// folders and accepts a folder that already exists.
QString Folder()
{
    const QString dir = QStringLiteral(QF_GALLERY_DIR);
    QDir().mkpath(dir);
    return dir;
}

// Renders the widget into a pixmap and writes it under the given name. Failures are reported
// without stopping, so the remaining pictures are still made.
void Save(QWidget* w, const QString& name)
{
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_TRUE(shot.save(Folder() + QLatin1Char('/') + name)) << name.toStdString();
}

// The widest line of a text fits the width it gets.
bool Fits(const QWidget* w, const QString& text, int width)
{
    // Measured in the widget's own font, since Chinese and Latin captions differ in width. An
    // empty text has width 0 and fits.
    const QFontMetrics fm(w->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest <= width;
}
} // namespace

TEST(Gallery, EveryControlInEnglishAndChinese)
{
    // The first call registers the picture under kTestIcon, which SetIcons below refers to by
    // number.
    TestIcon();
    const Texts sets[] = {
        {"en", u"Run", u"Stop", u"Monitor", u"Off", u"Incompatible connectors!", u"Number between 0 and 100"},
        {"zh", u"\u8fd0\u884c", u"\u505c\u6b62", u"\u76d1\u63a7", u"\u5173\u95ed",
         u"\u8fde\u63a5\u5668\u4e0d\u517c\u5bb9\uff01", u"\u6570\u503c\u8303\u56f4 0 \u5230 100"},
    };
    for (const Texts& t : sets) {
        const QString lang = QString::fromLatin1(t.lang);
        // Declared before the windows so that it outlives them and their timers.
        CScopedTestTimerClock clock; // the tips' delays
        CGalleryDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_GALLERY));
        // The mask is set before the text it is to format. The number has seven digits before the
        // point and three after it, one more than the mask shows.
        dlg.m_number.SetFormatMask(u"#,###,###.##");
        dlg.m_number.SetText(u"1234567.891");
        dlg.m_time.SetText(u"01:00");
        dlg.m_flat.SetWindowText(t.run);
        dlg.m_flat.SetIcons(kTestIcon);
        dlg.m_raised.SetWindowText(t.stop);
        dlg.m_raised.SetFlatLook(FALSE);
        dlg.m_raised.SetIcons(kTestIcon);
        dlg.m_raised.SetAlignment(CImageButton::ST_ALIGN_VERT);
        dlg.m_toggle.SetWindowText(t.monitor);
        dlg.m_toggle.SetChecked(TRUE);
        dlg.m_off.SetWindowText(t.off);
        dlg.m_off.SetFlatLook(FALSE);
        dlg.m_off.EnableWindow(FALSE);
        dlg.ShowWindow(SW_SHOW);
        // The pictures and client rectangles are taken once the window is really on display.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.GetWidget(), 30000));
        for (CImageButton* b : {&dlg.m_flat, &dlg.m_raised, &dlg.m_toggle, &dlg.m_off}) {
            CString caption;
            b->GetWindowText(caption);
            CRect r;
            b->GetClientRect(&r);
            // Six pixels of the width are kept free, so a button 60 wide leaves 54 for its
            // caption.
            EXPECT_TRUE(Fits(b->GetWidget(), QString::fromStdU16String(caption.str()), r.Width() - 6)) << t.lang;
        }
        Save(dlg.GetWidget(), QStringLiteral("controls-%1.png").arg(lang));

        CBalloonTip balloon;
        ASSERT_TRUE(balloon.Create(&dlg));
        balloon.SetIcon(TestIcon());
        const POINT pt{400, 300};
        QCursor::setPos(pt.x, pt.y);
        balloon.ShowText(t.balloon, &pt);
        // Exactly the balloon's delay; without this step the window would still be hidden and the
        // picture could not be taken.
        clock.Advance(500);
        ASSERT_TRUE(balloon.IsWindowVisible());
        Save(balloon.GetWidget(), QStringLiteral("balloon-%1.png").arg(lang));

        CCtrlTipWnd hint;
        ASSERT_TRUE(hint.Create(&dlg));
        hint.AddTool(&dlg.m_number, t.hint);
        CRect r;
        dlg.m_number.GetWindowRect(&r);
        QCursor::setPos(r.CenterPoint().x, r.CenterPoint().y);
        MSG move{};
        move.message = WM_MOUSEMOVE;
        // This dialog does not relay its messages, so the test passes the move to the hint itself,
        // after placing the cursor on the number edit.
        hint.RelayEvent(&move);
        clock.Advance(500);
        ASSERT_TRUE(hint.IsShowing());
        Save(hint.GetWidget(), QStringLiteral("hint-%1.png").arg(lang));

        CTrendChart chart;
        ASSERT_TRUE(chart.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 600, 300), &dlg, 12000));
        // The first argument is the curve's index, which AddSample uses again below.
        chart.SetCurve(0, PS_SOLID, RGB(255, 0, 0), 1, 0, 100, u"AQ", 0, TRUE);
        chart.SetCurve(1, PS_SOLID, RGB(0, 255, 0), 1, 0, 100, u"SP", 1, TRUE);
        chart.SetCurve(2, PS_SOLID, RGB(0, 0, 255), 1, 0, 100, u"PV", 1, TRUE);
        const double zero = 0, hundred = 100;
        chart.SetLeftRange(&zero, &hundred);
        chart.SetRightRange(&zero, &hundred);
        chart.RecalcLayout(FALSE);
        // 101 samples, one time unit apart from the chart's own start. The sine stays between 10
        // and 90 and the last curve climbs from 30 towards 60, so everything lies within the range
        // 0 to 100.
        for (int i = 0; i <= 100; ++i) {
            const TrendTime at = chart.m_tStart + i;
            const double aq = 50 + 40 * std::sin(i / 10.0), sp = 60, pv = 60 - 30 * std::exp(-i / 20.0);
            chart.AddSample(0, &at, &aq);
            chart.AddSample(1, &at, &sp);
            chart.AddSample(2, &at, &pv);
        }
        // The same size as the chart's rectangle. A new QImage has undefined contents, so it is
        // filled before drawing.
        QImage img(600, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner block ends the device context, and with it the painting, before the image
            // is saved.
            CQtDC dc(&img);
            chart.DrawChart(&dc);
        }
        EXPECT_TRUE(img.save(Folder() + QStringLiteral("/trend-%1.png").arg(lang)));
        // Windows go in the reverse order of their creation, the dialog last because it owns the
        // others.
        chart.DestroyWindow();
        hint.DestroyWindow();
        balloon.DestroyWindow();
        dlg.DestroyWindow();
    }
}
