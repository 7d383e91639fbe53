// The module settings dialogs headless, driven by control id: typing
// corrections, enabling, character checks, what OK refuses and what the
// buttons ask the frame for.
#include "comm/dialogs/settingsdlgs.h"
#include "resources/settings_ids.h"

#include "app/appglobals.h"
#include "platform/msgsink.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A dialog whose requests are recorded instead of posted.
template <class Dlg>
struct Probe : Dlg {
    // The flags stay in call order, so a test compares the whole sequence of requests and also
    // notices an extra or missing one.
    std::vector<UINT> posted;
    int resets = 0;
    void PostSettingsRequest(UINT flags) override { posted.push_back(flags); }
    // The template id needs the Dlg:: prefix because names in a base class that depends on a
    // template parameter are not found without it. The null parent makes the dialog stand alone,
    // without a frame.
    BOOL Open()
    {
        return Dlg::Create(Dlg::m_nIDTemplate, nullptr);
    }
};

// Only the remote dialog's test counts resets, so this override sits outside the general Probe,
// where the counter otherwise stays 0.
struct ResetProbe : Probe<CRemoteWifiDlg> {
    void SendFactoryReset() override { ++resets; }
};

// The dialog must be open and own the control, as the result of GetDlgItem is used directly. The
// same holds for the other helpers here.
CString Text(CWnd* dlg, UINT id)
{
    CString text;
    dlg->GetDlgItem(static_cast<int>(id))->GetWindowText(text);
    return text;
}

// An edit's whole text replaced, as a paste does: the edit reports the change.
void Type(CWnd* dlg, UINT id, const char* text)
{
    // Tests read the corrected text right after this call, so they rely on the dialog's change
    // handling being finished when it returns.
    dlg->GetDlgItem(static_cast<int>(id))->SetWindowText(CString(text));
}

// Sends the dialog the button's notification instead of pressing the button. A test that needs a
// certain check state therefore sets it first, as the summer time test does with CheckDlgButton.
void Click(CWnd* dlg, UINT id)
{
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(dlg->GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
}

void Choose(CWnd* dlg, UINT id, int index)
{
    auto* list = dynamic_cast<CComboBox*>(dlg->GetDlgItem(static_cast<int>(id)));
    // Selecting by code raises no CBN_SELCHANGE, so the notification is sent by hand afterwards;
    // the handler then finds the new selection in place.
    list->SetCurSel(index);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
}

BOOL Enabled(CWnd* dlg, UINT id) { return dlg->GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }

// One dialog serves the whole test, so the list of posted requests and the edits' contents carry
// over from step to step.
TEST(SetClockDialog, TypingButtonsAndPickerRange)
{
    Probe<CSetClockDlg> dlg;
    ASSERT_TRUE(dlg.Open());
    // Numbers above the range fall to its top (hour 25 becomes 23, second 60 becomes 59), an empty
    // hour reads 0, and a valid 7 stays as typed.
    struct {
        UINT id;
        const char* typed;
        const char16_t* shown;
    } typing[] = {
        {IDC_CLOCK_HOUR, "25", u"23"}, {IDC_CLOCK_HOUR, "", u"0"},   {IDC_CLOCK_MINUTE, "75", u"59"},
        {IDC_CLOCK_SECOND, "60", u"59"}, {IDC_CLOCK_SECOND, "7", u"7"},
    };
    for (const auto& t : typing) {
        Type(&dlg, t.id, t.typed);
        EXPECT_EQ(Text(&dlg, t.id), CString(t.shown)) << t.typed;
    }
    // Write and Set take the edits first; Read and Get ask at once.
    Type(&dlg, IDC_CLOCK_HOUR, "9");
    // Set on the member directly, to show later that Write, which takes the edits, leaves the day
    // of the week at 4.
    dlg.m_nDayOfWeek = 4;
    Click(&dlg, IDC_CLOCK_WRITE);
    Click(&dlg, IDC_CLOCK_READ);
    Click(&dlg, IDC_CLOCK_GET);
    Type(&dlg, IDC_CLOCK_CALIBRATION, "-12");
    Click(&dlg, IDC_CLOCK_SET);
    // In click order: Write posts 1, Read 2, Get 32 and Set 16.
    EXPECT_EQ(dlg.posted, (std::vector<UINT>{1, 2, 32, 16}));
    // The 9 was typed into the edit only, so finding it in the member proves that a button copied
    // it there.
    EXPECT_EQ(dlg.m_nHour, 9);
    EXPECT_EQ(dlg.m_nDayOfWeek, 4);
    EXPECT_EQ(dlg.m_nCalibration, -12);
    // A correction the module does not take is refused.
    {
        CRecordingMessageSink boxes;
        // Declared after the sink it points to, so it is destroyed first, while the sink still
        // exists.
        CScopedMessageSink scope(&boxes);
        Type(&dlg, IDC_CLOCK_CALIBRATION, "31");
        Click(&dlg, IDC_CLOCK_SET);
        // Still the four requests from above: the refused click adds a box but no fifth request.
        EXPECT_EQ(dlg.posted.size(), 4u);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    // The picker holds 2010-01-01 00:00:01 to 2036-12-31 23:59:59.
    SYSTEMTIME low{}, high{};
    EXPECT_EQ(dlg.m_dtPicker.GetRange(&low, &high), DWORD(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ((std::vector<int>{low.wYear, low.wMonth, low.wDay, low.wSecond}), (std::vector<int>{2010, 1, 1, 1}));
    EXPECT_EQ((std::vector<int>{high.wYear, high.wMonth, high.wDay, high.wHour}),
              (std::vector<int>{2036, 12, 31, 23}));
    // The third field of SYSTEMTIME is the day of the week, so this is January 1, 2037, a
    // Thursday, one day past the upper limit.
    const SYSTEMTIME late{2037, 1, 4, 1, 0, 0, 0, 0};
    EXPECT_FALSE(dlg.m_dtPicker.SetTime(&late));
    // A read's values reach the edits and the picker.
    dlg.m_nYear = 2031;
    dlg.m_nMonth = 7;
    dlg.m_nDay = 4;
    dlg.m_nHour = 23;
    dlg.m_nCalibration = -12;
    // Members reach the controls only through this call. The hour edit last held 9 and the
    // calibration edit was last given 31, so 23 and -12 must come from the members.
    dlg.Refresh();
    SYSTEMTIME shown{};
    dlg.m_dtPicker.GetTime(&shown);
    EXPECT_EQ((std::vector<int>{shown.wYear, shown.wMonth, shown.wDay}), (std::vector<int>{2031, 7, 4}));
    EXPECT_EQ(Text(&dlg, IDC_CLOCK_CALIBRATION), CString(u"-12"));
    EXPECT_EQ(Text(&dlg, IDC_CLOCK_HOUR), CString(u"23"));
    dlg.DestroyWindow();
}

TEST(SummerTimeDialog, EnablingTypingAndOk)
{
    Probe<CSummerTimeDlg> dlg;
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_DST_PRESET))->GetCount(), 7);
    // The date edits open only when the box is checked and the last preset, index 6, is chosen;
    // either condition alone leaves them disabled.
    struct {
        BOOL active;
        int preset;
        BOOL enabled;
    } enabling[] = {{FALSE, 6, FALSE}, {FALSE, 2, FALSE}, {TRUE, 2, FALSE}, {TRUE, 6, TRUE}};
    for (const auto& e : enabling) {
        Choose(&dlg, IDC_DST_PRESET, e.preset);
        dlg.CheckDlgButton(IDC_DST_ACTIVE, e.active);
        // Clicked last, so the handler sees both the row's preset and its check state.
        Click(&dlg, IDC_DST_ACTIVE);
        for (UINT id : {IDC_DST_START_MONTH, IDC_DST_END_DAY, IDC_DST_DIFF, IDC_DST_DIFF_SPIN})
            EXPECT_EQ(Enabled(&dlg, id), e.enabled) << e.active << " " << e.preset << " " << id;
        EXPECT_TRUE(Enabled(&dlg, IDC_DST_START_PICK));
    }
    // The day is limited by the month: 31 becomes 30 in April and 30 becomes 28 in February.
    // Months 13 and 0 turn into 12 and 1, which both leave 31 alone.
    struct {
        UINT month;
        const char* monthTyped;
        UINT day;
        const char* dayTyped; // typed before the month
        const char16_t* monthShown;
        const char16_t* dayShown;
    } typing[] = {
        {IDC_DST_START_MONTH, "4", IDC_DST_START_DAY, "31", u"4", u"30"},
        {IDC_DST_END_MONTH, "2", IDC_DST_END_DAY, "30", u"2", u"28"},
        {IDC_DST_START_MONTH, "13", IDC_DST_START_DAY, "31", u"12", u"31"},
        {IDC_DST_END_MONTH, "0", IDC_DST_END_DAY, "31", u"1", u"31"},
    };
    for (const auto& t : typing) {
        // Month 1 lets the day 31 stand until the tested month arrives. Without this, the 4 left
        // by the first row would cut the third row's 31 to 30 before 12 is typed.
        Type(&dlg, t.month, "1");
        Type(&dlg, t.day, t.dayTyped);
        Type(&dlg, t.month, t.monthTyped);
        EXPECT_EQ(Text(&dlg, t.month), CString(t.monthShown)) << t.monthTyped;
        EXPECT_EQ(Text(&dlg, t.day), CString(t.dayShown)) << t.monthTyped;
    }
    // The other order: the month is already there and the day is cut as it is typed. The resulting
    // 4 and 30 are what the picker below is offered.
    Type(&dlg, IDC_DST_START_MONTH, "4");
    Type(&dlg, IDC_DST_START_DAY, "31");
    EXPECT_EQ(Text(&dlg, IDC_DST_START_DAY), CString(u"30"));
    Type(&dlg, IDC_DST_DIFF, "200");
    EXPECT_EQ(Text(&dlg, IDC_DST_DIFF), CString(u"180"));

    // "..." offers the edit's month and day and writes back the choice.
    SetMonthDayPicker([](CWnd*, int* month, int* day) {
        EXPECT_EQ(*month, 4);
        EXPECT_EQ(*day, 30);
        *month = 11;
        *day = 5;
        return TRUE;
    });
    Click(&dlg, IDC_DST_START_PICK);
    EXPECT_EQ(Text(&dlg, IDC_DST_START_MONTH), CString(u"11"));
    EXPECT_EQ(Text(&dlg, IDC_DST_START_DAY), CString(u"5"));
    // Takes the substitute picker out again, so it does not outlive this test.
    SetMonthDayPicker(nullptr);

    // "US" checked: OK asks for the write with the dates as they stand and closes.
    Choose(&dlg, IDC_DST_PRESET, 2);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dlg.posted, (std::vector<UINT>{4}));
    // The rule number is not the list index: "US" is index 2 in the list and rule 4 here.
    EXPECT_EQ(devset::SummerTimeRule(dlg), 4);
    EXPECT_EQ(dlg.m_nStartMonth, 11);
    // OK destroys the window but not the object, which is why the members can still be read.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST(WifiSetupDialog, CharactersModesAndOk)
{
    CRecordingMessageSink boxes;
    CScopedMessageSink scope(&boxes);
    Probe<CWifiSetupDlg> dlg;
    dlg.m_nChannel = 20;
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dlg.m_nChannel, 0); // a stored channel of 20 opens as 0
    EXPECT_TRUE(dlg.GetDlgItem(IDC_WIFI_PASSWORD)->GetStyle() & ES_PASSWORD);
    EXPECT_FALSE(Text(&dlg, IDC_WIFI_PASSWORD).IsEmpty());

    Type(&dlg, IDC_WIFI_SSID, "ab-c");
    // The text is cut at the first bad character, so the valid "c" behind the hyphen goes too.
    EXPECT_EQ(Text(&dlg, IDC_WIFI_SSID), CString(u"ab"));
    // Exactly one box: putting the shortened text back must not raise a second one.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Every character must be A - Z, a - z, and 0 - 9"));
    boxes.Clear();

    // Server: the device ID is 0 and off, the address and port controls hidden.
    Choose(&dlg, IDC_WIFI_MODE, 0);
    EXPECT_EQ(Text(&dlg, IDC_WIFI_DEVICE_ID), CString(u"0"));
    EXPECT_FALSE(Enabled(&dlg, IDC_WIFI_DEVICE_ID));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_WIFI_IP)->IsWindowVisible());
    Choose(&dlg, IDC_WIFI_MODE, 3);
    // Leaving server mode replaces the 0, which the other modes do not accept, with 1.
    EXPECT_EQ(Text(&dlg, IDC_WIFI_DEVICE_ID), CString(u"1"));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_WIFI_IP)->IsWindowVisible());
    Click(&dlg, IDC_WIFI_DHCP);
    EXPECT_FALSE(Enabled(&dlg, IDC_WIFI_IP));
    Click(&dlg, IDC_WIFI_FIXED_IP);
    EXPECT_TRUE(Enabled(&dlg, IDC_WIFI_MASK));

    // The ID's upper limit depends on the mode: 7 for mode 1 and 255 for mode 3. The password's
    // length counts only with encryption on, so "abc" is refused in one row and accepted in the
    // next.
    struct {
        const char* name;
        int mode;
        const char* deviceId;
        BOOL encryption;
        const char* password;
        const char16_t* box; // null: accepted
    } cases[] = {
        {"station with ID 9", 1, "9", FALSE, "12345678", u"Please enter a Number between 1 and 7"},
        {"remote with ID 256", 3, "256", FALSE, "12345678", u"Please enter a Number between 1 and 255"},
        {"encrypted short password", 1, "2", TRUE, "abc", u"Enter 8 numerics or characters at least!"},
        {"open short password", 1, "2", FALSE, "abc", nullptr},
        {"server with ID 0", 0, "0", TRUE, "abcdefgh", nullptr},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, because an accepted OK closes it and the list of requests
        // must start empty.
        Probe<CWifiSetupDlg> d;
        ASSERT_TRUE(d.Open());
        boxes.Clear();
        Choose(&d, IDC_WIFI_MODE, c.mode);
        // Typed after the mode is chosen, since choosing a mode can write this edit itself, as
        // shown above.
        Type(&d, IDC_WIFI_DEVICE_ID, c.deviceId);
        d.CheckDlgButton(IDC_WIFI_ENCRYPTION, c.encryption);
        Type(&d, IDC_WIFI_PASSWORD, c.password);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        if (c.box) {
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.name;
            EXPECT_EQ(boxes.Boxes()[0].text, CString(c.box)) << c.name;
            EXPECT_TRUE(d.posted.empty()) << c.name;
            EXPECT_NE(d.GetSafeHwnd(), nullptr) << c.name;
        } else {
            // The streamed text is evaluated only when the check fails, so the first box is read
            // only if there is one.
            EXPECT_TRUE(boxes.Boxes().empty()) << c.name << boxes.Boxes()[0].text.ToUtf8();
            EXPECT_EQ(d.posted, (std::vector<UINT>{64})) << c.name;
            EXPECT_EQ(d.GetSafeHwnd(), nullptr) << c.name;
        }
    }
    // Enter moves on instead of closing.
    MSG enter{};
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // TRUE means the message is used up, so it never reaches the default handling that would take
    // Enter as OK.
    EXPECT_TRUE(dlg.PreTranslateMessage(&enter));
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
    dlg.DestroyWindow();
}

TEST(RemoteWifiDialog, CharactersOkAndFactoryReset)
{
    CRecordingMessageSink boxes;
    CScopedMessageSink scope(&boxes);
    ResetProbe dlg;
    EXPECT_EQ(dlg.m_strKeyPassword.GetLength(), 6);
    // A sleep mode outside the list, set before opening, falls back to the first entry.
    dlg.m_nSleepMode = 9;
    ASSERT_TRUE(dlg.Open());
    EXPECT_EQ(dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_REMOTE_SLEEP))->GetCurSel(), 0); // "Disable"
    for (UINT id : {IDC_WIFI_PASSWORD, IDC_REMOTE_KEY_PASSWORD})
        EXPECT_TRUE(dlg.GetDlgItem(static_cast<int>(id))->GetStyle() & ES_PASSWORD) << id;

    Type(&dlg, IDC_REMOTE_KEY_PASSWORD, "127");
    // 7 is outside 1 - 6, so it is cut off. The "12" stays in the edit and is what OK stores
    // further down.
    EXPECT_EQ(Text(&dlg, IDC_REMOTE_KEY_PASSWORD), CString(u"12"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Every character must be 1 - 6"));

    // Device ID 8 is refused by the range check; OK with 7 asks and stays open.
    boxes.Clear();
    Type(&dlg, IDC_WIFI_DEVICE_ID, "8");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.posted.empty());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    Type(&dlg, IDC_WIFI_DEVICE_ID, "7");
    Type(&dlg, IDC_WIFI_SSID, "");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.posted.empty());
    // The list now holds the boxes of both refusals, so the latest is taken. With the ID valid,
    // the empty name is the next thing refused.
    EXPECT_EQ(boxes.Boxes().back().text, CString(u"Enter 1 numerics or characters at least!"));
    Type(&dlg, IDC_WIFI_SSID, "Crane2");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // OK was sent three times, but only the last one passed the checks and posted.
    EXPECT_EQ(dlg.posted, (std::vector<UINT>{256}));
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_strKeyPassword, CString(u"12"));

    // Factory Reset: No changes nothing; Yes asks the frame and closes.
    boxes.QueueAnswer(IDNO);
    Click(&dlg, IDC_REMOTE_FACTORY_RESET);
    EXPECT_EQ(dlg.resets, 0);
    EXPECT_NE(dlg.GetSafeHwnd(), nullptr);
    EXPECT_EQ(boxes.Boxes().back().text, CString(u"Make sure to factory reset?"));
    boxes.QueueAnswer(IDYES);
    // The box is answered during this call, so the answer has to be queued before it.
    Click(&dlg, IDC_REMOTE_FACTORY_RESET);
    EXPECT_EQ(dlg.resets, 1);
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST(ModuleSettingsDialogs, ChineseCaptionsAndButtons)
{
    // Set before the dialogs are built, so their texts come up in Chinese.
    g_nLanguage = 1;
    Probe<CSetClockDlg> clock;
    Probe<CSummerTimeDlg> dst;
    Probe<CWifiSetupDlg> wifi;
    Probe<CRemoteWifiDlg> remote;
    struct {
        CDialog* dlg;
        const char16_t* caption;
    } cases[] = {{&clock, u"时钟设置/校准"}, {&dst, u"夏令时/冬令时"}, {&wifi, u"WiFi 设置"},
                 {&remote, u"遥控 WIFI(Pellan) 设置"}};
    for (const auto& c : cases) {
        // The table holds plain CDialog pointers, so Probe's Open is out of reach and the window
        // is created directly.
        ASSERT_TRUE(c.dlg->Create(c.dlg->m_nIDTemplate, nullptr));
        CString caption;
        c.dlg->GetWindowText(caption);
        EXPECT_EQ(caption, CString(c.caption));
        EXPECT_EQ(Text(c.dlg, IDCANCEL), CString(u"取消"));
        c.dlg->DestroyWindow();
    }
    // The other tests compare English texts, so the shared language setting goes back to 0.
    g_nLanguage = 0;
}

} // namespace
