// Validating edits driven as a user drives them: keys on a small dialog whose
// edits are subclassed as the pages do it, under the C, German and French
// number signs; paste by every route; focus-loss reactions; conversions
// checked against the C library in the same locale.
#include "app/controls/validatingedit.h"

#include "platform/msgsink.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_template.h"

#include "controls_test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
constexpr UINT IDD_EDITS = 61301;
constexpr UINT IDC_NUM = 1001;
constexpr UINT IDC_OTHER = 1002;
constexpr UINT IDC_MASK = 1003;

// The second edit also serves as the place the focus goes to when a test makes the first one lose
// it.
const DlgItemTemplate kItems[] = {
    dlg::EditText(IDC_NUM, 5, 5, 80, 14),
    dlg::EditText(IDC_OTHER, 5, 22, 80, 14),
    dlg::EditText(IDC_MASK, 5, 39, 80, 14),
    dlg::DefPushButton(u"OK", IDOK, 5, 60, 40, 14),
};
QF_DIALOG_TEMPLATE(kEditsDlg, {IDD_EDITS, dlg::kDialogStyle, 0, 0, 120, 80, u"Edits", kItems, std::size(kItems)});

// A page-like dialog: its edits are bound by data exchange.
class CEditsDlg : public CDialog {
public:
    CEditsDlg() : CDialog(IDD_EDITS) {}
    // Nine whole digits and four decimals are just the starting values; most tests set their own
    // after the dialog is created.
    CNumericEdit m_num{9, 4};
    CIntegerEdit m_other;
    CMaskedEdit m_mask{u"##:##"};

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_NUM, m_num);
        DDX_Control(pDX, IDC_OTHER, m_other);
        DDX_Control(pDX, IDC_MASK, m_mask);
    }
};

// Standard form to the locale's: "." the decimal sign, "," the group separator.
CString Localize(const char16_t* text, const TestLocale& l)
{
    CString s(text);
    // Both signs are exchanged in one pass, with a single decision per character. Under German
    // signs "1,234.5" becomes "1.234,5"; two replacements one after the other would turn the
    // freshly written commas back into points.
    for (int i = 0; i < s.GetLength(); ++i) {
        if (s[i] == u'.')
            s.SetAt(i, l.decimal);
        else if (s[i] == u',')
            s.SetAt(i, l.group);
    }
    return s;
}

QLineEdit* LineEdit(CWnd& w) { return static_cast<QLineEdit*>(w.GetWidget()); }

// Types keys: "\b" Backspace, "\x7f" Delete, "<" Left, ">" Right; "." and ","
// type the locale's decimal sign and group separator.
void Type(CWnd& w, const char16_t* keys, const TestLocale& l)
{
    QWidget* widget = w.GetWidget();
    for (const char16_t* k = keys; *k; ++k) {
        switch (*k) {
        case u'\b': QTest::keyClick(widget, Qt::Key_Backspace); break;
        case u'\x7f': QTest::keyClick(widget, Qt::Key_Delete); break;
        case u'<': QTest::keyClick(widget, Qt::Key_Left); break;
        case u'>': QTest::keyClick(widget, Qt::Key_Right); break;
        default: {
            // The table's "." and "," stand for the roles of the signs, so the same keys serve
            // every locale.
            const char16_t c = *k == u'.' ? l.decimal : (*k == u',' ? l.group : *k);
            // A key with its text, as a keyboard layout gives it (also U+202F).
            QKeyEvent press(QEvent::KeyPress, c < 0x80 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier,
                            QString(QChar(c)));
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
            break;
        }
        }
    }
}

// Puts the C locale back at the end of each pass, also when an ASSERT leaves the test early. Tests
// declare it before the dialog, so the dialog is gone by the time the locale changes.
struct LocaleScope {
    ~LocaleScope() { UseCLocale(); }
};

// The beep hook is a plain function pointer that carries no context, so the record has to be a
// global. A test clears it before each row.
std::vector<UINT> g_beeps;
void RecordBeep(UINT type) { g_beeps.push_back(type); }
} // namespace

// One table from the typing and Delete rules; every row under each locale's signs.
TEST(NumericEdit, TypingFollowsTheRulesUnderEachLocale)
{
    struct Row {
        const char* name;
        int whole, places;
        UINT flags;
        const char16_t* mask; // nullptr: whole and places as given
        // Start, keys and expected are written in the standard form with "." and ",". They are
        // turned into the locale's signs when the row runs.
        const char16_t* start;
        // Caret positions count characters of the formatted text, separators and sign included: 2
        // in "1,234,567" is behind the first comma.
        int caret;
        const char16_t* keys;
        const char16_t* expected;
        int expectedCaret;
    };
    // Some rows in steps. Delete at 1 in "1,234,567" skips the comma, removes the 2 and regroups
    // to "134,567". Auto point: "123" is full, so the 4 opens the decimals and gives "123.4". In
    // "1.25" at 2 the 7 replaces the 2, because the decimals are full. Under "##.###" the third
    // whole digit and the fourth decimal are refused. A toggled negative sign shifts the caret
    // along with the digits, from 2 to 3 or back.
    const Row rows[] = {
        {"fourth whole digit ignored", 3, 0, 0, nullptr, u"", 0, u"1234", u"123", 3},
        {"auto decimal point", 3, 2, NF_AUTO_DECIMAL_POINT, nullptr, u"", 0, u"1234", u"123.4", 5},
        {"full whole part without auto point", 3, 2, 0, nullptr, u"", 0, u"1234", u"123", 3},
        {"decimals cut at the limit", 3, 2, 0, nullptr, u"", 0, u"1.234", u"1.23", 4},
        {"decimal sign refused without places", 3, 0, 0, nullptr, u"", 0, u"1.2", u"12", 2},
        {"letters and group signs ignored", 5, 2, 0, nullptr, u"", 0, u"1a,2", u"12", 2},
        {"grouping of seven digits", 0, 0, 0, u"#,###,###", u"", 0, u"1234567", u"1,234,567", 9},
        {"delete before a separator", 0, 0, 0, u"#,###,###", u"1,234,567", 1, u"\x7f", u"134,567", 1},
        {"backspace regroups", 0, 0, 0, u"#,###,###", u"1,234", 5, u"\b", u"123", 3},
        {"digit at the front regroups", 0, 0, 0, u"#,###,###", u"234,567", 0, u"1", u"1,234,567", 2},
        {"negative sign toggles on", 5, 2, 0, nullptr, u"12.5", 2, u"-", u"-12.5", 3},
        {"negative sign toggles off", 5, 2, 0, nullptr, u"-12.5", 3, u"-", u"12.5", 2},
        {"negative sign typed first", 3, 0, 0, nullptr, u"", 0, u"-12", u"-12", 3},
        {"no negative numbers", 5, 2, NF_NO_NEGATIVE, nullptr, u"12", 2, u"-", u"12", 2},
        {"decimal sign moves the caret", 5, 2, 0, nullptr, u"12.5", 0, u".", u"12.5", 3},
        {"decimals overwritten when full", 5, 2, 0, nullptr, u"1.25", 2, u"7", u"1.75", 3},
        {"no digit after full decimals", 5, 2, 0, nullptr, u"1.25", 4, u"7", u"1.25", 4},
        {"power meter mask", 0, 0, 0, u"##.###", u"", 0, u"123.4567", u"12.456", 6},
        {"prefix is written in front", 0, 0, 0, u"$#,###", u"", 0, u"1234", u"$1,234", 6},
        {"full integer part overwrites", 3, 0, 0, nullptr, u"123", 0, u"9", u"923", 1},
    };
    for (const TestLocale& l : TestLocales()) {
        LocaleScope restore;
        if (!UseLocale(l)) {
            // A locale that cannot be built fails the test but is skipped, so the remaining
            // locales are still checked.
            ADD_FAILURE() << "locale " << l.name << " could not be built";
            continue;
        }
        for (const Row& r : rows) {
            CEditsDlg dlg;
            ASSERT_TRUE(dlg.Create(IDD_EDITS));
            CNumericEdit& e = dlg.m_num;
            // Checked before any typing: if the edit did not hold this locale's signs, every
            // localized text of the row would be wrong and its failures would mislead.
            ASSERT_EQ(e.GetDecimalSign(), l.decimal);
            ASSERT_EQ(e.GetGroupSeparator(), l.group);
            // A mask fixes digits, decimals and grouping by itself, so a row's whole and places
            // are used only when it has none.
            if (r.mask) {
                e.SetFormatMask(r.mask);
            } else {
                e.SetWholeDigits(r.whole);
                e.SetDecimalPlaces(r.places);
            }
            e.ChangeFlags(r.flags, 0);
            // The start text goes in after format and flags, because setting it already applies
            // them. The caret is placed last, since it refers to the finished text.
            e.SetText(Localize(r.start, l));
            e.SetSel(r.caret, r.caret);
            Type(e, r.keys, l);
            const std::string where = std::string(r.name) + " in '" + l.name + "'";
            EXPECT_EQ(e.GetText(), Localize(r.expected, l)) << where;
            // Starting at -1, a value no row expects, a GetSel that filled in nothing would show
            // up as a failure.
            int s = -1, end = -1;
            e.GetSel(s, end);
            EXPECT_EQ(s, r.expectedCaret) << where;
            dlg.DestroyWindow();
        }
    }
}

TEST(NumericEdit, TextSetOrPastedIsCutToItsValidForm)
{
    struct Row {
        const char* name;
        int whole, places;
        UINT flags;
        const char16_t* text;
        const char16_t* expected;
    };
    // With three whole digits and two decimals "12345.678" keeps the first three whole digits and
    // cuts the decimals, giving 123.67; rounding would give 123.68. Of "1.2.3" the second point is
    // skipped while its digit stays. A negative sign behind the digits still moves to the front.
    const Row rows[] = {
        {"surplus digits dropped, nothing rounded", 3, 2, 0, u"12345.678", u"123.67"},
        {"letters and spaces around digits", 5, 2, 0, u" ab 12.5 kg ", u"12.5"},
        {"second decimal sign skipped", 5, 2, 0, u"1.2.3", u"1.23"},
        {"negative sign anywhere", 5, 2, 0, u"12-", u"-12"},
        {"refused negative sign dropped", 5, 2, NF_NO_NEGATIVE, u"-12", u"12"},
        {"decimals padded always", 5, 2, NF_PAD_DECIMALS_ALWAYS, u"7", u"7.00"},
        {"decimals padded when set", 5, 2, NF_PAD_DECIMALS_ON_SET, u"7.5", u"7.50"},
        {"nothing numeric", 5, 2, 0, u"abc", u""},
    };
    for (const TestLocale& l : TestLocales()) {
        LocaleScope restore;
        ASSERT_TRUE(UseLocale(l)) << l.name;
        for (const Row& r : rows) {
            const std::string where = std::string(r.name) + " in '" + l.name + "'";
            // Set, pasted by message, by key, and by the filter's own paste.
            for (int route = 0; route < 4; ++route) {
                CEditsDlg dlg;
                ASSERT_TRUE(dlg.Create(IDD_EDITS));
                CNumericEdit& e = dlg.m_num;
                e.SetWholeDigits(r.whole);
                e.SetDecimalPlaces(r.places);
                e.ChangeFlags(r.flags, 0);
                const CString text = Localize(r.text, l);
                if (route == 0) {
                    e.SetText(text);
                } else {
                    // Routes 1 to 3 read the clipboard, so it gets the text in the locale's signs,
                    // just as route 0 passes it.
                    QApplication::clipboard()->setText(QString::fromStdU16String(text.str()));
                    if (route == 1)
                        e.Paste(); // WM_PASTE
                    else if (route == 2)
                        QTest::keyClick(e.GetWidget(), Qt::Key_V, Qt::ControlModifier);
                    else
                        static_cast<CEditFilter&>(e).OnPaste();
                }
                EXPECT_EQ(e.GetText(), Localize(r.expected, l)) << where << " route " << route;
                dlg.DestroyWindow();
            }
        }
    }
}

TEST(NumericEdit, EveryUserRouteEndsInTheValidForm)
{
    CEditsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EDITS));
    CNumericEdit& e = dlg.m_num;
    e.SetWholeDigits(5);
    e.SetDecimalPlaces(2);
    QLineEdit* w = LineEdit(e);
    QClipboard* cb = QApplication::clipboard();

    cb->setText(QStringLiteral("x1.234y"));
    // Shift+Insert is the second paste key. Letters on both sides go, and the third decimal is
    // cut.
    QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(e.GetText(), CString(u"1.23"));

    // The context menu's Paste and a drop end in the line edit's own insert.
    e.SetText(u"");
    // Inserted negative signs do not toggle as typed ones do: two of them leave the number
    // negative instead of cancelling out.
    w->insert(QStringLiteral("--7a.5"));
    EXPECT_EQ(e.GetText(), CString(u"-7.5"));

    // An input method commits full-width digits.
    e.SetText(u"");
    QInputMethodEvent im;
    // The digits are full-width and the point is ASCII; the digits must be folded before the
    // numeric rules see them.
    im.setCommitString(QString::fromUtf16(u"\uFF11\uFF12.\uFF15"));
    QApplication::sendEvent(w, &im);
    EXPECT_EQ(e.GetText(), CString(u"12.5"));

    // Undo and redo give back valid texts only.
    e.SetText(u"");
    // The keys hold neither "." nor ",", so it makes no difference which locale entry is passed.
    Type(e, u"12", TestLocales()[0]);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    // How much one undo step takes back is left open. The check is that the text equals its own
    // valid form, whatever it is.
    EXPECT_EQ(e.GetText(), e.GetValidText());
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.GetText(), e.GetValidText());

    // A read-only field takes nothing.
    e.SetText(u"5");
    // Set after the text, so the field holds the 5 that the typed 7 must not change.
    e.SetReadOnly(TRUE);
    Type(e, u"7", TestLocales()[0]);
    EXPECT_EQ(e.GetText(), CString(u"5"));
    dlg.DestroyWindow();
}

TEST(NumericEdit, ConversionsMatchTheCLibraryInTheSameLocale)
{
    for (const TestLocale& l : TestLocales()) {
        LocaleScope restore;
        ASSERT_TRUE(UseLocale(l)) << l.name;
        CEditsDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_EDITS));
        CNumericEdit& e = dlg.m_num;
        e.SetWholeDigits(9);
        // "%lf" prints six decimals, so the edit needs six for the texts to match. Nine whole
        // digits leave room for 123456.
        e.SetDecimalPlaces(6);
        for (double v : {0.0, 2.5, -12.9, 1234.5, 123456.789012, -0.000125}) {
            // Without trimming, 2.5 stays "2.500000", as the C library prints it.
            e.SetDouble(v, false);
            char printed[64];
            std::snprintf(printed, sizeof printed, "%lf", v);
            EXPECT_EQ(e.GetText(), CString(printed)) << l.name << " " << v;
            // strtod reads the text with the current locale's decimal sign, and strtol stops at
            // that sign, so -12.9 gives -12. GetDouble and GetInt must agree with both.
            EXPECT_EQ(e.GetDouble(), std::strtod(e.GetText().ToUtf8().c_str(), nullptr)) << l.name << " " << v;
            EXPECT_EQ(e.GetInt(), static_cast<int>(std::strtol(e.GetText().ToUtf8().c_str(), nullptr, 10)));
        }
        // The conversions read the standard form: a later locale change alters nothing.
        e.SetDouble(2.5, true);
        EXPECT_EQ(e.GetText(), Localize(u"2.5", l));
        // Where the text shows "2,5", a strtod on it would now stop at the comma and give 2.
        // GetDouble still returns 2.5 because it does not read the text by the current locale.
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(e.GetDouble(), 2.5);
        dlg.DestroyWindow();
    }
}

TEST(NumericEdit, ValuesInAndOut)
{
    CEditsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EDITS));
    CNumericEdit& e = dlg.m_num;
    e.SetDecimalPlaces(2);
    struct Row {
        double value;
        bool trim;
        const char16_t* text;
    };
    // Trimming removes trailing zeros and then a decimal sign left bare: 2.50 becomes "2.5" and
    // 100.00 becomes "100".
    for (const Row& r : {Row{2.5, true, u"2.5"}, Row{2.5, false, u"2.50"}, Row{100, true, u"100"}, Row{-0.5, true, u"-0.5"}}) {
        e.SetDouble(r.value, r.trim);
        EXPECT_EQ(e.GetText(), CString(r.text));
    }
    e.SetText(u"12.9");
    // The decimals are cut toward zero, so 12.9 gives 12 and -12.9 below gives -12, not -13.
    EXPECT_EQ(e.GetInt(), 12);
    e.SetText(u"-12.9");
    EXPECT_EQ(e.GetInt(), -12);
    EXPECT_EQ(e.GetDouble(), -12.9);
    e.SetText(u"");
    EXPECT_EQ(e.GetInt(), 0);
    EXPECT_EQ(e.GetDouble(), 0.0);
    // A lone negative sign is let stand, since a number typed from the front passes through it.
    // Its value is 0.
    e.SetText(u"-");
    EXPECT_EQ(e.GetText(), CString(u"-"));
    EXPECT_EQ(e.GetDouble(), 0.0);
    // The integer edit takes no decimals; a negative whole-digit count forbids negatives.
    dlg.m_other.SetText(u"-42.7");
    EXPECT_EQ(dlg.m_other.GetText(), CString(u"-42"));
    // The new limit applies at once to the text already there: "-42" loses its sign and becomes
    // "42", without another SetText.
    dlg.m_other.SetWholeDigits(-4);
    EXPECT_EQ(dlg.m_other.GetText(), CString(u"42"));
    EXPECT_FALSE(dlg.m_other.IsNegativeAllowed());
    dlg.DestroyWindow();
}

// Runs each row by giving the numeric edit a text, then moving the focus to the second edit. The
// text, message box, beep and final focus are compared afterwards, so a reaction no flag asked for
// fails as well.
TEST(NumericEdit, FocusLossReactsOnlyAsTheFlagsAsk)
{
    struct Row {
        const char* name;
        UINT flags;
        double min, max;
        int whole, places;
        const char16_t* text;
        const char16_t* expected;
        const char16_t* message; // nullptr: no box; "_" the decimal sign
        bool beep;
        bool refocus;
    };
    // The lowest and the largest finite double mean an open end. A message then names just the
    // other bound, or no bound at all when both ends are open.
    const double lo = -1.7976931348623157e308, hi = 1.7976931348623157e308;
    // An empty field counts as 0 for adjusting: under 5 to 10 that is below the minimum, so "5" is
    // written. Padding whole digits leaves the sign out of the count: "-5.1" with three places
    // becomes "-005.1". Trimming keeps one zero before the decimal sign. The message flag without
    // the refocus flag shows no box, and the keep-empty flag overrides the beep for an empty
    // field.
    const Row rows[] = {
        {"clamped to the maximum", NF_ADJUST_IF_INVALID, 0, 100, 5, 2, u"150", u"100", nullptr, false, false},
        {"clamped to the minimum", NF_ADJUST_IF_INVALID, 0, 100, 5, 2, u"-3", u"0", nullptr, false, false},
        {"empty stays empty", NF_ADJUST_IF_INVALID, 0, 100, 5, 2, u"", u"", nullptr, false, false},
        {"range without a flag does nothing", 0, 0, 100, 5, 2, u"150", u"150", nullptr, false, false},
        {"minimum message and focus back", NF_REFOCUS_IF_INVALID | NF_MESSAGE_IF_INVALID, 5, hi, 5, 2, u"2", u"2",
         u"Please specify a numeric value greater than or equal to 5.", false, true},
        {"both bounds message", NF_REFOCUS_IF_INVALID | NF_MESSAGE_IF_INVALID, 0.5, 100, 5, 2, u"150", u"150",
         u"Please specify a numeric value between 0_5 and 100.", false, true},
        {"maximum message", NF_REFOCUS_IF_INVALID | NF_MESSAGE_IF_INVALID, lo, 2.5, 5, 2, u"3", u"3",
         u"Please specify a numeric value less than or equal to 2_5.", false, true},
        {"message needs refocus", NF_MESSAGE_IF_INVALID, 0, 1, 5, 2, u"3", u"3", nullptr, false, false},
        {"beep when empty", NF_BEEP_IF_EMPTY, lo, hi, 5, 2, u"", u"", nullptr, true, false},
        {"empty adjusted to the bound 0 exceeds", NF_ADJUST_IF_EMPTY, 5, 10, 5, 2, u"", u"5", nullptr, false, false},
        {"empty message without bounds", NF_REFOCUS_IF_EMPTY | NF_MESSAGE_IF_EMPTY, lo, hi, 5, 2, u"", u"",
         u"Please specify a valid numeric value.", false, true},
        {"keep empty wins", NF_KEEP_EMPTY_ON_EXIT | NF_BEEP_IF_EMPTY, lo, hi, 5, 2, u"", u"", nullptr, false, false},
        {"pad decimals", NF_PAD_DECIMALS_ON_EXIT, lo, hi, 5, 2, u"1", u"1.00", nullptr, false, false},
        {"pad whole digits", NF_PAD_WHOLE_ON_EXIT, lo, hi, 3, 2, u"-5.1", u"-005.1", nullptr, false, false},
        {"trim zeros", NF_TRIM_ZEROS_ON_EXIT, lo, hi, 5, 2, u"007.5", u"7.5", nullptr, false, false},
        {"trim to a zero", NF_TRIM_ZEROS_ON_EXIT, lo, hi, 5, 2, u"-00.5", u"-0.5", nullptr, false, false},
    };
    for (const TestLocale& l : TestLocales()) {
        LocaleScope restore;
        ASSERT_TRUE(UseLocale(l)) << l.name;
        for (const Row& r : rows) {
            const std::string where = std::string(r.name) + " in '" + l.name + "'";
            CRecordingMessageSink sink;
            // Catches message boxes for checking, so none waits for a click. Declared before the
            // dialog, it is still in place while the dialog is torn down.
            CScopedMessageSink scoped(&sink);
            g_beeps.clear();
            AfxSetBeepHook(&RecordBeep);
            CEditsDlg dlg;
            ASSERT_TRUE(dlg.Create(IDD_EDITS));
            dlg.ShowWindow(SW_SHOW);
            dlg.GetWidget()->activateWindow();
            // Without an active window the focus would not really move, and there would be no
            // focus loss to react to.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
            CNumericEdit& e = dlg.m_num;
            e.SetWholeDigits(r.whole);
            e.SetDecimalPlaces(r.places);
            e.SetRange(r.min, r.max);
            e.ChangeFlags(r.flags, 0);
            // Set while the edit is unfocused. With no on-exit reaction due yet, an out-of-range
            // text such as "150" stays as it is until the focus leaves.
            e.SetText(Localize(r.text, l));
            e.SetFocus();
            // This is the step under test: the numeric edit loses the focus to its neighbour.
            // Events are processed next, so that anything queued by the loss, such as a return of
            // the focus, is done before the checks.
            dlg.m_other.SetFocus();
            QApplication::processEvents();
            AfxSetBeepHook(nullptr);
            EXPECT_EQ(e.GetText(), Localize(r.expected, l)) << where;
            const auto boxes = sink.Boxes();
            if (r.message) {
                // ASSERT and not EXPECT, because the lines below read boxes[0].
                ASSERT_EQ(boxes.size(), 1u) << where;
                CString message(r.message); // "_" stands for the decimal sign
                message.Replace(u'_', l.decimal);
                EXPECT_EQ(boxes[0].text, message) << where;
                EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
            } else {
                EXPECT_TRUE(boxes.empty()) << where;
            }
            // Compares the whole list, so a second beep or one of another type fails too.
            EXPECT_EQ(g_beeps, r.beep ? std::vector<UINT>{MB_ICONEXCLAMATION} : std::vector<UINT>{}) << where;
            // True when the edit took the focus back; otherwise it stays with the second edit.
            EXPECT_EQ(CWnd::GetFocus() == &e, r.refocus) << where;
            dlg.DestroyWindow();
        }
    }
}

TEST(MaskedEdit, TypingKeepsTheMask)
{
    struct Row {
        const char* name;
        const char16_t* mask;
        const char16_t* start;
        int caret;
        const char16_t* keys;
        const char16_t* expected;
        int expectedCaret;
    };
    // Digits overwrite, and the colon is stepped over: "5" at 2 in "01:00" lands at 3 and gives
    // "01:50" with the caret at 4. Backspace writes a 0 instead of removing, so "12:34" at 4
    // becomes "12:04"; behind the colon it merely moves. Delete works only before the last
    // character, where it shortens the text to "12:3". An empty mask switches all this off.
    const Row rows[] = {
        {"digits step over the colon", u"##:##", u"01:00", 0, u"1234", u"12:34", 5},
        {"letter ignored", u"##:##", u"01:00", 0, u"a", u"01:00", 0},
        {"fifth digit at the end ignored", u"##:##", u"12:34", 5, u"5", u"12:34", 5},
        {"backspace at the end zeroes the last digit", u"##:##", u"12:34", 5, u"\b", u"12:30", 4},
        {"backspace in the middle", u"##:##", u"12:34", 4, u"\b", u"12:04", 3},
        {"backspace after the colon only moves", u"##:##", u"12:34", 3, u"\b", u"12:34", 2},
        {"delete in the middle does nothing", u"##:##", u"12:34", 1, u"\x7f", u"12:34", 1},
        {"delete before the last character", u"##:##", u"12:34", 4, u"\x7f", u"12:3", 4},
        {"digit before the colon lands behind it", u"##:##", u"01:00", 2, u"5", u"01:50", 4},
        {"colon typed on the colon", u"##:##", u"01:00", 2, u":", u"01:00", 3},
        {"empty mask keeps any text", u"", u"", 0, u"ab:1", u"ab:1", 4},
    };
    for (const Row& r : rows) {
        CEditsDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_EDITS));
        CMaskedEdit& e = dlg.m_mask;
        // The mask comes first, because SetText cuts the start text to whatever mask is in force.
        e.SetMask(r.mask);
        e.SetText(r.start);
        e.SetSel(r.caret, r.caret);
        Type(e, r.keys, TestLocales()[0]);
        EXPECT_EQ(e.GetText(), CString(r.expected)) << r.name;
        int s = -1, end = -1;
        e.GetSel(s, end);
        EXPECT_EQ(s, r.expectedCaret) << r.name;
        dlg.DestroyWindow();
    }
}

TEST(MaskedEdit, SetAndPastedTextKeepsTheLongestFittingStart)
{
    CEditsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EDITS));
    CMaskedEdit& e = dlg.m_mask;
    // The mask has five places, so the sixth character is cut.
    e.SetText(u"12:345");
    EXPECT_EQ(e.GetText(), CString(u"12:34"));
    // The text ends at the first character that does not fit. Unlike the numeric edit, which skips
    // letters, nothing behind the "a" is pulled forward.
    e.SetText(u"1a:00");
    EXPECT_EQ(e.GetText(), CString(u"1"));
    e.SetText(u"");
    QApplication::clipboard()->setText(QStringLiteral("09:3x"));
    QTest::keyClick(e.GetWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.GetText(), CString(u"09:3"));
    // GetDigits leaves out the mask's fixed characters, here the colon.
    EXPECT_EQ(e.GetDigits(), CString(u"093"));
    // A new mask is applied to the present text at once: of "09:3" only the first digit fits "#".
    e.SetMask(u"#");
    EXPECT_EQ(e.GetText(), CString(u"0"));
    dlg.DestroyWindow();
}
