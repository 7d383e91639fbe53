/*
 * Checks the Chinese text maps and the menu translation that reads them, without a window: a menu
 * is a tree of plain items behind IMenuCaptions. The fixture fills the two global maps before a
 * test and empties them after it, so no test inherits another's entries. The menu tests hand a
 * fake menu to TranslateMenuCaptions and then compare its captions with the same maps, so they
 * check that the right text reached the right item, not its wording. The character class test
 * stands apart and uses neither map.
 */
#include "app/chinesetexts.h"
#include "app/textmaps.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A menu bar as nested items: a popup has children, a command an id.
struct Item {
    CString caption;
    // Stays 0 for a popup and for the blank Item{} in the Edit menu; Collect leaves both out.
    UINT id = 0;
    std::vector<Item> children;
};

class FakeMenu : public IMenuCaptions {
public:
    std::vector<Item> bar;

    int GetTopCount() const override { return static_cast<int>(bar.size()); }
    CString GetTopCaption(int top) const override { return bar.at(top).caption; }
    void SetTopCaption(int top, const CString& c) override { bar.at(top).caption = c; }
    // at() throws for a position outside the menu, so a translation that counts positions wrongly
    // fails the test instead of touching other memory.
    CString GetSubPopupCaption(int top, int pos) const override { return bar.at(top).children.at(pos).caption; }
    void SetSubPopupCaption(int top, int pos, const CString& c) override { bar.at(top).children.at(pos).caption = c; }
    // The search stays below the heading at top; an id under another heading gives FALSE.
    BOOL SetCommandCaption(int top, UINT id, const CString& c) override { return Set(bar.at(top).children, id, c); }

    // Searches depth first and stops at the first match, so of two items with one id only the
    // earlier would change. For 32806 in the Tools menu it meets the Transfer popup first, whose
    // id is 0, goes down into it, passes 32807 and renames the second child.
    static BOOL Set(std::vector<Item>& items, UINT id, const CString& c)
    {
        for (Item& i : items) {
            if (i.id == id && i.children.empty()) {
                i.caption = c;
                return TRUE;
            }
            if (Set(i.children, id, c))
                return TRUE;
        }
        return FALSE;
    }
    // Flattens the tree into id and caption; an id met twice would keep the caption met last.
    void Collect(const std::vector<Item>& items, std::map<UINT, CString>& out) const
    {
        for (const Item& i : items) {
            if (i.id)
                out[i.id] = i.caption;
            Collect(i.children, out);
        }
    }
    std::map<UINT, CString> Commands() const
    {
        std::map<UINT, CString> out;
        Collect(bar, out);
        return out;
    }
};

// The caption is made from the id, as "cmd57600", so a test can tell an item left alone from a
// translated one.
Item Cmd(UINT id) { return Item{CString::Formatted(u"cmd%u", id), id, {}}; }
Item Popup(const char16_t* caption, std::vector<Item> children) { return Item{caption, 0, std::move(children)}; }

// The system popup takes position 0 and moves File to 1 and Help to 7. The tests address popups by
// position, so an item added before one of them shifts their indexes.
FakeMenu DocumentMenu()
{
    FakeMenu m;
    m.bar = {
        Popup(u"system", {Cmd(61536)}),
        Popup(u"&File", {Popup(u"New", {Cmd(57600), Cmd(32824)}), Cmd(57601), Cmd(57602), Cmd(57603), Cmd(57604),
                         Cmd(32779), Cmd(32835), Cmd(3015), Cmd(57607), Cmd(57609), Cmd(57605), Cmd(57606), Cmd(57665)}),
        Popup(u"&Edit", {Cmd(57643), Cmd(57644), Item{}, Cmd(57635), Cmd(57634), Cmd(57637), Cmd(57632), Cmd(57642),
                         Popup(u"Align", {Cmd(32854), Cmd(32855), Cmd(32872), Cmd(32873)}), Cmd(32829), Cmd(32709)}),
        Popup(u"&View", {Cmd(59392), Cmd(59393), Cmd(32813), Cmd(32812), Cmd(59580), Cmd(32858), Cmd(32817)}),
        Popup(u"&Tools", {Popup(u"Transfer", {Cmd(32807), Cmd(32806)}), Cmd(32798), Cmd(32815), Cmd(32820), Cmd(32830),
                          Cmd(32853), Cmd(32856), Cmd(32802), Cmd(32857)}),
        Popup(u"&Options", {Cmd(32773), Cmd(32852), Cmd(32834), Cmd(32795), Cmd(32818), Cmd(32819)}),
        Popup(u"&Window", {Cmd(57650), Cmd(57651)}),
        Popup(u"&Help", {Cmd(57667), Cmd(57664)}),
    };
    return m;
}

// Has no system popup and no Edit or Window, so File is at 0, Tools at 2 and Help at 4.
FakeMenu StartMenu()
{
    FakeMenu m;
    m.bar = {
        Popup(u"&File", {Popup(u"New", {Cmd(57600), Cmd(32824)}), Cmd(57601), Cmd(57606), Cmd(57665)}),
        Popup(u"&View", {Cmd(59392), Cmd(59393)}),
        Popup(u"&Tools", {Popup(u"Transfer", {Cmd(32806)}), Cmd(32798), Cmd(32815), Cmd(32820), Cmd(32830), Cmd(32853),
                          Cmd(32856)}),
        Popup(u"&Options", {Cmd(32773), Cmd(32852), Cmd(32834)}),
        Popup(u"&Help", {Cmd(57667), Cmd(57664)}),
    };
    return m;
}

class TextMapsTest : public ::testing::Test {
protected:
    void SetUp() override { BuildChineseTextMaps(); }
    void TearDown() override
    {
        g_ChineseTextMap.RemoveAll();
        g_MenuCaptionMap.RemoveAll();
    }
};

TEST_F(TextMapsTest, MapsHoldEveryKeyOnce)
{
    // Both counts are exact: a new id or caption in the tables needs a new number here.
    EXPECT_EQ(g_ChineseTextMap.GetCount(), 252);
    EXPECT_EQ(g_MenuCaptionMap.GetCount(), 12);
    for (WORD id : {1, 2, 9, 12321, 183, 57600, 32824, 32852, 57664})
        EXPECT_NE(g_ChineseTextMap.Find(id), nullptr) << id;
    CString s;
    EXPECT_TRUE(g_MenuCaptionMap.Lookup(u"&File", s));
    EXPECT_EQ(s.Right(4), CString(u"(&F)")); // the English access letter stays
    EXPECT_TRUE(g_MenuCaptionMap.Lookup(u"Align", s));
    EXPECT_EQ(s.Find(u'&'), -1);
}

TEST_F(TextMapsTest, TextsFitTheirBufferAndEncodeInGbk)
{
    // Walks the table but measures the text found in the map, which is the one the menus get.
    for (const ChineseText& t : std::span(ChineseTexts())) {
        const CString* s = g_ChineseTextMap.Find(t.id);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->IsEmpty()) << t.id;
        // 63 characters and a closing zero fill 64 places. The limit counts UTF-16 units, not GBK
        // bytes.
        EXPECT_LE(s->GetLength(), 63) << t.id;
        BOOL lost = FALSE;
        // Only the flag matters here, not the converted bytes: it reports a character that code
        // page 936 cannot hold.
        UnicodeToMultiByte(936, *s, &lost);
        EXPECT_FALSE(lost) << t.id;
    }
    // Go To Block and Simulation carry no shortcut in Chinese.
    EXPECT_EQ(g_ChineseTextMap.Find(32709)->Find(u'\t'), -1);
    EXPECT_EQ(g_ChineseTextMap.Find(32802)->Find(u'\t'), -1);
}

TEST_F(TextMapsTest, DocumentMenuTranslatedAfterTheSystemMenu)
{
    FakeMenu m = DocumentMenu();
    // Starts at 1 because the system popup sits at 0; that popup must come out unchanged.
    TranslateMenuCaptions(m, TRUE, 1);

    EXPECT_EQ(m.bar[0].caption, CString(u"system"));
    CString s;
    // The bracketed access letter must be the last four characters: with two characters before
    // "(&F)" the length is 6 and Find gives 2. An untranslated "&File" fails, as Find gives -1 and
    // the length less 4 is 1.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(m.bar[i].caption.Find(u"(&"), m.bar[i].caption.GetLength() - 4) << i;
    g_MenuCaptionMap.Lookup(u"New", s);
    EXPECT_EQ(m.bar[1].children[0].caption, s);
    g_MenuCaptionMap.Lookup(u"Align", s);
    // Align is child 8 because the blank item at 2 counts as a position too.
    EXPECT_EQ(m.bar[2].children[8].caption, s);
    g_MenuCaptionMap.Lookup(u"Transfer", s);
    EXPECT_EQ(m.bar[4].children[0].caption, s);

    // These ids must keep the caption they were built with. Any other id in the menu needs a text
    // in the map, since the result of Find is dereferenced below.
    const std::set<UINT> english = {61536, 32872, 32873, 32858};
    for (const auto& [id, caption] : m.Commands()) {
        if (english.count(id))
            EXPECT_EQ(caption, CString::Formatted(u"cmd%u", id)) << id;
        else
            EXPECT_EQ(caption, *g_ChineseTextMap.Find(static_cast<WORD>(id))) << id;
    }
}

TEST_F(TextMapsTest, StartMenuTranslatedFromPositionZero)
{
    FakeMenu m = StartMenu();
    TranslateMenuCaptions(m, FALSE, 0);
    CString s;
    g_MenuCaptionMap.Lookup(u"&Tools", s);
    EXPECT_EQ(m.bar[2].caption, s);
    g_MenuCaptionMap.Lookup(u"&Help", s);
    EXPECT_EQ(m.bar[4].caption, s);
    // None of the ids that stay English is in this menu, so each command is compared with its map
    // text.
    for (const auto& [id, caption] : m.Commands())
        EXPECT_EQ(caption, *g_ChineseTextMap.Find(static_cast<WORD>(id))) << id;
}

// Many values stand in pairs on the two sides of a range's edge: 0x9FA5 is still class 1 and
// 0x9FA6 is 0, 0x009F is 0 and 0x00A0 is class 2.
TEST(CharSetClass, Ranges)
{
    const struct {
        char16_t c;
        int cls;
    } cases[] = {
        {0x4E00, 1}, {0x9FA5, 1}, {0x9FA6, 0}, {0x3105, 1}, {0x3229, 1}, {0x322A, 0}, {0x32A3, 1}, {0x32A4, 0},
        {0x0041, 0}, {0x009F, 0}, {0x00A0, 2}, {0x017F, 2}, {0x0180, 0}, {0x0400, 2}, {0x0E5F, 2}, {0x1EFF, 2},
        {0x1F00, 0},
    };
    // The cast to int makes a failing character print as its hex code.
    for (const auto& c : cases)
        EXPECT_EQ(GetCharSetClass(c.c), c.cls) << std::hex << int(c.c);
}

} // namespace
