// Dialog controls driven by id: the IP address value, spin buttons with their
// buddy, list control check boxes, combo box entries and data, date and time
// ranges, edits, trees, tabs and sliders, with the notifications they send.
#include "platform/ui/controls.h"

#include "platform/ui/dialog.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Each test builds a live dialog from one template, drives a control through its class or through
// the Qt widget beneath it, and compares the values and notifications that result. Notifications
// travel through the message map or the scroll overrides of CControlsDlg, which stores them in
// public lists and counters. Opened gives each test its own visible, active dialog, and Ctl
// fetches a control by id and class. Setting up a control can itself raise notifications, so tests
// often clear a record just before the step they check.
constexpr UINT IDD_CONTROLS = 61301;
constexpr UINT IDC_IP = 1001;
constexpr UINT IDC_EDIT = 1002;
constexpr UINT IDC_SPIN = 1003;
constexpr UINT IDC_LIST = 1004;
constexpr UINT IDC_COMBO = 1005;
constexpr UINT IDC_DATE = 1006;
constexpr UINT IDC_TREE = 1007;
constexpr UINT IDC_TAB = 1008;
constexpr UINT IDC_SLIDER = 1009;
constexpr UINT IDC_MULTI = 1010;
constexpr UINT IDC_EDIT2 = 1011;
constexpr UINT IDC_SPIN2 = 1012;

// Order matters here: a spin button takes the control before it as its buddy, so IDC_SPIN must
// directly follow IDC_EDIT and IDC_SPIN2 must follow IDC_EDIT2. The spins' own positions of 0, 0
// do not decide where they end up, because they are placed against their buddies.
const DlgItemTemplate kItems[] = {
    dlg::IPAddress(IDC_IP, 5, 5, 100, 14),
    dlg::EditText(IDC_EDIT, 5, 22, 40, 14, ES_AUTOHSCROLL),
    dlg::Spin(IDC_SPIN, 0, 0, 10, 14),
    dlg::ListView(IDC_LIST, 5, 40, 150, 60),
    dlg::ComboBox(IDC_COMBO, 110, 5, 80, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
    dlg::DateTime(IDC_DATE, 110, 22, 80, 14),
    dlg::Tree(IDC_TREE, 160, 40, 80, 60),
    dlg::Tab(IDC_TAB, 5, 105, 150, 40),
    dlg::Slider(IDC_SLIDER, 160, 105, 80, 14),
    dlg::EditText(IDC_MULTI, 160, 125, 80, 30, ES_MULTILINE | ES_READONLY | WS_VSCROLL),
    dlg::EditText(IDC_EDIT2, 50, 22, 40, 14),
    dlg::Spin(IDC_SPIN2, 0, 0, 10, 14, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_WRAP | UDS_ARROWKEYS),
};
QF_DIALOG_TEMPLATE(kControls, {IDD_CONTROLS, dlg::kDialogStyle, 0, 0, 250, 160, u"Controls", kItems, std::size(kItems)});

// Handlers store copies of the notification structures, so a test can look at them after the
// handler has returned. The refuse and move members work the other way: a test sets them to choose
// how the dialog answers.
class CControlsDlg : public CDialog {
public:
    CControlsDlg() : CDialog(IDD_CONTROLS) {}
    std::vector<NMLISTVIEW> listChanges;
    std::vector<NMUPDOWN> deltas;
    std::vector<std::pair<UINT, UINT>> scrolls; // code, position
    std::vector<NMIPADDRESS> fields;
    std::vector<SYSTEMTIME> dates;
    std::vector<NMTREEVIEW> trees;
    int ipChanges = 0;
    int tabChanges = 0;
    int editLeft = 0;
    BOOL refuseTab = FALSE;
    BOOL refuseStep = FALSE;
    // Position the step handler sets before it returns. 0 switches this off, so the handler cannot
    // be used to move the spin to 0.
    int moveOnStep = 0;

protected:
    void OnList(NMHDR* h, LRESULT*) { listChanges.push_back(*reinterpret_cast<NMLISTVIEW*>(h)); }
    // Runs before the spin has moved. The notification is copied first, so the record keeps the
    // position and delta as sent, even when the handler then moves the spin or refuses the step
    // through the result.
    void OnDelta(NMHDR* h, LRESULT* r)
    {
        auto* nm = reinterpret_cast<NMUPDOWN*>(h);
        deltas.push_back(*nm);
        if (moveOnStep)
            dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN))->SetPos(moveOnStep);
        *r = refuseStep;
    }
    void OnIpField(NMHDR* h, LRESULT*) { fields.push_back(*reinterpret_cast<NMIPADDRESS*>(h)); }
    void OnIpChange() { ++ipChanges; }
    void OnEditLeft() { ++editLeft; }
    void OnDate(NMHDR* h, LRESULT*) { dates.push_back(reinterpret_cast<NMDATETIMECHANGE*>(h)->st); }
    void OnTree(NMHDR* h, LRESULT*) { trees.push_back(*reinterpret_cast<NMTREEVIEW*>(h)); }
    // A nonzero result keeps the current tab, and then no TCN_SELCHANGE follows.
    void OnTabChanging(NMHDR*, LRESULT* r) { *r = refuseTab; }
    void OnTabChange(NMHDR*, LRESULT*) { ++tabChanges; }
    // Spin and slider scrolls end up in the same list without their sender, so a test must clear
    // it before driving the control it is interested in.
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override { scrolls.push_back({code, pos}); }
    void OnHScroll(UINT code, UINT pos, CScrollBar*) override { scrolls.push_back({code, pos}); }
    DECLARE_MESSAGE_MAP()
};

// Only steps of IDC_SPIN are recorded; IDC_SPIN2 has no entry. The IP address control has two, one
// for a change of a single field and one for a change of the whole value.
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, &CControlsDlg::OnList)
    ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, &CControlsDlg::OnDelta)
    ON_NOTIFY(IPN_FIELDCHANGED, IDC_IP, &CControlsDlg::OnIpField)
    ON_EN_CHANGE(IDC_IP, &CControlsDlg::OnIpChange)
    ON_EN_KILLFOCUS(IDC_EDIT, &CControlsDlg::OnEditLeft)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, &CControlsDlg::OnDate)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CControlsDlg::OnTree)
    ON_NOTIFY(TCN_SELCHANGING, IDC_TAB, &CControlsDlg::OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, &CControlsDlg::OnTabChange)
END_MESSAGE_MAP()

template <class T>
T* Ctl(CDialog& d, UINT id)
{
    // The cast gives null both for an unknown id and for a control of another class. The failure
    // is reported with the id but does not end the test, since the fatal gtest macros need a
    // function that returns void, so the caller receives the null pointer.
    auto* c = dynamic_cast<T*>(d.GetDlgItem(static_cast<int>(id)));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

CString Text(CDialog& d, UINT id)
{
    CString s;
    d.GetDlgItemText(static_cast<int>(id), s);
    return s;
}

// Owns the dialog for the length of a test. The destructor destroys the window even when a fatal
// assertion leaves the test early.
struct Opened {
    CControlsDlg dlg;
    Opened()
    {
        EXPECT_TRUE(dlg.Create(IDD_CONTROLS));
        dlg.ShowWindow(SW_SHOW);
        dlg.GetWidget()->activateWindow();
        // Keyboard and focus checks need an active window, and activation may arrive only after
        // events have been processed, so the constructor waits for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
    }
    // The control that has the focus in the dialog.
    QWidget* Focus() const { return dlg.GetWidget()->focusWidget(); }
    ~Opened() { dlg.DestroyWindow(); }
};

SYSTEMTIME Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    // Fields without a parameter stay 0, including the day of the week, which is not worked out
    // here.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}
} // namespace

TEST(Controls, IpAddressPacksTheFirstNumberIntoTheHighByte)
{
    Opened o;
    auto* ip = Ctl<CIPAddressCtrl>(o.dlg, IDC_IP);
    EXPECT_TRUE(ip->IsBlank());
    // Starts at 1 so that the 0 expected below proves the call wrote to it.
    DWORD a = 1;
    EXPECT_EQ(ip->GetAddress(a), 0);
    EXPECT_EQ(a, 0u);
    ip->SetAddress(MAKEIPADDRESS(192, 168, 1, 5));
    // The return value is the number of fields that are filled in, not a success flag.
    EXPECT_EQ(ip->GetAddress(a), 4);
    // 192, 168, 1 and 5 are C0, A8, 01 and 05 in hex, from the high byte down.
    EXPECT_EQ(a, 0xC0A80105u);
    EXPECT_EQ(Text(o.dlg, IDC_IP), CString(u"192.168.1.5"));
    BYTE f0 = 0, f1 = 0, f2 = 0, f3 = 0;
    ip->GetAddress(f0, f1, f2, f3);
    EXPECT_EQ((std::array<int, 4>{f0, f1, f2, f3}), (std::array<int, 4>{192, 168, 1, 5}));
    // Typed by the user: dots move on, full fields move on by themselves.
    ip->ClearAddress();
    // Clearing the address may itself count as a change, so the counter restarts before the
    // typing.
    o.dlg.ipChanges = 0;
    ip->SetFieldFocus(0);
    for (const char* part : {"10.", "1.", "2.", "3"})
        QTest::keyClicks(o.Focus(), part); // each part goes to the field that has the focus then
    EXPECT_EQ(ip->GetAddress(a), 4);
    EXPECT_EQ(a, 0x0A010203u);
    EXPECT_GT(o.dlg.ipChanges, 0);
    // Over an address already there, a dot right after a full field moved on is not a second move.
    ip->SetAddress(MAKEIPADDRESS(192, 168, 1, 10));
    ip->SetFieldFocus(0);
    // The focus is looked up again for each key because it moves during the typing. "127" fills
    // field 0 and moves on by itself; if the dot after it moved on again, the next 0 would land in
    // field 2 instead of field 1.
    for (char c : std::string("127.0.0.1"))
        QTest::keyClick(o.Focus(), c);
    EXPECT_EQ(ip->GetAddress(a), 4);
    EXPECT_EQ(a, MAKEIPADDRESS(127, 0, 0, 1));
    // Blank fields count as 0 and are not counted.
    o.dlg.SetDlgItemText(IDC_IP, u"10..7.");
    // The text fills fields 0 and 2 with 10 and 7 and leaves 1 and 3 blank, hence a count of 2 and
    // the bytes 0A 00 07 00.
    EXPECT_EQ(ip->GetAddress(a), 2);
    EXPECT_EQ(a, 0x0A000700u);
    EXPECT_FALSE(ip->IsBlank());
    ip->SetFieldRange(0, 1, 223);
    ip->SetAddress(MAKEIPADDRESS(224, 0, 0, 1)); // the program may set anything; the dialog checks
    EXPECT_EQ(ip->GetAddress(a), 4);
    // 224 lies above the limit of 223 just set, yet is kept because it came from the program.
    EXPECT_EQ(FIRST_IPADDRESS(a), 224);
    // Leaving a field the user typed out of range corrects it, after telling the parent.
    ip->SetFieldFocus(0);
    auto* field0 = qobject_cast<QLineEdit*>(o.Focus());
    ASSERT_NE(field0, nullptr);
    // With the old 224 selected, the first typed digit replaces it instead of being added to a
    // full field.
    field0->selectAll();
    o.dlg.fields.clear();
    QTest::keyClicks(field0, "250"); // three digits move on to the next field
    ASSERT_FALSE(o.dlg.fields.empty());
    EXPECT_EQ(o.dlg.fields[0].iField, 0);
    // The parent is told the 250 as typed; only afterwards is the field corrected to 223, the
    // nearest allowed value.
    EXPECT_EQ(o.dlg.fields[0].iValue, 250);
    ip->GetAddress(a);
    EXPECT_EQ(FIRST_IPADDRESS(a), 223);
}

TEST(Controls, SpinButtonStepsItsBuddyAndAsksItsParentFirst)
{
    Opened o;
    auto* spin = Ctl<CSpinButtonCtrl>(o.dlg, IDC_SPIN);
    // The buddy is the control before it, which narrows to make room.
    EXPECT_EQ(spin->GetBuddy(), o.dlg.GetDlgItem(IDC_EDIT));
    CRect edit, arrows;
    o.dlg.GetDlgItem(IDC_EDIT)->GetWindowRect(&edit);
    spin->GetWindowRect(&arrows);
    // The arrows begin exactly where the narrowed edit ends.
    EXPECT_EQ(arrows.left, edit.right);
    spin->SetRange32(0, 99);
    // SetPos returns the previous position, 0, not the new one. 120 is cut to the upper limit of
    // 99, and that is what the buddy shows.
    EXPECT_EQ(spin->SetPos(120), 0); // clamped
    EXPECT_EQ(Text(o.dlg, IDC_EDIT), CString(u"99"));
    spin->SetPos(5);
    o.dlg.scrolls.clear();
    spin->Step(+1);
    EXPECT_EQ(Text(o.dlg, IDC_EDIT), CString(u"6"));
    // Only the step is reported; the two SetPos calls before it sent no UDN_DELTAPOS.
    ASSERT_EQ(o.dlg.deltas.size(), 1u);
    // The notification holds the position before the step, while the scroll message checked below
    // carries the new one, 6.
    EXPECT_EQ(o.dlg.deltas[0].iPos, 5);
    EXPECT_EQ(o.dlg.deltas[0].iDelta, 1);
    ASSERT_FALSE(o.dlg.scrolls.empty());
    EXPECT_EQ(o.dlg.scrolls[0], (std::pair<UINT, UINT>{SB_THUMBPOSITION, 6}));
    // The position typed into the buddy is where the next step starts.
    o.dlg.SetDlgItemText(IDC_EDIT, u"40");
    // The position is read from the buddy's text, so text set from outside counts without a
    // SetPos.
    EXPECT_EQ(spin->GetPos(), 40);
    spin->Step(-1);
    EXPECT_EQ(spin->GetPos(), 39);
    // A refused step changes nothing; a handler that moves the position moves the start.
    o.dlg.refuseStep = TRUE;
    spin->Step(+1);
    EXPECT_EQ(spin->GetPos(), 39);
    o.dlg.refuseStep = FALSE;
    o.dlg.moveOnStep = 10;
    // The handler moves the spin from 39 to 10 during the notification, and the step of 1 is then
    // added to 10. The result is 11, not 40.
    spin->Step(+1);
    EXPECT_EQ(spin->GetPos(), 11);
    o.dlg.moveOnStep = 0;
    // The up arrow moves towards the upper bound, also when it is the smaller number.
    spin->SetRange32(30, -30);
    spin->SetPos(0);
    spin->Step(+1);
    EXPECT_EQ(spin->GetPos(), -1);
    EXPECT_EQ(o.dlg.deltas.back().iDelta, -1);
    spin->SetPos(-30);
    spin->Step(+1);
    EXPECT_EQ(spin->GetPos(), -30); // stops at the end
    // Arrow keys in the buddy step too; a wrapping spin starts again at the other end.
    auto* spin2 = Ctl<CSpinButtonCtrl>(o.dlg, IDC_SPIN2);
    // This spin has UDS_WRAP, so one step up from 12, its upper bound, gives 1.
    spin2->SetRange(1, 12);
    spin2->SetPos(12);
    QWidget* buddy2 = o.dlg.GetDlgItem(IDC_EDIT2)->GetWidget();
    buddy2->setFocus();
    QTest::keyClick(buddy2, Qt::Key_Up);
    EXPECT_EQ(Text(o.dlg, IDC_EDIT2), CString(u"1"));
    // Attaching keeps a value its owner already put into the buddy.
    o.dlg.SetDlgItemText(IDC_EDIT2, u"1200");
    spin2->SetBuddy(o.dlg.GetDlgItem(IDC_EDIT2));
    EXPECT_EQ(Text(o.dlg, IDC_EDIT2), CString(u"1200"));
}

TEST(Controls, ListControlCheckBoxesReportTheirChanges)
{
    Opened o;
    auto* list = Ctl<CListCtrl>(o.dlg, IDC_LIST);
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list->InsertColumn(0, u"Save", LVCFMT_LEFT, 40), 0);
    EXPECT_EQ(list->InsertColumn(1, u"File Name", LVCFMT_LEFT, 100), 1);
    for (int i = 0; i < 3; ++i) {
        // Column 0 has no text and carries only the check box; the names go into column 1.
        const int row = list->InsertItem(i, u"");
        list->SetItemText(row, 1, CString::Formatted(u"Diagram%d", i + 1));
        // The data values 100, 101 and 102 identify the rows later, when their indexes have
        // shifted.
        list->SetItemData(row, 100 + i);
    }
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2, 1), CString(u"Diagram3"));
    EXPECT_EQ(list->GetCheck(1), FALSE);
    o.dlg.listChanges.clear();
    list->SetCheck(1, TRUE);
    ASSERT_EQ(o.dlg.listChanges.size(), 1u);
    // This refers into the list of records, so it must not be used after the clear() further down.
    const NMLISTVIEW& nm = o.dlg.listChanges[0];
    EXPECT_EQ(nm.iItem, 1);
    EXPECT_EQ(nm.uChanged, LVIF_STATE);
    // The check box is kept as a state image number within the item state: 1 is unchecked and 2 is
    // checked. The mask removes the other state bits before comparing.
    EXPECT_EQ(nm.uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(nm.uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    // The notification carries the item data of the changed row, here 100 + 1.
    EXPECT_EQ(nm.lParam, 101);
    EXPECT_EQ(list->GetCheck(1), TRUE);
    // The user's tick of a box arrives the same way.
    auto* tree = static_cast<QTreeWidget*>(list->GetWidget());
    o.dlg.listChanges.clear();
    // Changing the Qt item directly bypasses SetCheck, as a click on the box would.
    tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
    ASSERT_EQ(o.dlg.listChanges.size(), 1u);
    EXPECT_EQ(o.dlg.listChanges[0].iItem, 2);
    EXPECT_EQ(list->GetCheck(2), TRUE);
    // Selection is state too, and can be walked.
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedCount(), 2u);
    std::vector<int> rows;
    // GetNextSelectedItem returns the row at pos and moves pos on to the next selected one; pos
    // becomes null after the last, which ends the loop.
    for (POSITION pos = list->GetFirstSelectedItemPosition(); pos;)
        rows.push_back(list->GetNextSelectedItem(pos));
    EXPECT_EQ(rows, (std::vector<int>{0, 2}));
    // The search begins after the given row, so row 0 is not found again although it is selected.
    EXPECT_EQ(list->GetNextItem(0, LVNI_SELECTED), 2);
    // Deleting a row moves the rest up with their data.
    list->DeleteItem(0);
    // The former row 1 with data 101 is now row 0, and the former row 2, ticked earlier, is row 1.
    EXPECT_EQ(list->GetItemData(0), 101u);
    EXPECT_EQ(list->GetCheck(1), TRUE);
}

TEST(Controls, ComboBoxKeepsSortedEntriesTheirDataAndTheSelection)
{
    Opened o;
    auto* combo = Ctl<CComboBox>(o.dlg, IDC_COMBO);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    // Each entry gets its digit as data, such as 3 for COM3. The data is attached at the index
    // AddString returns, since sorting decides the place and later entries may shift it.
    for (const char16_t* s : {u"COM3", u"COM1", u"com2"})
        combo->SetItemData(combo->AddString(s), static_cast<DWORD_PTR>(s[3] - u'0'));
    EXPECT_EQ(combo->GetCurSel(), CB_ERR); // adding selects nothing
    CString t;
    // Sorting ignores case: the order is COM1, com2, COM3.
    combo->GetLBText(1, t);
    EXPECT_EQ(t, CString(u"com2"));
    // The exact search ignores case but needs the whole text, so "COM" alone finds nothing.
    EXPECT_EQ(combo->FindStringExact(-1, u"COM2"), 1);
    EXPECT_EQ(combo->FindStringExact(-1, u"COM"), CB_ERR);
    // The search starts after index 0, so it passes over COM1 and finds com2 at 1.
    EXPECT_EQ(combo->FindString(0, u"com"), 1);
    EXPECT_EQ(combo->SetCurSel(2), 2);
    EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), 3u);
    EXPECT_EQ(Text(o.dlg, IDC_COMBO), CString(u"COM3"));
    combo->InsertString(0, u"COM0");
    EXPECT_EQ(combo->GetCurSel(), 3); // the selection follows its entry
    // COM1 is in the list, yet setting it as text does not select it.
    o.dlg.SetDlgItemText(IDC_COMBO, u"COM1"); // a drop-down list has no text of its own
    EXPECT_EQ(combo->GetCurSel(), 3);
    // This deletes the selected COM3 itself, which leaves nothing selected.
    combo->DeleteString(3);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->SetCurSel(9), CB_ERR);
    // The error value arrives in the unsigned data type, so the expected value is cast the same
    // way.
    EXPECT_EQ(combo->GetItemData(9), static_cast<DWORD_PTR>(CB_ERR));
}

TEST(Controls, DateTimePickerKeepsToItsRange)
{
    Opened o;
    auto* dt = Ctl<CDateTimeCtrl>(o.dlg, IDC_DATE);
    const SYSTEMTIME lo = Date(2010, 1, 1, 0, 0, 1);
    const SYSTEMTIME hi = Date(2036, 12, 31, 23, 59, 59);
    ASSERT_TRUE(dt->SetRange(&lo, &hi));
    SYSTEMTIME a{}, b{};
    // Both flags together mean that a lower and an upper limit are set.
    EXPECT_EQ(dt->GetRange(&a, &b), GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(a.wYear, 2010);
    EXPECT_EQ(b.wSecond, 59);
    const SYSTEMTIME early = Date(2009, 12, 31, 23, 0, 0);
    // A time before the lower limit is refused, not moved to the limit.
    EXPECT_FALSE(dt->SetTime(&early));
    const SYSTEMTIME day = Date(2024, 2, 29, 13, 14, 15);
    ASSERT_TRUE(dt->SetTime(&day));
    SYSTEMTIME got{};
    EXPECT_EQ(dt->GetTime(&got), GDT_VALID);
    EXPECT_EQ(got.wDay, 29);
    EXPECT_EQ(got.wSecond, 15);
    // Date() left this field at 0, so the control has worked out the weekday itself.
    EXPECT_EQ(got.wDayOfWeek, 4); // a Thursday
    EXPECT_TRUE(o.dlg.dates.empty()); // the program's change is not reported
    // The user cannot step below the range; a change is reported with the new date.
    const SYSTEMTIME edge = Date(2010, 1, 1, 0, 0, 1);
    ASSERT_TRUE(dt->SetTime(&edge));
    auto* edit = static_cast<QDateTimeEdit*>(dt->GetWidget());
    edit->setFocus();
    // The arrow keys step the selected section, so the year has to be selected before each key.
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(edit, Qt::Key_Down);
    dt->GetTime(&got);
    EXPECT_EQ(got.wYear, 2010);
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(edit, Qt::Key_Up);
    dt->GetTime(&got);
    EXPECT_EQ(got.wYear, 2011);
    ASSERT_FALSE(o.dlg.dates.empty());
    EXPECT_EQ(o.dlg.dates.back().wYear, 2011);
}

TEST(Controls, EditLimitsTheUserOnlyAndMultiLineTextUsesCrLf)
{
    Opened o;
    auto* edit = Ctl<CEdit>(o.dlg, IDC_EDIT);
    edit->LimitText(4);
    edit->SetWindowText(u"123456");
    EXPECT_EQ(Text(o.dlg, IDC_EDIT), CString(u"123456"));
    auto* line = static_cast<QLineEdit*>(edit->GetWidget());
    edit->SetWindowText(u"12");
    // Puts the caret after "12", so the typed digits are appended: 3 and 4 fit the limit of 4 and
    // 5 is dropped.
    edit->SetSel(2, 2);
    line->setFocus();
    QTest::keyClicks(line, "345");
    EXPECT_EQ(Text(o.dlg, IDC_EDIT), CString(u"1234"));
    // Leaving the edit tells the dialog.
    o.dlg.GotoDlgCtrl(o.dlg.GetDlgItem(IDC_EDIT2));
    EXPECT_EQ(o.dlg.editLeft, 1);
    // An end of -1 selects to the end of the text; GetSel then gives the real end, 4.
    edit->SetSel(0, -1);
    int s = -1, e = -1;
    edit->GetSel(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);
    edit->SetPasswordChar(u'*');
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit->GetStyle() & ES_PASSWORD);

    auto* multi = Ctl<CEdit>(o.dlg, IDC_MULTI);
    multi->SetWindowText(u"Known Blocks:\r\nInput\r\n128");
    EXPECT_EQ(Text(o.dlg, IDC_MULTI), CString(u"Known Blocks:\r\nInput\r\n128"));
    EXPECT_EQ(multi->GetLineCount(), 3);
    char16_t buf[8] = {};
    // Line numbers start at 0, and the result is the length without the line break. The string
    // below is built from that length and does not rely on a terminator.
    EXPECT_EQ(multi->GetLine(1, buf, 8), 5);
    EXPECT_EQ(CString(buf, 5), CString(u"Input"));
    // Each line break counts as two characters: 13 + 2 for the first line and 5 + 2 for the second
    // make 22.
    EXPECT_EQ(multi->LineIndex(2), 22);
    EXPECT_TRUE(multi->GetStyle() & ES_READONLY);
}

TEST(Controls, TreeSelectionTabVetoAndSliderScrolls)
{
    Opened o;
    auto* tree = Ctl<CTreeCtrl>(o.dlg, IDC_TREE);
    HTREEITEM vaneo = tree->InsertItem(u"Vaneo Series");
    // TVI_SORT places this item before the Vaneo entry, although it was inserted later.
    HTREEITEM kelda = tree->InsertItem(u"Kelda Series", TVI_ROOT, TVI_SORT);
    HTREEITEM c1 = tree->InsertItem(u"C1.XX", vaneo);
    tree->SetItemData(vaneo, 8);
    tree->SetItemData(c1, 9);
    EXPECT_EQ(tree->GetRootItem(), kelda);
    EXPECT_EQ(tree->GetNextSiblingItem(kelda), vaneo);
    EXPECT_EQ(tree->GetParentItem(c1), vaneo);
    EXPECT_EQ(tree->GetCount(), 3u);
    // Unlike the date control and the combo box, the tree also reports a selection made by the
    // program, with TVC_UNKNOWN as its action. Selecting the child also expands its parent, as
    // checked below.
    ASSERT_TRUE(tree->SelectItem(c1));
    EXPECT_EQ(tree->GetSelectedItem(), c1);
    ASSERT_EQ(o.dlg.trees.size(), 1u);
    EXPECT_EQ(o.dlg.trees[0].action, TVC_UNKNOWN);
    EXPECT_EQ(o.dlg.trees[0].itemNew.hItem, c1);
    EXPECT_EQ(o.dlg.trees[0].itemNew.lParam, 9);
    EXPECT_TRUE(tree->GetItemState(vaneo, TVIS_EXPANDED) & TVIS_EXPANDED);

    auto* tab = Ctl<CTabCtrl>(o.dlg, IDC_TAB);
    tab->InsertItem(0, u"General");
    tab->InsertItem(1, u"Comment");
    // The first tab inserted becomes the current one without a notification.
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_EQ(o.dlg.tabChanges, 0);
    QTabBar* bar = tab->GetWidget()->findChild<QTabBar*>();
    o.dlg.refuseTab = TRUE;
    // Switching on the inner tab bar takes the user's path, which asks the dialog first; the
    // refusal puts the selection back to 0.
    bar->setCurrentIndex(1);
    EXPECT_EQ(tab->GetCurSel(), 0);
    o.dlg.refuseTab = FALSE;
    bar->setCurrentIndex(1);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(o.dlg.tabChanges, 1);
    // SetCurSel returns the previous tab, 1, and the change count stays at 1 because the program
    // made the change.
    EXPECT_EQ(tab->SetCurSel(0), 1);
    EXPECT_EQ(o.dlg.tabChanges, 1);

    auto* slider = Ctl<CSliderCtrl>(o.dlg, IDC_SLIDER);
    slider->SetRange(0, 1000);
    // Without a page size of its own the slider uses a fifth of its range: 1000 / 5 = 200.
    EXPECT_EQ(slider->GetPageSize(), 200);
    slider->SetPageSize(15);
    slider->SetPos(500);
    o.dlg.scrolls.clear();
    auto* qs = static_cast<QSlider*>(slider->GetWidget());
    qs->setFocus();
    QTest::keyClick(qs, Qt::Key_PageUp);
    // One page up adds the page size: 500 + 15.
    EXPECT_EQ(slider->GetPos(), 515);
    ASSERT_FALSE(o.dlg.scrolls.empty());
    // TB_ENDTRACK comes last and closes the series of scroll messages for the key.
    EXPECT_EQ(o.dlg.scrolls.back().first, TB_ENDTRACK);
}
