// Dialogs from templates: layout in dialog units, controls found by id,
// notifications by id, the modal loop, the dialog keys and modeless dialogs.
#include "platform/ui/dialog.h"

#include "platform/ui/app.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
constexpr UINT IDD_TEST = 61001;
constexpr UINT IDC_NAME = 1001;
constexpr UINT IDC_CHECK = 1002;
constexpr UINT IDC_RADIO_A = 1003;
constexpr UINT IDC_RADIO_B = 1004;
constexpr UINT IDC_RADIO_X = 1005;
constexpr UINT IDC_RADIO_Y = 1006;
constexpr UINT IDC_LIST = 1007;
constexpr UINT IDC_LABEL = 1008;
constexpr UINT IDC_MANUAL = 1009;

const DlgItemTemplate kItems[] = {
    dlg::LText(u"&Name:", IDC_LABEL, 7, 7, 40, 8),
    dlg::EditText(IDC_NAME, 50, 5, 80, 14, ES_AUTOHSCROLL),
    dlg::CheckBox(u"Retentivity", IDC_CHECK, 7, 25, 80, 10),
    dlg::RadioButton(u"A", IDC_RADIO_A, 7, 40, 30, 10).Group().TabStop(),
    dlg::RadioButton(u"B", IDC_RADIO_B, 40, 40, 30, 10),
    dlg::RadioButton(u"X", IDC_RADIO_X, 7, 55, 30, 10).Group().TabStop(),
    dlg::RadioButton(u"Y", IDC_RADIO_Y, 40, 55, 30, 10),
    dlg::ComboBox(IDC_LIST, 80, 38, 60, 60).Group().Items(u"Slave\nMaster"),
    dlg::Control(u"Manual", IDC_MANUAL, DlgClass::Button, BS_CHECKBOX | WS_TABSTOP, 80, 55, 50, 10),
    dlg::DefPushButton(u"OK", IDOK, 40, 75, 50, 14),
    dlg::PushButton(u"Cancel", IDCANCEL, 95, 75, 50, 14),
};
QF_DIALOG_TEMPLATE(kTestDlg, {IDD_TEST, dlg::kDialogStyle, 0, 0, 150, 95, u"Test", kItems, std::size(kItems)});

// Records what reaches the dialog, by control id.
class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(IDD_TEST) {}
    std::vector<std::pair<UINT, int>> events;
    int okCalls = 0;
    int cancelCalls = 0;
    int m_bCheck = 0;
    CString m_strName;
    int m_nList = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override
    {
        ++okCalls;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancelCalls;
        CDialog::OnCancel();
    }
    void OnName() { events.push_back({IDC_NAME, EN_CHANGE}); }
    void OnCheck() { events.push_back({IDC_CHECK, BN_CLICKED}); }
    void OnList() { events.push_back({IDC_LIST, CBN_SELCHANGE}); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
    ON_EN_CHANGE(IDC_NAME, &CTestDlg::OnName)
    ON_BN_CLICKED(IDC_CHECK, &CTestDlg::OnCheck)
    ON_CBN_SELCHANGE(IDC_LIST, &CTestDlg::OnList)
END_MESSAGE_MAP()
} // namespace

#include "platform/ui/ddx.h"

void CTestDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Check(pDX, IDC_CHECK, m_bCheck);
    DDX_CBIndex(pDX, IDC_LIST, m_nList);
}

namespace {
QWidget* W(CDialog& d, UINT id) { return d.GetDlgItem(static_cast<int>(id))->GetWidget(); }
} // namespace

TEST(Dialog, TemplateLaysOutInDialogUnitsOfItsFont)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    const CSize base = dlg.GetBaseUnits();
    // MS Shell Dlg 8 maps to a sans face of 11 pixels: about 6 x 13 as on Windows.
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 7);
    EXPECT_GE(base.cy, 12);
    EXPECT_LE(base.cy, 15);
    CRect r;
    dlg.GetDlgItem(IDC_NAME)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(MulDiv(50, base.cx, 4), MulDiv(5, base.cy, 8), MulDiv(130, base.cx, 4), MulDiv(19, base.cy, 8)));
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(MulDiv(150, base.cx, 4), MulDiv(95, base.cy, 8)));
    // A combo box is one line high whatever height its template gives for the open list.
    dlg.GetDlgItem(IDC_LIST)->GetWindowRect(&r);
    EXPECT_LT(r.Height(), MulDiv(60, base.cy, 8));
    // Controls are objects of their class, found by id; template entries are in the lists.
    auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_LIST));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME)), nullptr);
    // Static texts keep their text; the mnemonic mark is not shown.
    CString label;
    dlg.GetDlgItemText(IDC_LABEL, label);
    EXPECT_EQ(label, CString(u"&Name:"));
    dlg.DestroyWindow();
}

TEST(Dialog, ModalScriptDrivesControlsByIdAndNotificationsArriveById)
{
    CTestDlg dlg;
    dlg.m_strName = u"Pump";
    CScopedModalHook hook([](CWnd* w) {
        auto& d = *dynamic_cast<CTestDlg*>(w);
        // The members arrived in the controls.
        CString name;
        d.GetDlgItemText(IDC_NAME, name);
        EXPECT_EQ(name, CString(u"Pump"));
        EXPECT_EQ(dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_LIST))->GetCurSel(), 1);
        d.events.clear();
        d.SetDlgItemText(IDC_NAME, u"Valve");
        static_cast<QAbstractButton*>(W(d, IDC_CHECK))->click();
        auto* combo = static_cast<QComboBox*>(W(d, IDC_LIST));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up); // the user's choice notifies
        dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_LIST))->SetCurSel(1); // the program's does not
        dynamic_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, CString(u"Valve"));
    EXPECT_EQ(dlg.m_bCheck, 1);
    EXPECT_EQ(dlg.m_nList, 1);
    const std::vector<std::pair<UINT, int>> want{{IDC_NAME, EN_CHANGE}, {IDC_CHECK, BN_CLICKED}, {IDC_LIST, CBN_SELCHANGE}};
    EXPECT_EQ(dlg.events, want);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST(Dialog, EscapeCancelsEnterPressesTheDefaultButtonAndScriptsCannotHang)
{
    struct Case {
        int key;
        bool disableOk;
        int ok;
        int cancel;
        INT_PTR result;
    };
    // A disabled default button ignores Enter; the dialog left open is cancelled after the script.
    for (const Case& c : {Case{Qt::Key_Escape, false, 0, 1, IDCANCEL}, Case{Qt::Key_Return, false, 1, 0, IDOK},
                          Case{Qt::Key_Return, true, 0, 0, IDCANCEL}}) {
        CTestDlg dlg;
        CScopedModalHook hook([&](CWnd* w) {
            auto& d = *dynamic_cast<CTestDlg*>(w);
            if (c.disableOk)
                d.GetDlgItem(IDOK)->EnableWindow(FALSE);
            QWidget* edit = W(d, IDC_NAME);
            edit->setFocus();
            QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
            EXPECT_EQ(d.okCalls, c.ok) << c.key;
            EXPECT_EQ(d.cancelCalls, c.cancel) << c.key;
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.key;
    }
}

TEST(Dialog, RadioGroupsAndButtonsFollowTheWindowsRules)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    dlg.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_B);
    dlg.CheckRadioButton(IDC_RADIO_X, IDC_RADIO_Y, IDC_RADIO_X);
    // A click checks within its own group only; clicking a checked radio keeps it checked.
    static_cast<QAbstractButton*>(W(dlg, IDC_RADIO_A))->click();
    static_cast<QAbstractButton*>(W(dlg, IDC_RADIO_A))->click();
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO_A, IDC_RADIO_B), static_cast<int>(IDC_RADIO_A));
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_RADIO_X, IDC_RADIO_Y), static_cast<int>(IDC_RADIO_X));
    // A check box that is not automatic keeps its state; the parent decides.
    static_cast<QAbstractButton*>(W(dlg, IDC_MANUAL))->click();
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_MANUAL), 0u);
    dlg.CheckDlgButton(IDC_MANUAL, BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_MANUAL), 1u);
    // The dialog code tells push buttons from the rest, as the sheets' command filter needs.
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->SendMessage(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    EXPECT_EQ(dlg.GetDlgItem(IDC_RADIO_A)->SendMessage(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_RADIOBUTTON));
    // An open list keeps Enter and Esc for itself.
    dlg.ShowWindow(SW_SHOW);
    auto* combo = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_LIST));
    EXPECT_FALSE(combo->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    combo->ShowDropDown(TRUE);
    EXPECT_TRUE(combo->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    combo->ShowDropDown(FALSE);
    dlg.DestroyWindow();
}

TEST(Dialog, DlgItemIntReadsWholeNumbersOnly)
{
    struct Case {
        const char16_t* text;
        BOOL bSigned;
        BOOL ok;
        UINT value;
    };
    const Case cases[] = {
        {u" 42", TRUE, TRUE, 42},       {u"-5", TRUE, TRUE, static_cast<UINT>(-5)}, {u"-5", FALSE, FALSE, 0},
        {u"12a", TRUE, FALSE, 0},       {u"", TRUE, FALSE, 0},                      {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"4294967296", FALSE, FALSE, 0}, {u"2147483648", TRUE, FALSE, 0},
    };
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    for (const Case& c : cases) {
        dlg.SetDlgItemText(IDC_NAME, c.text);
        BOOL ok = -1;
        EXPECT_EQ(dlg.GetDlgItemInt(IDC_NAME, &ok, c.bSigned), c.value) << CString(c.text).ToUtf8();
        EXPECT_EQ(ok, c.ok) << CString(c.text).ToUtf8();
    }
    dlg.SetDlgItemInt(IDC_NAME, static_cast<UINT>(-7));
    EXPECT_EQ(dlg.GetDlgItemInt(IDC_NAME), static_cast<UINT>(-7));
    dlg.DestroyWindow();
}

namespace {
class CSelfDeletingDlg : public CDialog {
public:
    explicit CSelfDeletingDlg(bool* deleted) : CDialog(IDD_TEST), m_deleted(deleted) {}
    ~CSelfDeletingDlg() override { *m_deleted = true; }

protected:
    void OnOK() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};
} // namespace

TEST(Dialog, ModelessDialogLivesUntilDestroyed)
{
    bool deleted = false;
    auto* dlg = new CSelfDeletingDlg(&deleted);
    ASSERT_TRUE(dlg->Create(IDD_TEST));
    const HWND h = dlg->GetSafeHwnd();
    // The template has no WS_VISIBLE: the owner shows it.
    EXPECT_FALSE(dlg->IsWindowVisible());
    dlg->ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg->IsWindowVisible());
    dynamic_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(deleted);
    AfxPumpPendingMessages();
}

namespace {
// An owner-drawn button that keeps its own check state, as image buttons do.
class COwnButton : public CButton {
public:
    int draws = 0;
    UINT lastState = 0;
    CRect lastRect;
    int checked = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++draws;
        lastState = dis->itemState;
        lastRect = dis->rcItem;
        dis->hDC->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
    }

protected:
    LRESULT OnSetCheck(WPARAM w, LPARAM) { checked = (w == 1 || w == 2); return 0; }
    LRESULT OnGetCheck(WPARAM, LPARAM) { return checked; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnButton, CButton)
    ON_MESSAGE(BM_SETCHECK, &COwnButton::OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, &COwnButton::OnGetCheck)
END_MESSAGE_MAP()
} // namespace

TEST(Dialog, OwnerDrawnButtonsPaintThemselvesAndKeepTheDefaultButton)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_TEST));
    COwnButton ok, check;
    ASSERT_TRUE(ok.SubclassDlgItem(IDOK, &dlg));
    ASSERT_TRUE(check.SubclassDlgItem(IDC_CHECK, &dlg));
    ok.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    check.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    ok.EnableWindow(FALSE);
    const QImage image = ok.GetWidget()->grab().toImage();
    EXPECT_GE(ok.draws, 1);
    EXPECT_TRUE(ok.lastState & ODS_DISABLED);
    EXPECT_EQ(ok.lastRect, CRect(0, 0, ok.GetWidget()->width(), ok.GetWidget()->height()));
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 0));
    check.GetWidget()->grab();
    EXPECT_GE(check.draws, 1);
    // Check state requests reach the derived button.
    dlg.CheckDlgButton(IDC_CHECK, 2);
    EXPECT_EQ(check.checked, 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CHECK), 1u);
    // The template's default button stays the default although it draws itself.
    EXPECT_EQ(LOWORD(dlg.SendMessage(DM_GETDEFID)), IDOK);
    dlg.DestroyWindow();
}

TEST(Dialog, WithoutAScriptTheModalLoopRunsUntilEndDialog)
{
    CTestDlg dlg;
    // The event loop runs: a timer of the loop ends the dialog.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(dlg.IsModalLoopRunning());
        dlg.EndDialog(42);
    });
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}
