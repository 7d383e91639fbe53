// The LCD Setting page: the logo preview and its refusals, the LCD settings
// by series, and what goes back into the document; the texts of all port pages.

#include "netprops_fixture.h"

#include "comm/dialogs/comsetting.h"
#include "comm/dialogs/networkpages.h"
#include "comm/dialogs/startupbmp.h"
#include "platform/file.h"
#include "resources/netprops_ids.h"

#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <fstream>

namespace {

// Each test fills the document's settings first, because Run shows the LCD page in a property
// sheet that reads them on opening. The callback handed to Run then inspects or edits the live
// page, and only Ok sends its state back for the test to compare with the document. Refusals are
// read from the recorded message boxes, which a looping test clears before each round. Bitmaps
// come from the logo fixtures, or from renamed copies in a temporary folder where the extension
// itself is under test.
class LcdPageTest : public NetPropsFixture {
protected:
    static CString Fixture(const char* name) { return CString((std::string(QF_TEST_DATA) + "/logo/" + name).c_str()); }
    // A copy of a fixture under another name.
    CString CopyAs(const char* fixture, const char16_t* name)
    {
        const CString target = m_folder.FilePath(name);
        std::ifstream in(Fixture(fixture).ToUtf8(), std::ios::binary);
        // The output stream is a temporary, so it is flushed and closed when this statement ends;
        // the copy is complete before its path is handed out.
        std::ofstream(target.ToUtf8(), std::ios::binary) << in.rdbuf();
        return target;
    }
    CPrivateTempFolder m_folder{"lcdpage"};
};

// Compared whole, directly behind the path, so the leading space and the spelling have to match
// the page's text character for character.
const std::string kPageRefusal = " is not a 108(Width) x 64(Height) pixels and Monochrone Bitmap File Format!";

} // namespace

TEST_F(LcdPageTest, StoredLogoPreviewsInBothHeaderFormsAndABadOneIsRefused)
{
    for (const char* name : {"im_bmp3.bmp", "im_bmp.bmp", "refused_364x320.bmp"}) {
        SCOPED_TRACE(name);
        m_boxes.Clear();
        // rfind with start 0 can only match at the very beginning, so this is false just for names
        // that start with "refused".
        const bool good = std::string(name).rfind("refused", 0) != 0;
        m_doc->m_Settings.LogoFile() = Fixture(name);
        CStartUpBmp page;
        Run(
            [&](CPropertySheet&) {
                // A failed ASSERT leaves the callback here, which keeps the size check below from
                // going through a null preview.
                ASSERT_EQ(page.m_pPreview != nullptr, good);
                if (good) {
                    EXPECT_EQ(page.m_pPreview->GetSize(), CSize(108, 64));
                    EXPECT_TRUE(Boxes().empty());
                } else {
                    EXPECT_EQ(Boxes(), (std::vector<std::string>{U8(Fixture(name)) + kPageRefusal}));
                }
            },
            page);
    }
}

TEST_F(LcdPageTest, OpenTakesOnlyLogoBitmaps)
{
    // The extension is handed to LoadPreview beside the path, so each copy's name and the ext
    // given with it in the table must agree; BMP in capitals has to pass as well as bmp.
    const CString upper = CopyAs("pil.bmp", u"logo.BMP");
    const CString wrongExt = CopyAs("pil.bmp", u"logo.bmx");
    const CString big = Fixture("refused_364x320.bmp");
    const CString missing = m_folder.FilePath(u"absent.bmp");
    const struct {
        CString path;
        const char16_t* ext;
        std::string message; // empty: taken
    } cases[] = {
        {upper, u"BMP", ""},
        {wrongExt, u"bmx", U8(wrongExt) + " is not a valid bitmap file!"},
        {missing, u"bmp", U8(missing) + " not Found!"},
        {big, u"bmp", U8(big) + kPageRefusal},
    };
    const CString before = Fixture("im_bmp3.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.path));
        m_boxes.Clear();
        // Every round starts from a logo that previews, so a null preview afterwards comes from
        // the refused load and not from an empty start.
        m_doc->m_Settings.LogoFile() = before;
        CStartUpBmp page;
        ASSERT_EQ(Run(
                      [&](CPropertySheet& sheet) {
                          page.LoadPreview(c.path, c.ext);
                          EXPECT_EQ(page.m_pPreview != nullptr, c.message.empty());
                          Ok(sheet);
                      },
                      page),
                  IDOK);
        EXPECT_EQ(Boxes(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        // OK is pressed even after a refusal, and the stored path must then survive: the absent
        // file, for instance, leaves im_bmp3.bmp in the document although the preview is gone.
        EXPECT_EQ(U8(m_doc->m_Settings.LogoFile()), U8(c.message.empty() ? c.path : before));
    }
}

TEST_F(LcdPageTest, LcdSettingsFollowTheSeries)
{
    ProgramSettings& s = m_doc->m_Settings;
    const int stored[4] = {5, 2, 7, 1}; // language, logo time, contrast, backlight
    std::copy(std::begin(stored), std::end(stored), s.nParam);
    s.nParam5 = 1;
    // Makes the page show the uploaded-logo note; the second program below does not set it and
    // expects the note hidden.
    s.bHasLogo = 1;
    CStartUpBmp page;
    ASSERT_EQ(Run(
                  [&](CPropertySheet& sheet) {
                      EXPECT_TRUE(Shown(&page, IDC_LCD_UPLOADED));
                      // Its note is drawn in red.
                      const QImage note = page.GetDlgItem(IDC_LCD_UPLOADED)->GetWidget()->grab().toImage();
                      int red = 0;
                      for (int y = 0; y < note.height(); ++y)
                          for (int x = 0; x < note.width(); ++x) {
                              const QColor c = note.pixelColor(x, y);
                              // The comparison adds 1 for a clearly red pixel and 0 otherwise.
                              // Thresholds and a minimum count are used instead of an exact
                              // colour, since the edges of drawn text can blend with the
                              // background.
                              red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                          }
                      EXPECT_GT(red, 20);
                      // The stored numbers are list positions: language 5 reads Traditional
                      // Chinese, logo time 2 reads 10 Seconds and backlight 1 reads ON.
                      EXPECT_EQ(Chosen(&page, IDC_LCD_LANGUAGE), "Traditional Chinese");
                      EXPECT_EQ(Chosen(&page, IDC_LCD_LOGO_TIME), "10 Seconds");
                      EXPECT_EQ(Chosen(&page, IDC_LCD_CONTRAST), "7");
                      EXPECT_EQ(Chosen(&page, IDC_LCD_BACKLIGHT), "ON");
                      EXPECT_EQ(Entries(&page, IDC_LCD_LANGUAGE).size(), 10u);
                      EXPECT_TRUE(page.IsDlgButtonChecked(IDC_LCD_INVERSE));
                      // 9 is the last of the ten languages, so this also covers the upper end of
                      // the list.
                      Choose(&page, IDC_LCD_LANGUAGE, 9);
                      Choose(&page, IDC_LCD_CONTRAST, 0);
                      page.CheckDlgButton(IDC_LCD_INVERSE, BST_UNCHECKED);
                      Ok(sheet);
                  },
                  page),
              IDOK);
    // Only language and contrast were changed, so 5, 2, 7, 1 becomes 9, 2, 0, 1 with the second
    // and fourth values carried through.
    EXPECT_EQ((std::vector<int>(s.nParam, s.nParam + 4)), (std::vector<int>{9, 2, 0, 1}));
    EXPECT_EQ(s.nParam5, 0);

    // Below series 0x51 the settings are hidden, come in as 0 and go back as the fourth's value.
    NewProgram(0x5088);
    // Goes through m_doc again because s was bound before NewProgram.
    std::copy(std::begin(stored), std::end(stored), m_doc->m_Settings.nParam);
    CStartUpBmp older;
    ASSERT_EQ(Run(
                  [&](CPropertySheet& sheet) {
                      EXPECT_FALSE(Shown(&older, IDC_LCD_UPLOADED));
                      for (UINT id : {IDC_LCD_SETTINGS_GROUP, IDC_LCD_LANGUAGE, IDC_LCD_LOGO_TIME, IDC_LCD_CONTRAST,
                                      IDC_LCD_BACKLIGHT, IDC_LCD_LANGUAGE_LABEL, IDC_LCD_BACKLIGHT_LABEL})
                          EXPECT_FALSE(Shown(&older, id)) << id;
                      EXPECT_TRUE(Shown(&older, IDC_LCD_INVERSE));
                      Ok(sheet);
                  },
                  older),
              IDOK);
    // The fourth value was stored as 1 but came in as 0 like the others, so 5, 2, 7, 1 is replaced
    // by four zeros just by pressing OK.
    EXPECT_EQ((std::vector<int>(m_doc->m_Settings.nParam, m_doc->m_Settings.nParam + 4)),
              (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(LcdPageTest, DownloadCheckConvertsWithTheLongMessageOnRefusal)
{
    BYTE lcd[960] = {};
    EXPECT_EQ(CStartUpBmp::LoadLogoBitmap(Fixture("im_bmp.bmp"), TRUE, lcd), 0);
    std::ifstream expected(Fixture("im.lcd").ToUtf8(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(expected)), std::istreambuf_iterator<char>());
    // Has to hold before the memcmp, which reads 960 bytes from both buffers.
    ASSERT_EQ(bytes.size(), 960u);
    EXPECT_EQ(std::memcmp(lcd, bytes.data(), 960), 0);
    EXPECT_EQ(CStartUpBmp::LoadLogoBitmap(Fixture("refused_top_down.bmp"), TRUE, lcd), 3);
    // One box after both calls also shows that the accepted bitmap raised none.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Please Check Options->Properties->General's [Company logo] Field!"), std::string::npos);
}

TEST_F(LcdPageTest, EveryPageShowsItsWholeTextsInBothLanguages)
{
    for (const int language : {0, 1}) {
        // Set before the pages are constructed and shown, so that their texts come out in this
        // language.
        SetLanguage(language);
        CComSetting com(0);
        CEthernet ethernet;
        CEthernet1 wifi;
        CStartUpBmp lcd;
        Run(
            [&](CPropertySheet& sheet) {
                for (int i = 0; i < sheet.GetPageCount(); ++i) {
                    // Each page is made active before its texts are measured, so the check works
                    // on a page that is really shown.
                    ASSERT_TRUE(sheet.SetActivePage(i));
                    EXPECT_EQ(ClippedTexts(sheet.GetPage(i)), std::vector<std::string>{}) << language << " " << i;
                    // Pictures are saved only when this variable names a directory; language 1 and
                    // page 2 give page12.png there.
                    if (const char* dir = std::getenv("QF_PAGE_SHOTS"))
                        sheet.GetWidget()->grab().save(QString::fromUtf8(dir) +
                                                       QString("/page%1%2.png").arg(language).arg(i));
                }
            },
            com, ethernet, wifi, lcd);
    }
}
