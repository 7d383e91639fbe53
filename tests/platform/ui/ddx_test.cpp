// Data exchange: members to controls and back, refused values with the class
// library's prompts, the focus on the refused control, and text limits.
#include "platform/ui/ddx.h"

#include "platform/ui/dialog.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Values travel between the members of CDdxDlg and its controls through DoDataExchange, which
// serves both directions. Creating the dialog or calling UpdateData(FALSE) fills the controls, and
// UpdateData(TRUE) reads and checks them. A refused value raises one prompt, puts the focus on its
// control and makes UpdateData return FALSE. Most tests install a recording sink before the dialog
// exists, so prompts can be inspected as data.
constexpr UINT IDD_DDX = 61101;
constexpr UINT IDC_INT = 1001;
constexpr UINT IDC_REAL = 1002;
constexpr UINT IDC_NAME = 1003;
constexpr UINT IDC_UINT = 1004;
constexpr UINT IDC_BYTE = 1005;
constexpr UINT IDC_CHECK = 1006;
constexpr UINT IDC_R0 = 1007;
constexpr UINT IDC_R1 = 1008;
constexpr UINT IDC_R2 = 1009;
constexpr UINT IDC_COMBO = 1010;
constexpr UINT IDC_LIST = 1011;

// Group() on the first radio button opens the group and the one on the combo box closes it, so the
// group is exactly IDC_R0 to IDC_R2.
const DlgItemTemplate kItems[] = {
    dlg::EditText(IDC_INT, 5, 5, 50, 14),
    dlg::EditText(IDC_REAL, 5, 22, 50, 14),
    dlg::EditText(IDC_NAME, 5, 39, 50, 14),
    dlg::EditText(IDC_UINT, 5, 56, 50, 14),
    dlg::EditText(IDC_BYTE, 5, 73, 50, 14),
    dlg::CheckBox(u"Check", IDC_CHECK, 60, 5, 50, 10),
    dlg::RadioButton(u"0", IDC_R0, 60, 20, 20, 10).Group(),
    dlg::RadioButton(u"1", IDC_R1, 60, 32, 20, 10),
    dlg::RadioButton(u"2", IDC_R2, 60, 44, 20, 10),
    dlg::ComboBox(IDC_COMBO, 60, 60, 60, 80, CBS_DROPDOWN | WS_VSCROLL).Group().Items(u"Seconds\nMinutes\nHours"),
    dlg::ListBox(IDC_LIST, 60, 80, 60, 40).Items(u"EU\nUK\nUS"),
    dlg::DefPushButton(u"OK", IDOK, 5, 95, 40, 14),
};
QF_DIALOG_TEMPLATE(kDdxDlg, {IDD_DDX, dlg::kDialogStyle, 0, 0, 130, 130, u"DDX", kItems, std::size(kItems)});

// The members start with valid values that differ from zero and from the first list entry, so a
// control that was never loaded shows up in the checks.
class CDdxDlg : public CDialog {
public:
    CDdxDlg() : CDialog(IDD_DDX) {}
    int m_nInt = 5;
    double m_dReal = 3.25;
    CString m_strName = u"Pump";
    UINT m_nUint = 7;
    BYTE m_byValue = 200;
    int m_bCheck = 1;
    int m_nRadio = 2;
    CString m_strUnit = u"Minutes";
    int m_nList = 1;
    int exchanges = 0;

protected:
    // Each range or length check must directly follow the transfer of its own field, because a
    // refusal goes to the control transferred last. Fields are handled in this order, so those
    // before a refused one have already been stored.
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++exchanges;
        DDX_Text(pDX, IDC_INT, m_nInt);
        DDV_MinMaxInt(pDX, m_nInt, 0, 9999);
        DDX_Text(pDX, IDC_REAL, m_dReal);
        DDV_MinMaxDouble(pDX, m_dReal, 0.0, 10.0);
        DDX_Text(pDX, IDC_NAME, m_strName);
        // Besides checking on the way back, this sets the typing limit of the edit when the
        // controls are loaded.
        DDV_MaxChars(pDX, m_strName, 8);
        DDX_Text(pDX, IDC_UINT, m_nUint);
        DDX_Text(pDX, IDC_BYTE, m_byValue);
        DDX_Check(pDX, IDC_CHECK, m_bCheck);
        // Takes the first button of the group; the member is the index within the group, with -1
        // for none checked.
        DDX_Radio(pDX, IDC_R0, m_nRadio);
        DDX_CBString(pDX, IDC_COMBO, m_strUnit);
        DDX_LBIndex(pDX, IDC_LIST, m_nList);
    }
};

CString Text(CDialog& d, UINT id)
{
    CString s;
    d.GetDlgItemText(static_cast<int>(id), s);
    return s;
}
} // namespace

TEST(DataExchange, MembersGoToControlsAndComeBack)
{
    // Declared before the scope object and the dialog, so it is destroyed last and outlives
    // whatever may still report to it.
    CRecordingMessageSink sink;
    CScopedMessageSink scoped(&sink);
    CDdxDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DDX));
    EXPECT_EQ(Text(dlg, IDC_INT), CString(u"5"));
    EXPECT_EQ(Text(dlg, IDC_REAL), CString(u"3.25"));
    EXPECT_EQ(Text(dlg, IDC_NAME), CString(u"Pump"));
    EXPECT_EQ(Text(dlg, IDC_BYTE), CString(u"200"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
    // The dialog returns the id of the checked button, while the member holds the index 2.
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_R0, IDC_R2), static_cast<int>(IDC_R2));
    EXPECT_EQ(dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_COMBO))->GetCurSel(), 1);
    EXPECT_EQ(dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_LIST))->GetCurSel(), 1);

    // Surrounding spaces and a minus sign are accepted; -0 reads as 0 and so passes the lower
    // limit.
    dlg.SetDlgItemText(IDC_INT, u" -0 ");
    // Exponents are accepted too, and 10 equals the upper limit, which is inclusive.
    dlg.SetDlgItemText(IDC_REAL, u"1e1");
    dlg.SetDlgItemText(IDC_NAME, u"Valve");
    // The largest 32-bit unsigned value, just as 255 below is the largest for a BYTE.
    dlg.SetDlgItemText(IDC_UINT, u"4294967295");
    dlg.SetDlgItemText(IDC_BYTE, u"255");
    dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
    dlg.CheckRadioButton(IDC_R0, IDC_R2, IDC_R0);
    dlg.SetDlgItemText(IDC_COMBO, u"Days"); // an editable combo takes any text
    dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_LIST))->SetCurSel(2);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nInt, 0);
    EXPECT_EQ(dlg.m_dReal, 10.0);
    EXPECT_EQ(dlg.m_strName, CString(u"Valve"));
    EXPECT_EQ(dlg.m_nUint, 4294967295u);
    EXPECT_EQ(dlg.m_byValue, 255);
    EXPECT_EQ(dlg.m_bCheck, 0);
    EXPECT_EQ(dlg.m_nRadio, 0);
    EXPECT_EQ(dlg.m_strUnit, CString(u"Days"));
    EXPECT_EQ(dlg.m_nList, 2);
    // Radio -1 clears the group and reads back as -1; members out of range load without a prompt.
    dlg.m_nRadio = -1;
    dlg.m_nInt = 123456;
    // Not a valid check state; it is loaded as unchecked.
    dlg.m_bCheck = 7;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 0u);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_R0, IDC_R2), 0);
    EXPECT_TRUE(sink.Boxes().empty());
    ASSERT_TRUE(dlg.UpdateData(TRUE) == FALSE); // 123456 is now checked, and refused
    EXPECT_TRUE(sink.Boxes().size() == 1);
    // The control still holds 123456, so it needs an accepted value before the exchange can get as
    // far as the radio group.
    dlg.SetDlgItemText(IDC_INT, u"1");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nRadio, -1);
    dlg.DestroyWindow();
}

TEST(DataExchange, RefusedValuesShowTheClassLibraryPromptAndKeepTheFocus)
{
    struct Case {
        UINT id;
        const char16_t* text;
        const char16_t* prompt;
    };
    // The prompt shows which check refused the text. Text that is no number, is empty or does not
    // fit the type fails in the transfer, so 99999999999 gets the plain integer prompt, while
    // 10000 is read and then fails the range check. Unsigned values do not wrap: -1 and
    // 4294967296, which is 2 to the power of 32, are both refused.
    const Case cases[] = {
        {IDC_INT, u"abc", u"Please enter an integer."},
        {IDC_INT, u"12 3", u"Please enter an integer."},
        {IDC_INT, u"", u"Please enter an integer."},
        {IDC_INT, u"99999999999", u"Please enter an integer."},
        {IDC_INT, u"10000", u"Please enter an integer between 0 and 9999."},
        {IDC_INT, u"-1", u"Please enter an integer between 0 and 9999."},
        {IDC_REAL, u"1,5", u"Please enter a number."},
        {IDC_REAL, u"10.5", u"Please enter a number between 0 and 10."},
        {IDC_NAME, u"ABCDEFGHI", u"Please enter no more than 8 characters."},
        {IDC_UINT, u"-1", u"Please enter a positive integer."},
        {IDC_UINT, u"4294967296", u"Please enter a positive integer."},
        {IDC_BYTE, u"256", u"Please enter an integer between 0 and 255."},
    };
    // Each case has its own sink and dialog, so the one changed control is the only one that can
    // be refused.
    for (const Case& c : cases) {
        CRecordingMessageSink sink;
        CScopedMessageSink scoped(&sink);
        CDdxDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_DDX));
        dlg.ShowWindow(SW_SHOW);
        dlg.SetDlgItemText(static_cast<int>(c.id), c.text);
        const CString before = dlg.m_strName;
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << CString(c.text).ToUtf8();
        const auto boxes = sink.Boxes();
        // Exactly one prompt: the exchange stops at the first refusal.
        ASSERT_EQ(boxes.size(), 1u) << CString(c.text).ToUtf8();
        EXPECT_EQ(boxes[0].text, CString(c.prompt)) << CString(c.text).ToUtf8();
        // The type also holds the button choice, so the mask keeps only the icon bits.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        // The refused control has the focus with its text selected.
        auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(static_cast<int>(c.id))->GetWidget());
        EXPECT_EQ(dlg.GetWidget()->focusWidget(), edit) << CString(c.text).ToUtf8();
        EXPECT_EQ(edit->selectedText(), edit->text());
        // Fields after the refused one are not taken.
        if (c.id == IDC_INT) {
            EXPECT_EQ(dlg.m_strName, before);
        }
        dlg.DestroyWindow();
    }
}

TEST(DataExchange, OkStaysOpenUntilTheValuesAreAccepted)
{
    CRecordingMessageSink sink;
    CScopedMessageSink scoped(&sink);
    CDdxDlg dlg;
    // The script runs inside DoModal, once the dialog is up, and presses OK twice: 10000 is
    // refused and leaves the dialog open, then 9999, the upper limit, closes it with IDOK.
    CScopedModalHook hook([&](CWnd* w) {
        auto& d = *dynamic_cast<CDdxDlg*>(w);
        d.SetDlgItemText(IDC_INT, u"10000");
        dynamic_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        EXPECT_EQ(sink.Boxes().size(), 1u);
        EXPECT_TRUE(d.IsWindowVisible()); // still open
        d.SetDlgItemText(IDC_INT, u"9999");
        dynamic_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nInt, 9999);
}

TEST(DataExchange, MaxCharsLimitsTypingButNotTheProgram)
{
    CDdxDlg dlg;
    // 14 characters, well over the limit of 8.
    dlg.m_strName = u"Very long name";
    ASSERT_TRUE(dlg.Create(IDD_DDX));
    // The member is shown whole; the user cannot make the text longer than 8.
    EXPECT_EQ(Text(dlg, IDC_NAME), CString(u"Very long name"));
    auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_NAME)->GetWidget());
    // The text is emptied first so that the limit applies from the first key: of ten typed letters
    // eight stay.
    dlg.SetDlgItemText(IDC_NAME, u"");
    edit->setFocus();
    QTest::keyClicks(edit, "ABCDEFGHIJ");
    EXPECT_EQ(Text(dlg, IDC_NAME), CString(u"ABCDEFGH"));
    // Pasting keeps what fits.
    dlg.SetDlgItemText(IDC_NAME, u"AB");
    edit->setCursorPosition(2);
    // Inserting at the cursor goes through the same limit as a paste: "AB" leaves room for six of
    // the nine digits.
    edit->insert(QStringLiteral("123456789"));
    EXPECT_EQ(Text(dlg, IDC_NAME), CString(u"AB123456"));
    dlg.DestroyWindow();
}
