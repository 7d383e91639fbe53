// The owner-drawn Cut, Copy, Paste and Delete entries: the main frame paints
// them (by recording DC and as images), grey while the diagram simulates, and
// the diagram's context menu hands them to it.
#include "editor/zorelview.h"
#include "platform/recording_dc.h"
#include "platform/ui/controls_defs.h"
#include "platform/ui/menu.h"
#include "platform/ui/qtdc.h"
#include "platform/ui/sysdraw.h"
#include "resources/app_ids.h"

#include "app_fixture.h"
#include "app_test_util.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>

namespace {

// A COLORREF keeps red in its lowest byte, unlike Qt's packed colours, so the channels are passed
// one by one.
QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Sends the main frame the same WM_DRAWITEM message a menu would, without opening one. Record
// fills in the message's structure for either kind of DC: a recording one, to check the calls and
// their coordinates, or one on an image, to check the pixels.
class MenuItemsTest : public AppTest {
protected:
    // Null when no diagram view is active or the active view is of another class.
    CZorelView* Diagram() { return DYNAMIC_DOWNCAST(CZorelView, Frame()->GetActiveDiagramView()); }
    void StartWithDiagram()
    {
        ASSERT_TRUE(Start());
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW_FBD);
        ASSERT_NE(Diagram(), nullptr);
    }
    // The structure only points to the DC, so the caller must keep the DC alive until the message
    // has been handled.
    DRAWITEMSTRUCT Record(UINT id, UINT state, CDC* dc, const CRect& rc)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc;
        dis.rcItem = rc;
        return dis;
    }
    // The item drawn into an image of its own size.
    QImage Draw(UINT id, UINT state, const CRect& rc)
    {
        QImage image(rc.right, rc.bottom, QImage::Format_RGB32);
        // Magenta marks what the drawing leaves untouched; a later check that none is left shows
        // that the whole item was painted.
        image.fill(Qt::magenta);
        {
            // The inner block ends the DC before the image is returned, so nothing is still
            // painting on it when its pixels are read.
            CQtDC dc(&image);
            DRAWITEMSTRUCT dis = Record(id, state, &dc, rc);
            Frame()->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        }
        return image;
    }
    static int Count(const QImage& image, const QRect& area, const QColor& c)
    {
        int n = 0;
        // QRect's bottom and right are the last row and column inside it, hence <=: a width of 200
        // from 0 covers 0 to 199.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    }
};

TEST_F(MenuItemsTest, FourEntriesGetTheirBitmapAndCaption)
{
    if (!DiagramViewClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    StartWithDiagram();
    const struct {
        UINT id;
        const char16_t* caption;
    } rows[] = {
        {ID_EDIT_CUT, u"Cut             Ctrl+X"},
        {ID_EDIT_COPY, u"Copy          Ctrl+C"},
        {ID_EDIT_PASTE, u"Paste          Ctrl+V"},
        {ID_EDIT_CLEAR, u"Delete         Delete"},
    };
    // The 16 by 15 bitmaps in an item 24 high at x 10: bitmap at (14, 100 + 9 / 2), text at (10 + 16 + 8, 104 + 2).
    const CRect rc(10, 100, 210, 124);
    for (const auto& r : rows) {
        // A fresh recorder for each entry, so the counts of one blit and one text belong to this
        // entry alone.
        CRecordingDC dc;
        DRAWITEMSTRUCT dis = Record(r.id, 0, &dc, rc);
        Frame()->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        const auto blits = dc.RecordsOf(CRecordingDC::OpBitBlt);
        ASSERT_EQ(blits.size(), 1u) << r.id;
        EXPECT_EQ(blits[0].pts[0], CPoint(14, 104)) << r.id;
        // The second point is the corner just past the bitmap: 14 + 16 = 30 and 104 + 15 = 119.
        EXPECT_EQ(blits[0].pts[1], CPoint(30, 119)) << r.id;
        const auto texts = dc.RecordsOf(CRecordingDC::OpTextOut);
        ASSERT_EQ(texts.size(), 1u) << r.id;
        EXPECT_EQ(texts[0].text, CString(r.caption));
        EXPECT_EQ(texts[0].pts[0], CPoint(34, 106)) << r.id;
        EXPECT_EQ(texts[0].textColor, GetSysColor(COLOR_WINDOWTEXT));
        const auto fills = dc.RecordsOf(CRecordingDC::OpFillSolidRect);
        ASSERT_FALSE(fills.empty());
        // Only the first fill is checked, as the background has to be laid before the bitmap and
        // the caption.
        EXPECT_EQ(fills[0].color, GetSysColor(COLOR_MENU));
    }
    // Another owner-drawn item: the background only.
    CRecordingDC dc;
    // Select All is not one of the four entries. Drawn as selected, it shows that the background
    // follows the state even where no bitmap or caption is drawn.
    DRAWITEMSTRUCT dis = Record(ID_EDIT_SELECT_ALL, ODS_SELECTED, &dc, rc);
    Frame()->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    EXPECT_TRUE(dc.RecordsOf(CRecordingDC::OpBitBlt).empty());
    EXPECT_TRUE(dc.RecordsOf(CRecordingDC::OpTextOut).empty());
    ASSERT_EQ(dc.RecordsOf(CRecordingDC::OpFillSolidRect).size(), 1u);
    EXPECT_EQ(dc.RecordsOf(CRecordingDC::OpFillSolidRect)[0].color, GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(MenuItemsTest, PixelsOfSelectedPlainAndSimulatingItems)
{
    if (!DiagramViewClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    StartWithDiagram();
    const CRect rc(0, 0, 200, 24);
    CBitmap bitmap;
    ASSERT_TRUE(AfxLoadBitmap(&bitmap, IDB_MENU_PASTE));
    // Brought to the format of the drawn images, so that the comparisons below depend on the
    // pixels alone.
    const QImage glyph = AfxImageFromBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(glyph.size(), QSize(16, 15));
    const QColor menu = Qc(GetSysColor(COLOR_MENU)), window = Qc(GetSysColor(COLOR_WINDOW)),
                 highlight = Qc(GetSysColor(COLOR_HIGHLIGHT)), highlightText = Qc(GetSysColor(COLOR_HIGHLIGHTTEXT)),
                 gray = Qc(GetSysColor(COLOR_GRAYTEXT));
    // From the caption's origin to the right edge: columns 24 to 199, rows 6 to 21.
    const QRect textArea(24, 6, 200 - 24, 16);

    // Plain: menu colour, the bitmap at (4, 4), the caption from (16 + 8, 4 + 2) in the window text colour
    // on the window colour.
    QImage plain = Draw(ID_EDIT_PASTE, 0, rc);
    EXPECT_EQ(plain.copy(4, 4, 16, 15), glyph);
    EXPECT_EQ(plain.pixelColor(1, 1), menu);
    EXPECT_EQ(plain.pixelColor(3, 12), menu);
    EXPECT_EQ(Count(plain, QRect(0, 0, 200, 24), Qt::magenta), 0);
    // Both start at the item's far edges, so if no caption pixel is found textLeft stays 200 and
    // fails the upper bound below.
    int textLeft = 200, textTop = 24;
    for (int y = 0; y < 24; ++y)
        for (int x = 20; x < 200; ++x)
            if (plain.pixelColor(x, y) != menu && plain.pixelColor(x, y) != window) {
                textLeft = std::min(textLeft, x);
                textTop = std::min(textTop, y);
            }
    EXPECT_GE(textLeft, 24);
    // The first letter's ink may begin a little to the right of the text origin at 24, so three
    // pixels are allowed.
    EXPECT_LE(textLeft, 27);
    EXPECT_GE(textTop, 6);

    // Selected: highlight all over, the caption in the highlight text colour.
    QImage selected = Draw(ID_EDIT_PASTE, ODS_SELECTED, rc);
    EXPECT_EQ(selected.copy(4, 4, 16, 15), glyph);
    EXPECT_EQ(selected.pixelColor(1, 1), highlight);
    // The caption's own corner: the window colour that backs the plain caption must not show here.
    EXPECT_EQ(selected.pixelColor(24, 6), highlight);
    // How many pixels carry the pure text colour depends on the font and its smoothing, so the
    // check asks only for more than a few.
    EXPECT_GT(Count(selected, textArea, highlightText), 10);

    // While the diagram simulates the entry is grey, even when selected.
    Diagram()->m_nEditMode = EDIT_MODE_SIMULATION;
    QImage grey = Draw(ID_EDIT_PASTE, ODS_SELECTED, rc);
    // Draw has finished by now, so the mode can go back before the checks; a failing one then
    // can't leave the diagram simulating.
    Diagram()->m_nEditMode = EDIT_MODE_SELECT;
    EXPECT_EQ(grey.pixelColor(1, 1), menu);
    EXPECT_EQ(Count(grey, QRect(0, 0, 200, 24), highlight), 0);
    EXPECT_GT(Count(grey, textArea, gray), 10);
}

TEST_F(MenuItemsTest, ContextMenuHandsPasteToTheFrame)
{
    if (!DiagramViewClass())
        GTEST_SKIP() << "the diagram editor is not linked in";
    StartWithDiagram();
    CZorelView* view = Diagram();
    // A right click on nothing: "Selection", "Paste" and "Select All".
    view->m_bContextBlock = view->m_bContextLine = view->m_bContextComment = 0;
    QStringList texts;
    QImage paste;
    CBitmap bitmap;
    ASSERT_TRUE(AfxLoadBitmap(&bitmap, IDB_MENU_PASTE));
    const QImage glyph = AfxImageFromBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    // Queued before the message is sent, because the menu runs its own event loop and SendMessage
    // returns only after the menu closes. The timer fires inside that loop, reads the menu and
    // closes it; the captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* a : popup->actions())
            texts << a->text();
        // The picture is taken only from a menu of the expected size, since the Paste entry is
        // found by its position, 1.
        if (popup->actions().size() == 3) {
            const QImage all = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // actionGeometry is in the popup's own coordinates, the same as those of the grabbed
            // picture, so it cuts out just that entry.
            paste = all.copy(popup->actionGeometry(popup->actions()[1]));
        }
        popup->close();
    });
    view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->GetSafeHwnd()), MAKELPARAM(50, 50));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Selection\tEscape"));
    EXPECT_EQ(texts[2], QStringLiteral("Select &All\tCtrl+A"));
    // The frame's bitmap sits 4 pixels in, centred in the item.
    ASSERT_FALSE(paste.isNull());
    // The item's height is left to the menu, so the row is worked out from it: a height of 24
    // gives (24 - 15) / 2 = 4.
    EXPECT_EQ(paste.copy(4, (paste.height() - 15) / 2, 16, 15), glyph);
}

} // namespace
