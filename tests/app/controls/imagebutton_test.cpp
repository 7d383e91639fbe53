// The image button on a template dialog, subclassed as the bars do it: the
// default button, check-box mode, clicks, colours, focus on disabling, and
// its faces probed where the documented drawing puts frame, face and icon.
#include "app/controls/imagebutton.h"

#include "platform/ui/app.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"

#include "controls_test_env.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr UINT IDD_BUTTONS = 61302;
constexpr UINT IDC_EDIT = 1001;
constexpr UINT IDC_RUN = 1002;
constexpr UINT IDC_MONITOR = 1003;
constexpr UINT IDC_STOP = 1004;

// The order here is the tab order, which the focus test relies on: after Run comes Monitor, and it
// needs its explicit TabStop() to be the next stop.
const DlgItemTemplate kItems[] = {
    dlg::EditText(IDC_EDIT, 5, 5, 60, 14),
    dlg::DefPushButton(u"Run", IDC_RUN, 5, 25, 50, 20),
    dlg::CheckBox(u"Monitor", IDC_MONITOR, 60, 25, 50, 20).TabStop(),
    dlg::PushButton(u"Stop", IDC_STOP, 115, 25, 50, 20),
    dlg::PushButton(u"OK", IDOK, 5, 50, 40, 14),
};
QF_DIALOG_TEMPLATE(kButtonsDlg, {IDD_BUTTONS, dlg::kDialogStyle, 0, 0, 180, 70, u"Buttons", kItems, std::size(kItems)});

class CButtonsDlg : public CDialog {
public:
    CButtonsDlg() : CDialog(IDD_BUTTONS) {}
    CImageButton m_run, m_monitor, m_stop;
    // Control ids in the order their BN_CLICKED arrived, OK and Cancel included.
    std::vector<UINT> clicks;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_RUN, m_run);
        DDX_Control(pDX, IDC_MONITOR, m_monitor);
        DDX_Control(pDX, IDC_STOP, m_stop);
    }
    // The high word of wParam holds the notification code and the low word the control id. OK and
    // Cancel are recorded and then reported as handled, so the base class does not close the
    // dialog in the middle of a test.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED) {
            clicks.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

// Holds a created, visible and active dialog for one test. Keyboard focus is real only in an
// active window, so the constructor waits for activation. It uses EXPECT because the ASSERT macros
// return from the function, which a constructor does not allow. The destructor destroys the window
// before the dialog object and its button members go.
struct ShownDialog {
    ShownDialog()
    {
        EXPECT_TRUE(dlg.Create(IDD_BUTTONS));
        dlg.ShowWindow(SW_SHOW);
        dlg.GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
    }
    ~ShownDialog() { dlg.DestroyWindow(); }
    CButtonsDlg dlg;
};

// The button's face drawn into an image, as its paint does.
QImage Face(CImageButton& b, UINT state, int w = 80, int h = 40)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A colour unlike the ones probed for, so a pixel the button leaves unpainted does not pass
    // for a face or border pixel.
    img.fill(Qt::magenta);
    {
        // The inner block ends the device context before the image is handed back, so drawing is
        // over when pixels are read.
        CQtDC dc(&img);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.itemState = state;
        dis.hDC = &dc;
        dis.rcItem = CRect(0, 0, w, h);
        b.DrawItem(&dis);
    }
    return img;
}

// QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are rebuilt
// with RGB() before comparing with GetSysColor values.
COLORREF At(const QImage& img, int x, int y) { return RGB(qRed(img.pixel(x, y)), qGreen(img.pixel(x, y)), qBlue(img.pixel(x, y))); }
} // namespace

TEST(ImageButton, TemplateStylesBecomeOwnerDrawnAndKeepTheirRoles)
{
    ShownDialog s;
    CButtonsDlg& d = s.dlg;
    // Owner-draw takes the place of the template's type bits, so the default and check-box roles
    // can no longer be read from the style. The button has to remember them itself, and the next
    // lines ask it.
    EXPECT_EQ(d.m_run.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(d.m_run.IsDefaultButton());
    EXPECT_TRUE(d.m_monitor.IsCheckBoxMode());
    EXPECT_FALSE(d.m_stop.IsCheckBoxMode());

    // Enter in a field presses the default button although it draws itself.
    d.GetDlgItem(IDC_EDIT)->SetFocus();
    // The key goes to the edit, not to the button: the dialog has to find its default button,
    // which it can do only if Run still answers as one.
    QTest::keyClick(d.GetDlgItem(IDC_EDIT)->GetWidget(), Qt::Key_Return);
    ASSERT_FALSE(d.clicks.empty());
    EXPECT_EQ(d.clicks.back(), IDC_RUN);
    EXPECT_TRUE(d.m_run.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    // A plain push-button style takes that away; the button still draws itself.
    d.m_run.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(d.m_run.IsDefaultButton());
    EXPECT_EQ(d.m_run.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(d.m_run.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
    EXPECT_FALSE(d.m_run.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
}

TEST(ImageButton, CheckBoxModeTogglesAndDoubleClicksCountTwice)
{
    ShownDialog s;
    CButtonsDlg& d = s.dlg;
    QWidget* monitor = d.m_monitor.GetWidget();
    QTest::mouseClick(monitor, Qt::LeftButton);
    EXPECT_TRUE(d.m_monitor.GetChecked());
    EXPECT_EQ(CWnd::GetFocus(), &d.m_monitor);
    QTest::mouseClick(monitor, Qt::LeftButton);
    EXPECT_FALSE(d.m_monitor.GetChecked());
    // A check value other than 0 or 1 is not kept as a third state: 2 counts as checked and reads
    // back as 1.
    d.m_monitor.SendMessage(BM_SETCHECK, 2);
    EXPECT_TRUE(d.m_monitor.GetChecked());
    EXPECT_EQ(d.m_monitor.SendMessage(BM_GETCHECK), 1);
    d.m_monitor.SendMessage(BM_SETCHECK, 0);
    EXPECT_FALSE(d.m_monitor.GetChecked());
    // SetChecked works in check-box mode only.
    d.m_stop.SetChecked(TRUE);
    EXPECT_FALSE(d.m_stop.GetChecked());

    // Drops the clicks recorded from Monitor above.
    d.clicks.clear();
    QWidget* stop = d.m_stop.GetWidget();
    // What a fast double click delivers: press, release, double-click press, release.
    const QPoint at = stop->rect().center();
    QTest::mouseClick(stop, Qt::LeftButton, Qt::NoModifier, at);
    // The second press arrives as MouseButtonDblClick with no ordinary press. The button has to
    // take it as a press, or the release after it would complete no click and the count would stay
    // at 1.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, stop->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(stop, &dbl);
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, at);
    int stops = 0;
    for (UINT id : d.clicks)
        stops += id == IDC_STOP ? 1 : 0;
    EXPECT_EQ(stops, 2);
}

TEST(ImageButton, ColoursAlignmentAndIconsRefuseBadArguments)
{
    TestIcon();
    QPalette saved = QApplication::palette();
    QPalette pal = saved;
    pal.setColor(QPalette::Button, QColor(200, 240, 220));
    // The button takes its colours when it is constructed, so the palette is swapped just around
    // that and put back at once. The results below start from (200, 240, 220).
    QApplication::setPalette(pal);
    CImageButton b;
    QApplication::setPalette(saved);
    // The shift is cut so that no channel overflows and all three move alike. Green at 240 has
    // room for 15, so +30 becomes +15 and gives (215, 255, 235). In the same way red at 200 limits
    // -250 to -200, which gives (0, 40, 20).
    EXPECT_EQ(b.OffsetColor(CImageButton::BTNST_COLOR_BK_IN, 30), CImageButton::BTNST_OK);
    EXPECT_EQ(b.GetColor(CImageButton::BTNST_COLOR_BK_IN), RGB(215, 255, 235));
    EXPECT_EQ(b.OffsetColor(CImageButton::BTNST_COLOR_BK_OUT, -250), CImageButton::BTNST_OK);
    EXPECT_EQ(b.GetColor(CImageButton::BTNST_COLOR_BK_OUT), RGB(0, 40, 20));
    // Index 6 lies past the colours. In the next line the index is good and the shift of 256 is
    // refused, with a different code.
    EXPECT_EQ(b.OffsetColor(6, 10), CImageButton::BTNST_INVALIDINDEX);
    EXPECT_EQ(b.OffsetColor(0, 256), CImageButton::BTNST_BADPARAM);
    EXPECT_EQ(b.SetAlignment(4), CImageButton::BTNST_INVALIDALIGN);
    EXPECT_EQ(b.SetAlignment(3), CImageButton::BTNST_OK);
    EXPECT_EQ(b.SetIcons(kTestIcon), CImageButton::BTNST_OK);
    EXPECT_EQ(b.SetIcons(kTestIcon + 1), CImageButton::BTNST_INVALIDRESOURCE); // no such icon
}

TEST(ImageButton, DisablingMovesTheFocusOnlyFromTheButtonThatHadIt)
{
    ShownDialog s;
    CButtonsDlg& d = s.dlg;
    CWnd* edit = d.GetDlgItem(IDC_EDIT);
    edit->SetFocus();
    // Stop does not have the focus, so disabling it must leave the edit focused.
    d.m_stop.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus(), edit);
    d.m_stop.EnableWindow(TRUE);
    d.m_run.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &d.m_run);
    d.m_run.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus(), &d.m_monitor); // the next tab stop
}

TEST(ImageButton, FacesPutFrameFaceAndIconWhereTheDrawingSays)
{
    TestIcon();
    ShownDialog s;
    CImageButton& b = s.dlg.m_stop;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF hilight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Flat, not hovered: no border at all.
    QImage img = Face(b, 0);
    // Row 20 is half-way down the 40-pixel face, clear of the corners, so column 0 shows the left
    // border and column 79 the right one.
    EXPECT_EQ(At(img, 0, 20), face);
    // Flat and pressed: sunken, shadow top-left, highlight bottom-right.
    img = Face(b, ODS_SELECTED);
    EXPECT_EQ(At(img, 0, 20), shadow);
    EXPECT_EQ(At(img, 79, 20), hilight);
    // Not flat: the raised border, highlight outside left.
    b.SetFlatLook(FALSE);
    img = Face(b, 0);
    EXPECT_EQ(At(img, 0, 20), hilight);
    // The raised border is two pixels deep on the left: highlight outside, light inside it. The
    // outermost right column is the dark shadow.
    EXPECT_EQ(At(img, 1, 20), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(At(img, 79, 20), GetSysColor(COLOR_3DDKSHADOW));
    // Not flat and pressed: a shadow frame.
    img = Face(b, ODS_SELECTED);
    EXPECT_EQ(At(img, 0, 20), shadow);

    // The icon's place by alignment, with the caption "Stop": margins of 3.
    ASSERT_EQ(b.SetIcons(kTestIcon), CImageButton::BTNST_OK);
    b.SetFlatLook(TRUE);
    const COLORREF icon = RGB(30, 90, 200);
    struct Place {
        BYTE align;
        int x, y; // top-left pixel of the icon
    };
    CRect client;
    b.GetClientRect(&client);
    // The face is drawn as wide as the real button. A height of at least 40 leaves room for a
    // 32-pixel icon with its margin of 3 and for the probe one pixel past it.
    const int w = client.Width(), h = std::max(client.Height(), 40);
    // Alignment 0 puts the icon at the left and 2 at the right, both centred vertically; 1 centres
    // it at the top, and 3 puts it in the corner without a margin. With h = 40 the centred top is
    // (40 - 32) / 2 = 4.
    for (const Place& p : {Place{0, 3, (h - 32) / 2}, Place{1, (w - 32) / 2, 3}, Place{2, w - 3 - 32, (h - 32) / 2},
                           Place{3, 0, 0}}) {
        b.SetAlignment(p.align);
        img = Face(b, 0, w, h);
        // The first and last pixel of the 32 by 32 square and the one diagonally past it together
        // fix both the place and the size of the icon.
        EXPECT_EQ(At(img, p.x, p.y), icon) << int(p.align);
        EXPECT_EQ(At(img, p.x + 31, p.y + 31), icon) << int(p.align);
        EXPECT_NE(At(img, p.x + 32, p.y + 32), icon) << int(p.align);
    }
    // Disabled: the icon is greyed.
    b.SetAlignment(3);
    // Alignment 3 starts the icon at (0, 0), so pixel (5, 5) lies well inside it.
    img = Face(b, ODS_DISABLED, w, h);
    EXPECT_NE(At(img, 5, 5), icon);
}
