// Common dialogs answered by a test script: file filters and names, default
// extensions, several files, colours and fonts; the application's file prompt.
#include "platform/ui/app.h"
#include "platform/ui/commondlg.h"

#include "ui_test_util.h"

#include <gtest/gtest.h>

TEST(CommonDialogs, FileDialogReadsFiltersAndCompletesTheName)
{
    // Labels and patterns alternate between bars, and a double bar ends the list. One entry may
    // hold several patterns, parted by semicolons.
    const char16_t* filter = u"Function Block Files (*.qfb)|*.qfb|Ladder Files (*.qld)|*.qld;*.QLD|All Files (*.*)|*.*||";
    struct Case {
        const char16_t* defExt;
        DWORD filterIndex;
        const char16_t* chosen;
        const char16_t* path;
    };
    // The filter index counts from 1. An extension is added only when the chosen name has none,
    // and ".v2" already counts as one.
    const Case cases[] = {
        {u"qfb", 1, u"/home/u/Projects/pump", u"/home/u/Projects/pump.qfb"},
        {u"qfb", 2, u"/home/u/Projects/pump", u"/home/u/Projects/pump.qld"}, // the chosen filter's own extension
        {u"qfb", 3, u"/home/u/Projects/pump", u"/home/u/Projects/pump.qfb"}, // "*.*": the default extension
        {u"qfb", 1, u"/home/u/Projects/pump.v2", u"/home/u/Projects/pump.v2"},
        {nullptr, 1, u"/home/u/Projects/pump", u"/home/u/Projects/pump"}, // no default: nothing added
    };
    for (const Case& c : cases) {
        CFileDialog dlg(FALSE, c.defExt, u"Diagram1", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        // The hook plays the user: DoModal calls it with the dialog, and what it returns becomes
        // DoModal's result. It is removed at the end of each pass, before the next one is
        // installed.
        CScopedCommonDialogHook hook([&](CCommonDialog* d) {
            auto* f = dynamic_cast<CFileDialog*>(d);
            EXPECT_FALSE(f->IsOpenDialog());
            EXPECT_EQ(f->GetInitialFileName(), CString(u"Diagram1"));
            const auto& filters = f->GetFilters();
            EXPECT_EQ(filters.size(), 3u);
            // This list counts from 0, so filters[1] is the entry that filter index 2 selects.
            EXPECT_EQ(filters[1].first, CString(u"Ladder Files (*.qld)"));
            EXPECT_EQ(filters[1].second, CString(u"*.qld;*.QLD"));
            // Hands over the name as typed; the extension shows up only in GetPathName after
            // DoModal.
            f->SetResult({c.chosen}, c.filterIndex);
            return IDOK;
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), CString(c.path)) << CString(c.chosen).ToUtf8();
    }
    CFileDialog saved(FALSE, u"qfb", nullptr, 0, filter);
    CScopedCommonDialogHook hook([](CCommonDialog* d) {
        dynamic_cast<CFileDialog*>(d)->SetResult({u"/p/a.qfb"});
        return IDOK;
    });
    ASSERT_EQ(saved.DoModal(), IDOK);
    // The parts come without their separators: no dot before the extension and no slash after the
    // folder.
    EXPECT_EQ(saved.GetFileName(), CString(u"a.qfb"));
    EXPECT_EQ(saved.GetFileTitle(), CString(u"a"));
    EXPECT_EQ(saved.GetFileExt(), CString(u"qfb"));
    EXPECT_EQ(saved.GetFolderPath(), CString(u"/p"));
}

TEST(CommonDialogs, ApplicationPromptOffersTheTemplatesFilesAndEveryFile)
{
    CWinApp app(u"PromptTest");
    auto* tmpl = new CDocTemplate(0, nullptr, nullptr, nullptr);
    // The fields are parted by newlines. The fourth is the filter's label and the fifth its
    // extension, from which the prompt makes the pattern "*.qfb".
    tmpl->SetDocStrings(u"\nDiagram\nDiagram\nFunction Block Files (*.qfb)\n.qfb\n\n");
    app.AddDocTemplate(tmpl);
    // What the dialog was asked (it lives only inside the prompt).
    struct Seen {
        BOOL open = FALSE;
        CString title, initial;
        DWORD flags = 0;
        std::vector<std::pair<CString, CString>> filters;
    } seen;
    INT_PTR answer = IDOK;
    // Captures by reference, so changing answer further down alters the reply to the second prompt
    // without a new hook.
    CScopedCommonDialogHook hook([&](CCommonDialog* d) {
        auto* f = dynamic_cast<CFileDialog*>(d);
        // Title, names and filters are copied into the test's own strings, to be compared once the
        // prompt has returned.
        seen = Seen{f->IsOpenDialog(), f->m_ofn.lpstrTitle, f->GetInitialFileName(), f->m_ofn.Flags, f->GetFilters()};
        if (answer == IDOK)
            f->SetResult({u"/home/u/Projects/pump"});
        return answer;
    });

    CString name = u"Diagram1.qfb";
    // The name goes in as the suggestion and comes out as the choice. With no template given, the
    // filters come from those added to the application, followed by the entry for all files.
    ASSERT_TRUE(app.DoPromptFileName(name, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, nullptr));
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.title, CString(u"Save As"));
    EXPECT_EQ(seen.initial, CString(u"Diagram1.qfb"));
    // The caller did not pass this flag, so the prompt must have added it for a save.
    EXPECT_TRUE(seen.flags & OFN_OVERWRITEPROMPT) << "a save asks before replacing a file";
    const std::vector<std::pair<CString, CString>> filters = {{u"Function Block Files (*.qfb)", u"*.qfb"},
                                                              {u"All Files", u"*"}};
    EXPECT_EQ(seen.filters, filters);
    EXPECT_EQ(name, CString(u"/home/u/Projects/pump.qfb")) << "the template's extension completes the name";

    answer = IDCANCEL;
    name = u"kept";
    // After a cancel the prompt returns FALSE and must leave the caller's string as it was.
    EXPECT_FALSE(app.DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST, TRUE, tmpl));
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(name, CString(u"kept"));
}

TEST(CommonDialogs, SeveralFilesCancelColourAndFont)
{
    CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, u"Programs|*.qfb;*.qld||");
    {
        // The block limits the hook to this one run, so that the next block can install a
        // different one.
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            EXPECT_TRUE(dynamic_cast<CFileDialog*>(d)->IsOpenDialog());
            dynamic_cast<CFileDialog*>(d)->SetResult({u"/p/a.qfb", u"/p/b.txt", u"/p/c.qld"});
            return IDOK;
        });
        ASSERT_EQ(open.DoModal(), IDOK);
    }
    std::vector<CString> names;
    // GetNextPathName moves pos on and sets it to null after the last name, which ends the loop.
    // Names come back in the order given, including b.txt, which matches neither pattern.
    for (POSITION pos = open.GetStartPosition(); pos;)
        names.push_back(open.GetNextPathName(pos));
    EXPECT_EQ(names, (std::vector<CString>{u"/p/a.qfb", u"/p/b.txt", u"/p/c.qld"}));
    {
        // A cancelled dialog leaves no name behind.
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            // Sets a name and still cancels. The same dialog object also holds three names from
            // the run before, and none of the four may survive.
            dynamic_cast<CFileDialog*>(d)->SetResult({u"/p/x.qfb"});
            return IDCANCEL;
        });
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        EXPECT_EQ(open.GetStartPosition(), nullptr);
        EXPECT_TRUE(open.GetPathName().IsEmpty());
    }

    CColorDialog color(RGB(1, 2, 3));
    {
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            auto* c = dynamic_cast<CColorDialog*>(d);
            // The constructor was given a colour, and this flag tells the dialog to start from it.
            EXPECT_TRUE(c->m_cc.Flags & CC_RGBINIT);
            EXPECT_EQ(c->GetColor(), RGB(1, 2, 3));
            c->SetCurrentColor(RGB(255, 0, 0));
            return IDOK;
        });
        ASSERT_EQ(color.DoModal(), IDOK);
    }
    EXPECT_EQ(color.GetColor(), RGB(255, 0, 0));

    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    lf.SetFaceName(u"Liberation Sans");
    CFontDialog font(&lf, CF_SCREENFONTS | CF_EFFECTS);
    // Set after construction but before DoModal, so the hook must already see blue as the current
    // colour.
    font.m_cf.rgbColors = RGB(0, 0, 255);
    {
        CScopedCommonDialogHook hook([](CCommonDialog* d) {
            auto* f = dynamic_cast<CFontDialog*>(d);
            EXPECT_EQ(f->m_lf.lfHeight, -16);
            // Not among the flags passed in; it comes from handing the constructor a LOGFONT.
            EXPECT_TRUE(f->m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
            EXPECT_EQ(f->GetColor(), RGB(0, 0, 255));
            // Starts from the dialog's current font and changes three fields, which is why the
            // face name is still there at the end.
            LOGFONT chosen = f->m_lf;
            chosen.lfHeight = -27; // 20 points at 96 dots per inch
            chosen.lfWeight = 700;
            chosen.lfUnderline = 1;
            f->SetResult(chosen, RGB(255, 0, 0));
            return IDOK;
        });
        ASSERT_EQ(font.DoModal(), IDOK);
    }
    EXPECT_EQ(font.GetSize(), 203); // tenths of a point: 27 pixels are 20.25 points, rounded as MulDiv does
    EXPECT_EQ(font.GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsUnderline());
    LOGFONT out{};
    font.GetCurrentFont(&out);
    EXPECT_EQ(out.lfHeight, -27);
    EXPECT_EQ(out.FaceName(), CString(u"Liberation Sans"));
}

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// In a Chinese run the file list's type column speaks Chinese, and its size,
// type and date columns are as wide as what they show.
TEST(CommonDialogs, ChineseFileListShowsItsColumnsWholeAndItsTypesInChinese)
{
    // The folder serves as both the directory to list and the home of the temporary settings. It
    // is deleted when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One folder and one file make exactly the two rows that the wait below looks for.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile file(folder.filePath(QStringLiteral("pump.qfb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123456, 'x'));
    file.close();
    // The dialog keeps its layout in Qt's own settings: a fresh one here, none left behind.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    ASSERT_TRUE(AfxLoadQtTranslations("zh_CN"));
    const CString initial = CString::FromUtf8(folder.path().toStdString());

    CFileDialog dlg(TRUE, u"qfb", nullptr, OFN_FILEMUSTEXIST, u"Function Block Files (*.qfb)|*.qfb||");
    // Only a pointer is stored, so the string it points into has to outlive the dialog's run.
    dlg.m_ofn.lpstrInitialDir = initial.GetString();
    std::map<QString, QString> types;
    std::vector<int> short_; // columns narrower than what they show
    CScopedCommonDialogHook hook([&](CCommonDialog*) {
        QFileDialog* shown = nullptr;
        // The CFileDialog handed to the hook is not the Qt window itself, so that is looked up
        // among the application's top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QFileDialog*>(w))
                shown = f;
        // Without a window the map stays empty, and the type comparisons at the end fail rather
        // than pass unnoticed.
        if (!shown)
            return static_cast<INT_PTR>(IDCANCEL);
        shown->show();
        // Found by the object name that Qt gives the dialog's detail view.
        auto* list = shown->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = list->model();
        const auto text = [&](int row, int column) {
            return model->index(row, column, list->rootIndex()).data().toString();
        };
        // Listed once both entries are there with their sizes and types, and the columns laid out.
        const auto fits = [&](int column) {
            // QTreeView makes this function protected while its base class has it public. The call
            // is virtual, so the tree's own version still runs.
            const int needed = static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column);
            // A column has to hold the wider of its cells and its heading.
            return list->columnWidth(column) >= std::max(needed, list->header()->sectionSizeHint(column));
        };
        const auto listed = [&] {
            const int rows = model->rowCount(list->rootIndex());
            // The file system model fills in the background, so a row can exist before its size is
            // known. Finding pump.qfb with a size is not enough: the folder must be listed and the
            // three columns wide enough as well.
            for (int row = 0; row < rows; ++row)
                if (text(row, 0) == QStringLiteral("pump.qfb") && !text(row, 1).isEmpty())
                    return rows == 2 && fits(1) && fits(2) && fits(3);
            return false;
        };
        // A timeout is reported but does not leave the hook, so the loops below still collect the
        // types and the columns that were too narrow.
        EXPECT_TRUE(WaitForState(listed));
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
            types[text(row, 0)] = text(row, 2);
        for (int column = 1; column <= 3; ++column)
            if (!fits(column))
                short_.push_back(column);
        shown->hide();
        // The cast gives both return statements the same type, as a lambda with a deduced return
        // type requires.
        return static_cast<INT_PTR>(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The translations and the settings path belong to the whole process, so they are put back
    // here for the tests that follow. This comes before the folder vanishes, or later settings
    // would point into a deleted directory.
    AfxLoadQtTranslations(nullptr);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // The expected texts are "qfb file" and "folder" in Chinese. A name that was never listed
    // yields an empty string here and fails the comparison.
    EXPECT_EQ(types[QStringLiteral("pump.qfb")], QStringLiteral("qfb 文件"));
    EXPECT_EQ(types[QStringLiteral("sub")], QStringLiteral("文件夹"));
    EXPECT_EQ(short_, std::vector<int>{});
}
