// Property sheets: pages made when first shown, a page that refuses a value
// keeps the sheet on it (tab change, OK, Apply), the Apply button follows the
// pages' changes, and modeless sheets come without buttons.
#include "platform/ui/propsheet.h"

#include "platform/ui/ddx.h"

#include <QAbstractButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {
constexpr UINT IDD_PAGE_A = 61201;
constexpr UINT IDD_PAGE_B = 61202;
constexpr UINT IDC_VALUE = 1001;
constexpr UINT IDC_TEXT = 1002;

const DlgItemTemplate kItemsA[] = {dlg::EditText(IDC_VALUE, 10, 10, 50, 14)};
const DlgItemTemplate kItemsB[] = {dlg::EditText(IDC_TEXT, 10, 10, 80, 14)};
QF_DIALOG_TEMPLATE(kPageA, {IDD_PAGE_A, dlg::kPageStyle, 0, 0, 180, 100, u"Parameter", kItemsA, std::size(kItemsA)});
QF_DIALOG_TEMPLATE(kPageB, {IDD_PAGE_B, dlg::kPageStyle, 0, 0, 200, 120, u"Comment", kItemsB, std::size(kItemsB)});

struct Calls {
    int init = 0;
    int apply = 0;
    int reset = 0;
};

// A page that counts the sheet's calls of it.
class CCountingPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;
    Calls calls;

protected:
    BOOL OnInitDialog() override
    {
        ++calls.init;
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnApply() override
    {
        ++calls.apply;
        return CPropertyPage::OnApply();
    }
    void OnReset() override { ++calls.reset; }
};

class CPageA : public CCountingPage {
public:
    CPageA() : CCountingPage(IDD_PAGE_A) { m_psp.dwFlags |= PSP_HASHELP; }
    int m_nValue = 5;
    BOOL m_bAllowCancel = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_VALUE, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 0, 9999);
    }
    BOOL OnQueryCancel() override { return m_bAllowCancel; }
    void OnChange() { SetModified(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPageA, CCountingPage)
    ON_EN_CHANGE(IDC_VALUE, &CPageA::OnChange)
END_MESSAGE_MAP()

class CPageB : public CCountingPage {
public:
    CPageB() : CCountingPage(IDD_PAGE_B) {}
    CString m_strText = u"note";

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEXT, m_strText); }
    LRESULT OnQuerySiblings(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPageB, CCountingPage)
    ON_MESSAGE(PSM_QUERYSIBLINGS, &CPageB::OnQuerySiblings)
END_MESSAGE_MAP()

// A sheet that hears the siblings' question first and has its own Apply.
class CTestSheet : public CPropertySheet {
public:
    CTestSheet() : CPropertySheet(u"Block") {}
    WPARAM lastQuery = 0;
    int ownApply = 0;
    BOOL useOwnApply = FALSE;

protected:
    LRESULT OnQuery(WPARAM wParam, LPARAM) { lastQuery = wParam; return Default(); }
    BOOL OnApplyNow(UINT)
    {
        if (!useOwnApply)
            return FALSE; // the standard Apply
        ++ownApply;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestSheet, CPropertySheet)
    ON_MESSAGE(PSM_QUERYSIBLINGS, &CTestSheet::OnQuery)
    ON_COMMAND_EX(ID_APPLY_NOW, &CTestSheet::OnApplyNow)
END_MESSAGE_MAP()

QTabBar* Tabs(CPropertySheet& s) { return s.GetTabControl()->GetWidget()->findChild<QTabBar*>(); }
void Press(CWnd& s, UINT id) { dynamic_cast<CButton*>(s.GetDlgItem(static_cast<int>(id)))->Click(); }
} // namespace

TEST(PropertySheet, APageThatRefusesItsValueKeepsTheSheetOnIt)
{
    CRecordingMessageSink sink;
    CScopedMessageSink scoped(&sink);
    CPageA a;
    CPageB b;
    CTestSheet sheet;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    CScopedModalHook hook([&](CWnd*) {
        // Pages are made when first shown; the sheet fits the larger page.
        EXPECT_EQ(a.calls.init, 1);
        EXPECT_EQ(b.GetSafeHwnd(), nullptr);
        CRect page, rb;
        a.GetWindowRect(&page);
        EXPECT_GE(page.Width(), MulDiv(200, 5, 4));
        EXPECT_EQ(Tabs(sheet)->tabText(1), QStringLiteral("Comment"));
        // Modal without Apply: OK, Cancel and, for a page with help, Help.
        EXPECT_TRUE(sheet.GetDlgItem(IDOK)->IsWindowVisible());
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
        EXPECT_TRUE(sheet.GetDlgItem(IDHELP)->IsWindowVisible());

        a.SetDlgItemText(IDC_VALUE, u"10000");
        Tabs(sheet)->setCurrentIndex(1); // the user picks the other tab
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(Tabs(sheet)->currentIndex(), 0);
        EXPECT_FALSE(sheet.SetActivePage(1));
        Press(sheet, IDOK);
        ASSERT_EQ(sink.Boxes().size(), 3u);
        for (const auto& box : sink.Boxes())
            EXPECT_EQ(box.text, CString(u"Please enter an integer between 0 and 9999."));
        EXPECT_EQ(a.calls.apply, 0);
        EXPECT_TRUE(sheet.IsWindowVisible());

        a.SetDlgItemText(IDC_VALUE, u"42");
        Tabs(sheet)->setCurrentIndex(1);
        EXPECT_EQ(sheet.GetActivePage(), &b);
        EXPECT_EQ(b.calls.init, 1);
        EXPECT_FALSE(a.IsWindowVisible());
        b.SetDlgItemText(IDC_TEXT, u"edited");
        // The siblings' question passes the sheet's own handler, then the pages.
        EXPECT_EQ(a.QuerySiblings(6, 0), 7);
        EXPECT_EQ(sheet.lastQuery, 6u);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.m_nValue, 42);
    EXPECT_EQ(b.m_strText, CString(u"edited"));
    EXPECT_EQ(a.calls.apply, 1);
    EXPECT_EQ(b.calls.apply, 1);
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(a.GetSafeHwnd(), nullptr);
}

TEST(PropertySheet, ApplyFollowsThePagesAndCancelAsksTheActivePage)
{
    CRecordingMessageSink sink;
    CScopedMessageSink scoped(&sink);
    CPageA a;
    CPageB b;
    CTestSheet sheet;
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    CScopedModalHook hook([&](CWnd*) {
        CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
        ASSERT_TRUE(apply->IsWindowVisible());
        a.SetModified(FALSE);
        EXPECT_FALSE(apply->IsWindowEnabled());
        a.SetDlgItemText(IDC_VALUE, u"77"); // the page's change handler marks it
        EXPECT_TRUE(apply->IsWindowEnabled());
        Press(sheet, ID_APPLY_NOW);
        EXPECT_EQ(a.m_nValue, 77);
        EXPECT_EQ(a.calls.apply, 1);
        EXPECT_EQ(b.calls.apply, 0); // never shown, never applied
        EXPECT_FALSE(apply->IsWindowEnabled());
        // A refused value stops Apply before any page is applied.
        a.SetDlgItemText(IDC_VALUE, u"x");
        sheet.PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(a.calls.apply, 1);
        EXPECT_EQ(sink.Boxes().back().text, CString(u"Please enter an integer."));
        // The sheet's own Apply handler takes the button instead.
        sheet.useOwnApply = TRUE;
        Press(sheet, ID_APPLY_NOW);
        EXPECT_EQ(sheet.ownApply, 1);
        EXPECT_EQ(a.calls.apply, 1);
        // Cancel asks the active page; a refusal keeps the sheet.
        a.m_bAllowCancel = FALSE;
        Press(sheet, IDCANCEL);
        EXPECT_TRUE(sheet.IsWindowVisible());
        a.m_bAllowCancel = TRUE;
        sheet.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(a.calls.reset, 1);
    EXPECT_EQ(b.calls.reset, 0);
    EXPECT_EQ(a.m_nValue, 77); // applied before the cancel
}

TEST(PropertySheet, ModelessSheetComesWithoutButtonsUntilShown)
{
    CPageA a;
    auto* sheet = new CTestSheet;
    sheet->AddPage(&a);
    ASSERT_TRUE(sheet->Create());
    EXPECT_TRUE(sheet->IsWindowVisible());
    CRect client, ok;
    sheet->GetClientRect(&client);
    for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW), IDHELP}) {
        CWnd* b = sheet->GetDlgItem(id);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->IsWindowVisible());
        EXPECT_FALSE(b->IsWindowEnabled());
    }
    sheet->GetDlgItem(IDOK)->GetWindowRect(&ok);
    sheet->ScreenToClient(&ok);
    EXPECT_EQ(client.bottom, ok.top);
    // OK of a modeless sheet applies and closes it.
    a.SetDlgItemText(IDC_VALUE, u"12");
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(a.m_nValue, 12);
    EXPECT_EQ(sheet->GetSafeHwnd(), nullptr);
    delete sheet;
}
