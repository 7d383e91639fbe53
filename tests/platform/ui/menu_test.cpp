// Owner-drawn menu items: the owner sizes them through WM_MEASUREITEM and
// paints them through WM_DRAWITEM, in a filled menu and in a tracked popup.
#include "platform/ui/controls_defs.h"
#include "platform/ui/menu.h"
#include "platform/ui/qtconv.h"
#include "platform/ui/wnd.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kSelected = RGB(220, 0, 0);
constexpr COLORREF kGrayed = RGB(0, 0, 220);
constexpr COLORREF kPlain = RGB(0, 200, 0);

// Paints its owner-drawn items in a colour that tells the state it was given.
class COwnerWnd : public CWnd {
public:
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<LOGFONT> fonts; // the DC's font at each paint
    UINT height = 30;

    void OnMeasureItem(int, MEASUREITEMSTRUCT* mis) override
    {
        measured.push_back(*mis);
        mis->itemHeight = height;
    }
    void OnDrawItem(int, DRAWITEMSTRUCT* dis) override
    {
        drawn.push_back(*dis);
        fonts.push_back(dis->hDC->CurrentFont());
        const COLORREF c = (dis->itemState & ODS_GRAYED)     ? kGrayed
                           : (dis->itemState & ODS_SELECTED) ? kSelected
                                                             : kPlain;
        dis->hDC->FillSolidRect(&dis->rcItem, c);
    }
};

QColor ColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

class OwnerDrawMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, 10, u"&Open");
        m_menu.AppendMenu(MF_STRING, 11, u"Cut");
        m_menu.AppendMenu(MF_STRING | MF_GRAYED, 12, u"Copy");
        // Cut and Copy become owner-drawn with a value for the owner.
        m_menu.ModifyMenu(11, MF_BYCOMMAND | MF_OWNERDRAW, 11, reinterpret_cast<LPCTSTR>(uintptr_t{0x1234}));
        m_menu.ModifyMenu(12, MF_BYCOMMAND | MF_OWNERDRAW | MF_GRAYED, 12);
    }
    void TearDown() override { m_owner.DestroyWindow(); }

    COwnerWnd m_owner;
    CMenu m_menu;
};

TEST_F(OwnerDrawMenu, OwnerSizesAndPaintsItsItemsWithTheirState)
{
    EXPECT_EQ(m_menu.GetMenuState(11, MF_BYCOMMAND) & MF_OWNERDRAW, MF_OWNERDRAW);
    EXPECT_TRUE(m_menu.GetMenuString(11, MF_BYCOMMAND).IsEmpty());

    QMenu qmenu;
    CMenu::QtHooks hooks;
    hooks.owner = m_owner.GetSafeHwnd();
    m_menu.FillQMenu(&qmenu, hooks);
    const QList<QAction*> actions = qmenu.actions();
    ASSERT_EQ(actions.size(), 3);
    qmenu.setActiveAction(actions[1]);
    const QImage image = qmenu.grab().toImage();

    // Sizes: preset to a plain item's, the owner's height taken.
    ASSERT_GE(m_owner.measured.size(), 2u);
    for (const MEASUREITEMSTRUCT& mis : m_owner.measured) {
        EXPECT_EQ(mis.CtlType, ODT_MENU);
        EXPECT_GT(mis.itemHeight, 0u);
        EXPECT_GT(mis.itemWidth, 0u);
    }
    EXPECT_EQ(qmenu.actionGeometry(actions[1]).height(), 30);
    EXPECT_EQ(qmenu.actionGeometry(actions[2]).height(), 30);

    // Painting: the records name the item, its value and its state.
    ASSERT_GE(m_owner.drawn.size(), 2u);
    bool sawCut = false, sawCopy = false;
    for (const DRAWITEMSTRUCT& dis : m_owner.drawn) {
        EXPECT_EQ(dis.CtlType, ODT_MENU);
        EXPECT_EQ(dis.itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(dis.hwndItem, reinterpret_cast<HWND>(m_menu.GetSafeHmenu()));
        if (dis.itemID == 11) {
            sawCut = true;
            EXPECT_EQ(dis.itemData, 0x1234u);
            EXPECT_EQ(dis.itemState & (ODS_SELECTED | ODS_GRAYED), ODS_SELECTED);
            EXPECT_EQ(CRect(dis.rcItem), FromQRect(qmenu.actionGeometry(actions[1])));
        } else if (dis.itemID == 12) {
            sawCopy = true;
            EXPECT_EQ(dis.itemState & (ODS_GRAYED | ODS_DISABLED), ODS_GRAYED | ODS_DISABLED);
        } else {
            ADD_FAILURE() << "the plain item went to the owner: " << dis.itemID;
        }
    }
    EXPECT_TRUE(sawCut && sawCopy);
    // The DC carries the menu's font, not the DC's bold default.
    for (const LOGFONT& lf : m_owner.fonts) {
        EXPECT_EQ(lf.lfWeight, qmenu.font().weight());
        EXPECT_EQ(CString(lf.lfFaceName), FromQString(qmenu.font().family()));
    }

    // The pixels are the owner's; the plain item is the style's.
    const qreal dpr = image.devicePixelRatio();
    const auto at = [&](QAction* a) { return image.pixelColor((QPointF(qmenu.actionGeometry(a).center()) * dpr).toPoint()); };
    EXPECT_EQ(at(actions[1]), ColorOf(kSelected));
    EXPECT_EQ(at(actions[2]), ColorOf(kGrayed));
    for (COLORREF c : {kSelected, kGrayed, kPlain})
        EXPECT_NE(at(actions[0]), ColorOf(c));
}

TEST_F(OwnerDrawMenu, TrackedPopupAsksItsOwnerAndPostsTheChosenItem)
{
    QImage shown;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shown = popup->grab().toImage();
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions()[1]).center());
    });
    const BOOL chosen = m_menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &m_owner);
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(chosen, 11);
    EXPECT_FALSE(m_owner.measured.empty());
    EXPECT_FALSE(m_owner.drawn.empty());
}

} // namespace
