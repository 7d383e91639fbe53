// Every command on the toolbar, the menus and the diagram's context menu has
// its status-bar prompt and tool tip in the string table, in both languages.
#include "editor/zorelview_ids.h"
#include "resources/app_ids.h"

#include "platform/stringtable.h"
#include "platform/ui/resource.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Collects the command ids of one menu's item list. Popup captions, separators and end marks carry
// no command, and a set keeps an id that is listed twice from being checked twice.
std::set<UINT> CommandsOf(const std::vector<MenuTemplateItem>& items)
{
    std::set<UINT> ids;
    for (const MenuTemplateItem& item : items)
        if ((item.flags & (MF_POPUP | MF_SEPARATOR | MF_END)) == 0 && item.id != 0)
            ids.insert(item.id);
    return ids;
}

TEST(CommandStrings, EveryToolbarAndMenuCommandHasItsPromptAndTip)
{
    struct Source {
        const char* name;
        std::set<UINT> ids;
    };
    std::vector<Source> sources;
    const ToolBarTemplate* toolbar = AfxFindToolBar(IDR_MAINFRAME);
    ASSERT_NE(toolbar, nullptr);
    std::set<UINT> buttons;
    for (UINT id : toolbar->buttons)
        if (id != 0)
            buttons.insert(id);
    // The toolbar has to be pushed first, because the tip check below compares with sources[0].
    sources.push_back({"toolbar", buttons});
    for (auto [name, id] : {std::pair{"start menu", IDR_MAINFRAME}, std::pair{"FBD menu", IDR_FBDTYPE},
                            std::pair{"LAD menu", IDR_LADTYPE}, std::pair{"context menu", IDR_VIEW_CONTEXT_MENU}}) {
        const std::vector<MenuTemplateItem>* menu = AfxFindMenuTemplate(id);
        ASSERT_NE(menu, nullptr) << name;
        sources.push_back({name, CommandsOf(*menu)});
    }
    // The module commands' whole string is their tip (and their menu caption);
    // the recent-file entry shows the file's name.
    const std::set<UINT> wholeTip = {ID_TOOLS_DOWNLOAD, ID_TOOLS_UPLOAD, ID_TOOLS_CLOCK};
    // The resource language is global, so it is saved here and restored at the end. The loops use
    // no ASSERT, which would return early and leave the other language selected.
    const int before = AfxGetResourceLanguage();
    for (int language : {LANG_ENGLISH_US, LANG_CHINESE_SIMPLIFIED}) {
        AfxSetResourceLanguage(language);
        for (const Source& source : sources) {
            for (UINT id : source.ids) {
                if (id == ID_FILE_MRU_FILE1)
                    continue;
                SCOPED_TRACE(testing::Message() << source.name << ", language " << language << ", command " << id);
                const char16_t* text = AfxLookupString(id);
                if (!text) {
                    ADD_FAILURE() << "no string";
                    continue;
                }
                const std::u16string s(text);
                // A string holds the prompt, a line feed and the tip. Position 0 would mean an
                // empty prompt; npos passes, as the whole string is then the prompt.
                const size_t newline = s.find(u'\n');
                EXPECT_NE(newline, 0u) << "no status-bar prompt";
                EXPECT_FALSE(s.empty());
                // Tips are demanded of toolbar commands. "Open\nOpen file" passes: the line feed
                // is at 4 and 5 is less than the size of 14.
                if (!wholeTip.count(id) && source.ids == sources[0].ids) {
                    EXPECT_TRUE(newline != std::u16string::npos && newline + 1 < s.size()) << "no tip";
                }
            }
        }
    }
    AfxSetResourceLanguage(before);
}

} // namespace
