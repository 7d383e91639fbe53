// The hexadecimal edit driven as a user drives it: typed keys (main block and
// keypad), paste by key, menu and middle button, drop and input method all
// leave upper-case hexadecimal digits only, no more than the edit's count.
#include "app/controls/hexedit.h"

#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

#include "controls_test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr UINT IDD_HEX = 61311;
constexpr UINT IDC_HEX4 = 1001;
constexpr UINT IDC_HEX2 = 1002;

// OK is the default button, so an Enter that gets past an edit ends in OnOK, which the Enter test
// counts.
const DlgItemTemplate kItems[] = {
    dlg::EditText(IDC_HEX4, 5, 5, 80, 14),
    dlg::EditText(IDC_HEX2, 5, 22, 80, 14),
    dlg::DefPushButton(u"OK", IDOK, 5, 60, 40, 14),
    dlg::PushButton(u"Cancel", IDCANCEL, 50, 60, 40, 14),
};
QF_DIALOG_TEMPLATE(kHexDlg, {IDD_HEX, dlg::kDialogStyle, 0, 0, 120, 80, u"Hex", kItems, std::size(kItems)});

class CHexDlg : public CDialog {
public:
    CHexDlg() : CDialog(IDD_HEX) {}
    // The first argument is the digit limit. The second decides whether the main block's Enter
    // goes on to the dialog: TRUE lets it through here, FALSE holds it back in m_hex2.
    CHexEdit m_hex4{4, TRUE};
    CHexEdit m_hex2{2, FALSE};
    int m_nOk = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_HEX4, m_hex4);
        DDX_Control(pDX, IDC_HEX2, m_hex2);
    }
    // Counts instead of calling the base class, which would end the dialog; the Enter test needs
    // it to stay open for several presses.
    void OnOK() override { ++m_nOk; }
};

CString Text(CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s;
}

} // namespace

TEST(HexEdit, TypedCharactersAndKeys)
{
    struct Row {
        const char* name;
        const char16_t* typed;
        const char16_t* expected;
    };
    const Row rows[] = {
        {"lower case turns upper", u"a1f", u"A1F"},
        {"letters past F and signs do nothing", u"G-x 9", u"9"},
        {"at most four digits", u"123456", u"1234"},
        {"backspace edits", u"12\b3", u"13"},
    };
    for (const Row& r : rows) {
        CHexDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_HEX));
        QWidget* w = dlg.m_hex4.GetWidget();
        w->setFocus();
        for (const char16_t* k = r.typed; *k; ++k) {
            if (*k == u'\b') {
                QTest::keyClick(w, Qt::Key_Backspace);
            } else {
                const QChar c(*k);
                // Qt's key codes for letters and digits equal the upper-case character codes, so
                // u'a' becomes Qt::Key_A. Of the other characters in the table, the minus has its
                // own code and the blank falls to Key_Space.
                const int key =
                    c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(*k == u'-' ? Qt::Key_Minus : Qt::Key_Space);
                QTest::keyClick(w, static_cast<Qt::Key>(key), Qt::NoModifier);
            }
        }
        EXPECT_EQ(Text(dlg.m_hex4), CString(r.expected)) << r.name;
        dlg.DestroyWindow();
    }
}

TEST(HexEdit, KeypadPassesOnlyItsDigitsAndEnter)
{
    CHexDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_HEX));
    QWidget* w = dlg.m_hex2.GetWidget();
    // The digit is taken while the keypad's plus and period leave the text at "7".
    QTest::keyClick(w, Qt::Key_7, Qt::KeypadModifier);
    QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(w, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(Text(dlg.m_hex2), CString(u"7"));
    // The keypad's Home (Num Lock off) is dropped; the editing block's is not.
    QTest::keyClick(w, Qt::Key_Home, Qt::KeypadModifier);
    // Shows where the caret is: had the keypad's Home moved it to the front, this digit would give
    // "17", not "71".
    QTest::keyClick(w, Qt::Key_1);
    EXPECT_EQ(Text(dlg.m_hex2), CString(u"71"));
    dlg.m_hex2.SetWindowText(u"7");
    // End first puts the caret behind the 7, so that the "17" below can come only from Home moving
    // it back to the front.
    QTest::keyClick(w, Qt::Key_End);
    QTest::keyClick(w, Qt::Key_Home);
    QTest::keyClick(w, Qt::Key_1);
    EXPECT_EQ(Text(dlg.m_hex2), CString(u"17"));
    dlg.DestroyWindow();
}

TEST(HexEdit, MainEnterReachesTheDialogOnlyWhereItPasses)
{
    CHexDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_HEX));
    // m_hex2 was built with FALSE, so its main Enter must not count. The keypad's Enter does, and
    // so does the main Enter of m_hex4, built with TRUE.
    QTest::keyClick(dlg.m_hex2.GetWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.m_nOk, 0);
    QTest::keyClick(dlg.m_hex2.GetWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dlg.m_nOk, 1);
    QTest::keyClick(dlg.m_hex4.GetWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.m_nOk, 2);
    dlg.DestroyWindow();
}

TEST(HexEdit, EveryOtherRouteKeepsHexDigitsOnly)
{
    CHexDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_HEX));
    auto* w = static_cast<QLineEdit*>(dlg.m_hex4.GetWidget());
    QClipboard* cb = QApplication::clipboard();

    // Paste by the context menu or the middle button ends in the line edit's
    // paste/insert.
    cb->setText(QStringLiteral("0x1g-f"));
    // From "0x1g-f" the x, g and minus are dropped and the rest closes up: 0, 1, F.
    w->paste();
    EXPECT_EQ(Text(dlg.m_hex4), CString(u"01F"));

    // A drop inserts at the caret; the digits beyond four are left out.
    dlg.m_hex4.SetWindowText(u"AB");
    w->setCursorPosition(1);
    // "AB" leaves room for two of the three digits. C and D go in between A and B, E is dropped,
    // and the caret ends behind D at 1 + 2 = 3.
    w->insert(QStringLiteral("c-d-e"));
    EXPECT_EQ(Text(dlg.m_hex4), CString(u"ACDB"));
    EXPECT_EQ(w->cursorPosition(), 3);

    // A full edit takes nothing more.
    w->end(false);
    w->insert(QStringLiteral("9"));
    EXPECT_EQ(Text(dlg.m_hex4), CString(u"ACDB"));

    // An input method commits full-width forms.
    dlg.m_hex4.SetWindowText(u"");
    QInputMethodEvent im;
    // Full-width 1, a and B are folded to their ASCII forms and then upper-cased; the ideograph
    // has no hexadecimal form and is dropped.
    im.setCommitString(QString::fromUtf16(u"\uFF11\uFF41\uFF22\u4E00"));
    QApplication::sendEvent(w, &im);
    EXPECT_EQ(Text(dlg.m_hex4), CString(u"1AB"));

    // Two digits for the two-digit edit.
    static_cast<QLineEdit*>(dlg.m_hex2.GetWidget())->insert(QStringLiteral("fff"));
    EXPECT_EQ(Text(dlg.m_hex2), CString(u"FF"));
    dlg.DestroyWindow();
}

TEST(HexEdit, ReadsTextsAsHexNumbers)
{
    struct Row {
        const char16_t* text;
        DWORD value;
    };
    // Reading skips a character that is no hexadecimal digit instead of stopping at it, so "1G2"
    // gives 0x12. It applies no digit limit either: "12345" keeps all five. An empty text reads as
    // 0.
    const Row rows[] = {
        {u"", 0},          {u"0", 0},     {u"00FF", 0xFF}, {u"FF", 0xFF},
        {u"ffff", 0xFFFF}, {u"A5", 0xA5}, {u"1G2", 0x12},  {u"12345", 0x12345},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CHexEdit::HexTextValue(r.text), r.value) << CString(r.text).ToUtf8();
    // The x and the minus do not count toward the limit: 0, A, B and C fill the four places and
    // the 9 is cut.
    EXPECT_EQ(CHexEdit::ValidHexText(u"x0a-bc9", 4), CString(u"0ABC"));
}
