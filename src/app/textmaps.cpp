/*
 * Loads the Chinese texts into two global maps, re-captions a menu bar from them, and sorts
 * characters into three classes by code range. Commands are looked up by id, popups by the caption
 * they show at that moment, so the maps must be filled before a menu is translated. A text without
 * an entry leaves its caption as it is.
 */
#include "app/textmaps.h"

#include "app/chinesetexts.h"

#include <algorithm>

void BuildChineseTextMaps()
{
    g_MenuCaptionMap.RemoveAll();
    for (const ChineseMenuCaption& c : ChineseMenuCaptions())
        g_MenuCaptionMap.SetAt(CString(c.english), CString(c.chinese));

    g_ChineseTextMap.RemoveAll();
    for (const ChineseText& t : ChineseTexts()) {
        CString text(t.text);
        // Each text was kept in a buffer of 64 units with its terminator.
        if (text.GetLength() > 63)
            text = text.Left(63);
        g_ChineseTextMap.SetAt(t.id, text);
    }
}

namespace {

// Popup indexes of the two menus.
struct Layout {
    // Offsets from the position of File; -1 marks a popup the menu lacks, and count is how many
    // popups get translated.
    int file, edit, view, tools, options, window, help, count;
};
constexpr Layout kStartMenu{0, -1, 1, 2, 3, -1, 4, 5};
constexpr Layout kDocMenu{0, 1, 2, 3, 4, 5, 6, 7};

void SetCommand(IMenuCaptions& menu, int top, UINT id)
{
    CString text;
    if (g_ChineseTextMap.Lookup(static_cast<WORD>(id), text))
        menu.SetCommandCaption(top, id, text);
}

// A negative pos means the top-level popup itself, otherwise the popup at pos inside it.
void SetByCaption(IMenuCaptions& menu, int top, int pos)
{
    CString text;
    if (pos < 0) {
        if (g_MenuCaptionMap.Lookup(menu.GetTopCaption(top), text))
            menu.SetTopCaption(top, text);
    } else if (g_MenuCaptionMap.Lookup(menu.GetSubPopupCaption(top, pos), text)) {
        menu.SetSubPopupCaption(top, pos, text);
    }
}

} // namespace

void TranslateMenuCaptions(IMenuCaptions& menu, BOOL documentMenu, int p)
{
    const Layout& l = documentMenu ? kDocMenu : kStartMenu;
    // A bar of 8 popups with p = 1 gives min(7, 7) = 7; on a shorter bar the popups past its end
    // are skipped.
    const int count = std::min(l.count, menu.GetTopCount() - p);
    for (int i = 0; i < count; ++i)
        SetByCaption(menu, p + i, -1);
    // Takes layout values unchecked: -1, such as Edit in the start menu, does nothing.
    auto commands = [&](int popup, std::initializer_list<UINT> ids) {
        if (popup >= 0 && popup < count)
            for (UINT id : ids)
                SetCommand(menu, p + popup, id);
    };
    auto subPopup = [&](int popup, int pos) {
        if (popup >= 0 && popup < count)
            SetByCaption(menu, p + popup, pos);
    };

    // File, with its "New" popup first.
    subPopup(l.file, 0);
    commands(l.file, {57600, 32824, 57601, 57606, 57665});
    if (documentMenu) {
        commands(l.file, {57602, 57603, 57604, 57607, 57609, 57605, 32835, 32779, 3015});
        // Edit, with its "Align" popup.
        commands(l.edit, {57643, 57644, 57635, 57634, 57637, 57632, 57642});
        // Popups are reached by position, so an item inserted above "Align" changes this 8.
        subPopup(l.edit, 8);
        commands(l.edit, {32854, 32855, 32829, 32709});
    }
    commands(l.view, {59392, 59393});
    if (documentMenu)
        commands(l.view, {32813, 32812, 59580, 32817});
    // Tools, with its "Transfer" popup.
    subPopup(l.tools, 0);
    if (documentMenu)
        commands(l.tools, {32807});
    commands(l.tools, {32806, 32798, 32815, 32820, 32830, 32853, 32856});
    if (documentMenu)
        commands(l.tools, {32802, 32857});
    commands(l.options, {32773, 32852, 32834});
    if (documentMenu) {
        commands(l.options, {32795, 32818, 32819});
        commands(l.window, {57650, 57651});
    }
    commands(l.help, {57667, 57664});
}

int GetCharSetClass(char16_t c)
{
    // Both ends of a range belong to it: 0x9FA5 gives 1, while 0x9FA6 matches no range and gives
    // 0.
    if ((c >= 0x3105 && c <= 0x3129) || (c >= 0x3220 && c <= 0x3229) || c == 0x32A3 || (c >= 0x4E00 && c <= 0x9FA5))
        return 1;
    static const char16_t kSecondSet[][2] = {
        {0x00A0, 0x017F}, {0x01A0, 0x01CF}, {0x01F0, 0x01FF}, {0x0210, 0x021F}, {0x0370, 0x03CF},
        {0x0400, 0x045F}, {0x0490, 0x04FF}, {0x0590, 0x05FF}, {0x0E00, 0x0E5F}, {0x1EA0, 0x1EFF},
    };
    for (const auto& r : kSecondSet)
        if (c >= r[0] && c <= r[1])
            return 2;
    return 0;
}
