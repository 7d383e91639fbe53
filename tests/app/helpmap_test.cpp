/*
 * Checks the map from help topic numbers to page paths, and the functions that turn a topic into a
 * file to open, for languages 0 (en_US) and 1 (zh_CN). Build fills the shared g_HelpTopicMap for
 * one language, and the lookups after it see that language until the next Build. The checks go
 * from sampled numbers, through the choice of folder in a temporary tree, to the help pages in the
 * source tree, where map, files and contents page must agree.
 */
#include "app/helpmap.h"

#include "platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The language is needed only while the map is built; it goes back to 0 so that later tests start
// from the default, while the map keeps the language just built.
void Build(int language)
{
    g_nLanguage = language;
    BuildHelpTopicMap();
    g_nLanguage = 0;
}

} // namespace

TEST(HelpMap, BothSetsHoldTheSamePagesUnderTheirOwnNumbers)
{
    // The same page may have another number in each set: the Inputs page is 44 in language 0 and
    // 45 in language 1, the yearly timer 121 and 117.
    const struct {
        int language;
        WORD topic;
        const char16_t* page; // nullptr: not in the set
    } rows[] = {
        {0, 4, u"Aux_\\ACMX_MI_AV.htm"},
        {0, 44, u"IO\\Inputs.htm"},
        {0, 39, u"DataLog\\Data Log.htm"},
        {0, 92, u"Misc\\Up_Down Counter.htm"},
        {0, 93, nullptr},
        {0, 94, u"Misc\\Wifi Analog Read.htm"},
        {0, 107, nullptr},
        {0, 121, u"TMR\\Yearly timer.htm"},
        {0, 122, nullptr},
        {0, 3, nullptr},
        {1, 2, u"Aux_\\ACMX_MI_AV.html"},
        {1, 3, u"Aux_\\AND_MASK.html"},
        {1, 4, nullptr},
        {1, 5, u"Aux_\\ARRMX_MI_AV.html"},
        {1, 40, u"DataLog\\Data Log.htm"},
        {1, 45, u"IO\\Inputs.html"},
        {1, 117, u"TMR\\Yearly timer.html"},
        {1, 118, nullptr},
    };
    for (int language : {0, 1}) {
        Build(language);
        // Still 113 after the second build, so building replaces the earlier entries; topic 4,
        // present in language 0, must be gone in language 1.
        EXPECT_EQ(g_HelpTopicMap.GetCount(), 113);
        for (const auto& r : rows) {
            if (r.language != language)
                continue;
            const CString* page = g_HelpTopicMap.Find(r.topic);
            // A topic without a page and a row with nullptr both become "(none)", so one
            // comparison covers both cases.
            EXPECT_EQ(page ? *page : CString(u"(none)"), CString(r.page ? r.page : u"(none)")) << r.topic;
        }
    }
}

TEST(HelpMap, PagesLieInTheLanguageFolderBesideTheProgramOrInstalled)
{
    // mkdtemp writes the name it chose over the X characters, so this must be a writable array;
    // afterwards it holds the folder's path.
    char pattern[] = "/tmp/helpmap-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const CString root(CString::FromUtf8(pattern));
    const CString bin = PathJoin(root, u"bin");
    CreateDirectories(bin);

    // Nothing there: the folder beside the program is named (for the message).
    EXPECT_EQ(GetHelpFolder(bin, 0), PathJoin(bin, u"help/en_US"));
    // Installed only.
    CreateDirectories(PathJoin(root, u"share/quolteditor/help/zh_CN"));
    EXPECT_EQ(GetHelpFolder(bin, 1), PathJoin(bin, u"../share/quolteditor/help/zh_CN"));
    // The search is made for each language by itself: the installed Chinese folder does not draw
    // English away from its place beside the program.
    EXPECT_EQ(GetHelpFolder(bin, 0), PathJoin(bin, u"help/en_US"));
    // Beside the program wins.
    CreateDirectories(PathJoin(bin, u"help/zh_CN"));
    EXPECT_EQ(GetHelpFolder(bin, 1), PathJoin(bin, u"help/zh_CN"));

    Build(0);
    EXPECT_EQ(GetHelpPagePath(u"/h/en_US", 44), CString(u"/h/en_US/IO/Inputs.htm"));
    // Topic 93 has no page in language 0, so the path falls back to the contents page.
    EXPECT_EQ(GetHelpPagePath(u"/h/en_US", 93), CString(u"/h/en_US/index.html"));
    std::filesystem::remove_all(pattern);
}

TEST(HelpMap, EveryTopicHasItsPageInBothLanguages)
{
    const CString help = CString::FromUtf8(QF_TEST_DATA) + u"/../../src/resources/help";
    for (int language : {0, 1}) {
        Build(language);
        const CString folder = PathJoin(help, language ? u"zh_CN" : u"en_US");
        const auto read = [](const CString& path) {
            const std::vector<BYTE> bytes = ReadFileBytes(path);
            return std::string(bytes.begin(), bytes.end());
        };
        const std::string contents = read(PathJoin(folder, u"index.html"));
        EXPECT_NE(contents.find("<meta charset=\"utf-8\">"), std::string::npos) << language;
        size_t pages = 0;
        // A topic numbered 200 or above would not be visited, and the count of 113 below would
        // then fall short of the map's.
        for (WORD topic = 0; topic < 200; ++topic) {
            const CString* relative = g_HelpTopicMap.Find(topic);
            if (!relative)
                continue;
            ++pages;
            const CString path = GetHelpPagePath(folder, topic);
            ASSERT_TRUE(PathFileExists(path)) << path.ToUtf8();
            const std::string text = read(path);
            EXPECT_NE(text.find("<title>"), std::string::npos) << path.ToUtf8();
            EXPECT_NE(text.find("index.html"), std::string::npos) << path.ToUtf8();
            // The contents page links it (blanks escaped).
            CString link = *relative;
            // The map keeps backslashes and blanks, the link has neither: "DataLog\Data Log.htm"
            // is sought as "DataLog/Data%20Log.htm".
            link.Replace(u"\\", u"/");
            link.Replace(u" ", u"%20");
            EXPECT_NE(contents.find("href=\"" + link.ToUtf8() + "\""), std::string::npos) << link.ToUtf8();
        }
        EXPECT_EQ(pages, 113u);
        // No page that the map does not open.
        size_t files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder.ToUtf8()))
            files += e.is_regular_file();
        // The one file more is index.html, which no topic is counted for: 113 pages make 114
        // files.
        EXPECT_EQ(files, pages + 1) << language;
    }
}
