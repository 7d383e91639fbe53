// The program's Properties sheet: its pages by series and language, the
// start pages, and that OK stores exactly what was shown while Cancel stores
// nothing (checked on the bytes Save writes), with the General, Protect and
// Parameter pages' own rules.
#include "progprops_fixture.h"

#include "image/corerule.h"
#include "resources/progprops_ids.h"
#include "resources/netprops_ids.h"

#include <string>
#include <vector>

namespace {

// Runs the whole sheet on a program and compares what the program holds before and after. Scripts
// end a run with Ok or Cancel; where a page may refuse OK, OkOrCancel presses Cancel after a
// refusal so that the run still ends. Whether anything was stored is judged by the bytes of the
// saved program, the modified flag and the undo level. Several tests write straight into the
// document before Run, which puts values there without passing the pages' own checks.
void Ok(CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); }
void Cancel(CPropertySheet& sheet) { sheet.PressButton(PSBTN_CANCEL); }

class PropertiesSheetTest : public ProgPropsFixture {
protected:
    // OK; when a page refuses it, Cancel, and the refusing page must be the one shown.
    static void OkOrCancel(CPropertySheet& sheet)
    {
        // Taken before OK is pressed, so the comparison below also catches a refusal that moved
        // the sheet to another page.
        CPropertyPage* page = sheet.GetActivePage();
        Ok(sheet);
        if (!SheetEnded(sheet)) {
            EXPECT_EQ(sheet.GetActivePage(), page);
            Cancel(sheet);
        }
    }
};

// Reads the titles from the page objects in sheet order, so no page has to be made active first.
std::vector<std::string> Titles(CPropertySheet& sheet)
{
    std::vector<std::string> titles;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        titles.push_back(U8(sheet.GetPage(i)->GetTitle()));
    return titles;
}


TEST_F(PropertiesSheetTest, PagesFollowTheSeriesAndTheLanguage)
{
    // The first two types give nine pages; 0x5388 gives eleven, with the two network pages.
    for (WORD type : {0x1188, 0x5288, 0x5388}) {
        std::vector<std::string> english = {"General", "Comment", "Parameter", "Protect", "COM0", "COM1", "COM2"};
        // Inserted before the last two titles are added, because the comparison also checks the
        // order of the pages.
        if (type >= 0x5300)
            english.insert(english.end(), {"Ethernet 0", "WiFi 1"});
        english.insert(english.end(), {"LCD Setting", "Hardware"});
        NewProgram(type);
        Run([&](CPropertiesPropSh& sheet) {
            EXPECT_EQ(Titles(sheet), english) << type;
            EXPECT_EQ(U8(Text(&sheet, IDOK)), "OK");
            EXPECT_EQ(U8(Text(&sheet, IDCANCEL)), "Cancel");
            // Passes when the Apply button is missing as well as when it is there but hidden.
            EXPECT_FALSE(Item(&sheet, ID_APPLY_NOW) && Item(&sheet, ID_APPLY_NOW)->IsWindowVisible());
            // Help does nothing and leaves the sheet open.
            sheet.PressButton(PSBTN_HELP);
            EXPECT_TRUE(sheet.IsWindowVisible());
            Cancel(sheet);
        });
    }
    // The program is still the 0x5388 one from the last pass, so the network pages are expected
    // again, and their titles stay English. TearDown sets the language back to 0.
    SetLanguage(1);
    Run([&](CPropertiesPropSh& sheet) {
        EXPECT_EQ(Titles(sheet), (std::vector<std::string>{"常规", "注释", "参数", "保护", "串口COM0", "串口COM1", "串口COM2",
                                                           "Ethernet 0", "WiFi 1", "启动画面", "硬件"}));
        EXPECT_EQ(U8(Text(&sheet, IDOK)), "确定");
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ(U8(caption), "属性...");
        EXPECT_EQ(U8(Text(&sheet.m_pageGeneral, IDC_GEN_SHOW_AT_NEW)), "新建文件时显示");
        // Two pages use control id 1177: each shows its own label.
        EXPECT_EQ(U8(Text(&sheet.m_pageGeneral, IDC_GEN_VERSION_LABEL)), "Version:");
        sheet.SetActivePage(&sheet.m_pageLcd);
        EXPECT_EQ(U8(Text(&sheet.m_pageLcd, IDC_LCD_LOGO_TIME_LABEL)), "标志显示时间:");
        Cancel(sheet);
    });
}

TEST_F(PropertiesSheetTest, StartPagesOpenHardwareOrParameter)
{
    // 1 and 2 pick a page of their own; 0 and a number with no page assigned, such as 7, both open
    // General.
    const struct {
        int start;
        const char* page;
    } cases[] = {{0, "General"}, {1, "Hardware"}, {2, "Parameter"}, {7, "General"}};
    for (const auto& c : cases)
        Run([&](CPropertiesPropSh& sheet) {
            ASSERT_NE(sheet.GetActivePage(), nullptr);
            EXPECT_EQ(U8(sheet.GetActivePage()->GetTitle()), c.page) << c.start;
            Cancel(sheet);
        }, c.start);
}

TEST_F(PropertiesSheetTest, OkWithoutChangeAndCancelKeepTheSavedBytes)
{
    m_doc->m_Settings.strTexts[0] = u"Ann";
    // The Parameter page shows its password box empty even when a password is stored, so an OK
    // that simply wrote the boxes back would lose this one.
    m_doc->m_strProgramPassword = u"SECRET";
    for (CommPortRecord& port : m_doc->m_ComPorts)
        port.nValues[2] = 0; // as the pages show a master's address
    // Taken after the direct writes above, so they are part of the state to keep. They do not set
    // the modified flag, which NewProgram cleared.
    const std::vector<BYTE> before = Bytes();
    const int level = Level();

    // Every page visited, nothing changed, OK.
    EXPECT_EQ(Run([&](CPropertiesPropSh& sheet) {
                  // Visits each page, so that one which changes a value merely by being shown or
                  // left is caught.
                  for (int i = 0; i < sheet.GetPageCount(); ++i)
                      EXPECT_TRUE(sheet.SetActivePage(i)) << i;
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(m_doc->IsModified());
    // An OK that changes nothing must not add an undo step either.
    EXPECT_EQ(Level(), level);

    // Edits on every page, the Fixed value and Value range dialogs confirmed, then Cancel.
    EXPECT_EQ(Run(
                  [&](CPropertiesPropSh& sheet) {
                      SetText(&sheet.m_pageGeneral, IDC_GEN_CREATOR, u"Bob");
                      sheet.SetActivePage(&sheet.m_pageParameter);
                      SetText(&sheet.m_pageParameter, IDC_PAR_PROGRAM_NAME, u"NEW1");
                      // Turns Keep last values off, which enables the Fixed value button clicked
                      // next.
                      Click(&sheet.m_pageParameter, IDC_PAR_KEEP_LAST);
                      Click(&sheet.m_pageParameter, IDC_PAR_FIXED_VALUES);
                      Click(&sheet.m_pageParameter, IDC_PAR_RANGE_TYPES);
                      sheet.SetActivePage(&sheet.m_pageProtect);
                      Click(&sheet.m_pageProtect, IDC_PROT_COPY);
                      sheet.SetActivePage(&sheet.m_pageHardware);
                      sheet.m_pageHardware.m_tree.SelectItem(sheet.m_pageHardware.m_hItems[11]);
                      Cancel(sheet);
                  },
                  0,
                  [&](CDialog& dlg) {
                      // Serves both dialogs, told apart by type. Each is confirmed with its own
                      // OK, so its value gets as far as the sheet, and the sheet's Cancel must
                      // still drop it.
                      if (dynamic_cast<CFixedValueDlg*>(&dlg))
                          SetText(&dlg, IDC_AQ_FIXED0 + 3, u"7.5");
                      else
                          dynamic_cast<CComboBox*>(Item(&dlg, IDC_AQ_RANGE0 + 3))->SetCurSel(1);
                      dlg.SendMessage(WM_COMMAND, IDOK);
                  }),
              IDCANCEL);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Level(), level);
}

TEST_F(PropertiesSheetTest, OneChangeMarksTheProgramAndUndoesInOneStep)
{
    // Saves the program as the first undo level. The Undo below needs that snapshot to go back to.
    AsOpened();
    const std::vector<BYTE> before = Bytes();
    const int level = Level();
    Run([&](CPropertiesPropSh& sheet) {
        SetText(&sheet.m_pageGeneral, IDC_GEN_CUSTOMER, u"ACME");
        Ok(sheet);
    });
    EXPECT_EQ(U8(m_doc->m_Settings.strTexts[3]), "ACME");
    EXPECT_TRUE(m_doc->IsModified());
    // Exactly one step, so a single Undo brings back the same bytes.
    EXPECT_EQ(Level(), level + 1);
    ASSERT_TRUE(m_doc->m_UndoManager.Undo());
    EXPECT_EQ(Bytes(), before);
}

// A master port has no address of its own: its page shows 0, and OK stores
// that 0 over an address stored earlier, in the program file and in the
// image's serial-port region.
TEST_F(PropertiesSheetTest, AMasterPortStoresAddressZero)
{
    // A reference into the document, so the check after Run reads what OK stored.
    CommPortRecord& com1 = m_doc->m_ComPorts[1];
    com1.nValues[0] = 1; // master
    com1.nValues[2] = 7;
    Run([&](CPropertiesPropSh& sheet) {
        sheet.SetActivePage(&sheet.m_pageCom[1]);
        EXPECT_EQ(U8(Text(&sheet.m_pageCom[1], IDC_COM_ADDRESS)), "0");
        Ok(sheet);
    });
    EXPECT_EQ(com1.nValues[2], 0);
    // No control was edited, yet the program counts as changed because 7 became 0. That is why the
    // test of an unchanged OK sets these addresses to 0 beforehand.
    EXPECT_TRUE(m_doc->IsModified());

    // A second document read from the saved bytes shows that the 0 is in the file and not just in
    // memory.
    CZorelDoc reopened;
    ASSERT_TRUE(reopened.OnNewDocument());
    reopened.LoadProgram(Bytes(), u"program.qfb");
    EXPECT_EQ(reopened.m_ComPorts[1].nValues[0], 1);
    EXPECT_EQ(reopened.m_ComPorts[1].nValues[2], 0);

    // Region CM, COM1's record from byte 22: model, protocol, address, as 16-bit words.
    CZorelCoreRule rule;
    // The rule keeps a plain pointer to the document, which is declared before it and so outlives
    // it.
    rule.m_pDoc = &reopened;
    rule.AllocateImage(CZorelCoreRule::ALLOCATE_COMPILE, 0);
    ASSERT_TRUE(rule.Compile()) << U8(rule.m_strError);
    const BYTE* cm = rule.Region("CM") + 22;
    // Low byte first: 1, 0 is the word 1 for a master, followed by protocol 0 and address 0.
    EXPECT_EQ((std::vector<BYTE>(cm, cm + 6)), (std::vector<BYTE>{1, 0, 0, 0, 0, 0}));
}

TEST_F(PropertiesSheetTest, GeneralTextsAndShowAtNewFile)
{
    const UINT edits[9] = {IDC_GEN_CREATOR,  IDC_GEN_PROJECT,      IDC_GEN_INSTALLATION,
                           IDC_GEN_CUSTOMER, IDC_GEN_DIAGRAM,      IDC_GEN_CHECKED,
                           IDC_GEN_VERSION1, IDC_GEN_VERSION1 + 1, IDC_GEN_VERSION1 + 2};
    // Runs parallel to edits: the first version box, at index 6, goes to text 7, one past the logo
    // file.
    const int textSlot[9] = {0, 1, 2, 3, 4, 5, 7, 8, 9}; // text 6 is the logo file
    m_doc->m_Settings.LogoFile() = u"logo.bmp";
    // Each text carries its own number, so two boxes that swapped their slots would show up.
    for (int i = 0; i < 9; ++i)
        m_doc->m_Settings.strTexts[textSlot[i]] = CString::Formatted(u"old%d", i);
    // The check box has to start checked, so that the click below clears it.
    g_bShowPropertiesAtNewFile = 1;
    Run([&](CPropertiesPropSh& sheet) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(U8(Text(&sheet.m_pageGeneral, edits[i])), U8(CString::Formatted(u"old%d", i)));
            SetText(&sheet.m_pageGeneral, edits[i], CString::Formatted(u"new%d", i));
        }
        Click(&sheet.m_pageGeneral, IDC_GEN_SHOW_AT_NEW);
        Ok(sheet);
    });
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(U8(m_doc->m_Settings.strTexts[textSlot[i]]), U8(CString::Formatted(u"new%d", i)));
    // Text 6 has no box on this page, and OK must leave it as it was.
    EXPECT_EQ(U8(m_doc->m_Settings.LogoFile()), "logo.bmp");
    EXPECT_EQ(m_doc->m_Settings.bShowAtNewFile, 0);
    EXPECT_EQ(g_bShowPropertiesAtNewFile, 0);
    // The flag is global and outlives the document, and the fixture does not reset it, so it is
    // set back here for later tests.
    g_bShowPropertiesAtNewFile = 1;

    // 60 characters pass, 61 keep the page open.
    for (int length : {60, 61}) {
        m_boxes.Clear();
        const CString text(u'x', length);
        const INT_PTR result = Run([&](CPropertiesPropSh& sheet) {
            SetText(&sheet.m_pageGeneral, IDC_GEN_CREATOR, text);
            OkOrCancel(sheet);
        });
        EXPECT_EQ(result, length == 60 ? IDOK : IDCANCEL) << length;
        EXPECT_EQ(m_boxes.Boxes().size(), length == 60 ? 0u : 1u) << length;
    }
}

TEST_F(PropertiesSheetTest, ProtectOrderCheckAndClamps)
{
    // Equal values pass, and the order goes by number with the sign counted: -5 is above -20,
    // while -21 is below it.
    const struct {
        const char16_t* high;
        const char16_t* low;
        bool accepted;
    } orders[] = {{u"50", u"50", true}, {u"49", u"50", false}, {u"-5", u"-20", true}, {u"-21", u"-20", false}};
    for (const auto& o : orders) {
        m_boxes.Clear();
        const INT_PTR result = Run([&](CPropertiesPropSh& sheet) {
            sheet.SetActivePage(&sheet.m_pageProtect);
            SetText(&sheet.m_pageProtect, IDC_PROT_HIGH, o.high);
            SetText(&sheet.m_pageProtect, IDC_PROT_LOW, o.low);
            OkOrCancel(sheet);
        });
        EXPECT_EQ(result == IDOK, o.accepted) << U8(o.high);
        EXPECT_EQ(BoxTexts().empty(), o.accepted) << U8(o.high);
        // A refused pair never reaches the program.
        EXPECT_EQ(m_doc->m_Settings.HighTemperature(), o.accepted ? Utf16ToInt(o.high) : 90) << U8(o.high);
        EXPECT_EQ(m_doc->m_Settings.LowTemperature(), o.accepted ? Utf16ToInt(o.low) : -20) << U8(o.high);
        // Puts 90 and -20 back, since an accepted row has replaced them. Both refused rows follow
        // an accepted one, and their checks expect exactly this pair.
        m_doc->m_Settings.nProtect[3] = 90;
        m_doc->m_Settings.nProtect[4] = -20;
    }
    // The boxes are cleared at the start of each row, so this is the message of the last one, -21
    // against -20.
    EXPECT_EQ(U8(BoxTexts().at(0)),
              "Temperature Protect point : Field High value must greater or equal than Field Low value!");

    Run([&](CPropertiesPropSh& sheet) {
        sheet.SetActivePage(&sheet.m_pageProtect);
        SetText(&sheet.m_pageProtect, IDC_PROT_HIGH, u"99999");
        SetText(&sheet.m_pageProtect, IDC_PROT_LOW, u"-99999");
        // Both values are cut to the signed 16-bit range as soon as they are typed, before OK. The
        // resulting pair is still in order, so OK accepts it.
        EXPECT_EQ(U8(Text(&sheet.m_pageProtect, IDC_PROT_HIGH)), "32767");
        EXPECT_EQ(U8(Text(&sheet.m_pageProtect, IDC_PROT_LOW)), "-32768");
        Click(&sheet.m_pageProtect, IDC_PROT_COPY);
        Ok(sheet);
    });
    EXPECT_EQ(m_doc->m_Settings.HighTemperature(), 32767);
    EXPECT_EQ(m_doc->m_Settings.LowTemperature(), -32768);
    EXPECT_EQ(m_doc->m_Settings.CopyProtect(), 1);

    // A stored pair out of order is named as soon as the page shows.
    m_doc->m_Settings.nProtect[3] = 10;
    // Written straight into the program, because the page would refuse a high value of 10 with a
    // low value of 20.
    m_doc->m_Settings.nProtect[4] = 20;
    m_boxes.Clear();
    Run([&](CPropertiesPropSh& sheet) {
        sheet.SetActivePage(&sheet.m_pageProtect);
        // Counted before Cancel is pressed, so the message can only come from opening the sheet or
        // showing the page.
        EXPECT_EQ(BoxTexts().size(), 1u);
        Cancel(sheet);
    });
}

// Every text of every page and of the two output dialogs shows whole, in
// both languages.
TEST_F(PropertiesSheetTest, EveryTextFits)
{
    for (int language : {0, 1}) {
        // Set before Run, so the sheet is built with the texts of this language.
        SetLanguage(language);
        Run(
            [&](CPropertiesPropSh& sheet) {
                for (int i = 0; i < sheet.GetPageCount(); ++i) {
                    // Only visible texts are measured, so each page has to be the active one when
                    // its turn comes.
                    sheet.SetActivePage(i);
                    // Comparing with an empty list, instead of checking a count, makes a failure
                    // print the clipped texts themselves.
                    EXPECT_EQ(ClippedTexts(&sheet), std::vector<std::string>{}) << language << " page " << i;
                }
                sheet.SetActivePage(&sheet.m_pageParameter);
                Click(&sheet.m_pageParameter, IDC_PAR_KEEP_LAST);
                Click(&sheet.m_pageParameter, IDC_PAR_FIXED_VALUES);
                Click(&sheet.m_pageParameter, IDC_PAR_RANGE_TYPES);
                // Drops the Keep last values change, so the pass for the second language starts
                // from the same state.
                Cancel(sheet);
            },
            0,
            [&](CDialog& dlg) {
                // Called once for each of the two dialogs opened above, while the dialog is up.
                EXPECT_EQ(ClippedTexts(&dlg), std::vector<std::string>{}) << language;
                dlg.SendMessage(WM_COMMAND, IDCANCEL);
            });
    }
}

} // namespace
