// Dialog templates: the layout of a dialog or property page as data, in dialog
// units, with the controls by class, id, text, rectangle and style. Resources
// register their templates by id; the window layer builds dialogs from them.
// No Qt here and nothing to link: the registry lives in this header.
#pragma once

#include "platform/ui/controls_defs.h"

#include <map>
#include <mutex>

// The window class of a control.
enum class DlgClass : BYTE {
    Button,     // push, default push, check, radio and group box buttons (BS_*)
    Edit,       // ES_*
    Static,     // SS_*
    ListBox,    // LBS_*
    ComboBox,   // CBS_*
    UpDown,     // spin button, UDS_*
    Trackbar,   // slider, TBS_*
    Progress,   // PBS_*
    DateTime,   // date and time picker, DTS_*
    IPAddress,  // four-field address control
    TreeView,   // TVS_*
    ListView,   // LVS_*
    Tab,        // TCS_*
    Custom,     // an empty child window the code fills or replaces (placeholders)
};

struct DlgItemTemplate {
    DlgClass cls;
    UINT id;
    const char16_t* text; // caption; nullptr for none
    short x, y, cx, cy;   // dialog units, relative to the dialog's client area
    DWORD style;          // complete style, WS_CHILD included
    DWORD exStyle = 0;
    const char16_t* initData = nullptr; // list and combo box entries, separated by '\n'

    // Variants for writing templates the way resource scripts read.
    constexpr DlgItemTemplate Hidden() const { DlgItemTemplate t(*this); t.style &= ~WS_VISIBLE; return t; }
    constexpr DlgItemTemplate Disabled() const { DlgItemTemplate t(*this); t.style |= WS_DISABLED; return t; }
    constexpr DlgItemTemplate Group() const { DlgItemTemplate t(*this); t.style |= WS_GROUP; return t; }
    constexpr DlgItemTemplate TabStop() const { DlgItemTemplate t(*this); t.style |= WS_TABSTOP; return t; }
    constexpr DlgItemTemplate NoTabStop() const { DlgItemTemplate t(*this); t.style &= ~WS_TABSTOP; return t; }
    constexpr DlgItemTemplate Style(DWORD add) const { DlgItemTemplate t(*this); t.style |= add; return t; }
    constexpr DlgItemTemplate WithoutStyle(DWORD remove) const { DlgItemTemplate t(*this); t.style &= ~remove; return t; }
    constexpr DlgItemTemplate ExStyle(DWORD ex) const { DlgItemTemplate t(*this); t.exStyle |= ex; return t; }
    constexpr DlgItemTemplate Items(const char16_t* entries) const { DlgItemTemplate t(*this); t.initData = entries; return t; }
};

struct DlgTemplate {
    UINT id;
    DWORD style;          // WS_POPUP | WS_CAPTION ... for dialogs, WS_CHILD for property pages
    short x, y, cx, cy;   // dialog units
    const char16_t* caption;
    const DlgItemTemplate* items;
    size_t count;
    const char16_t* fontFace = u"MS Shell Dlg"; // mapped to a sans-serif face of the system
    WORD pointSize = 8;
};

// Builders with the default styles of the resource script statements.
namespace dlg {
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

constexpr DlgItemTemplate Control(const char16_t* text, UINT id, DlgClass cls, DWORD style, int x, int y, int cx, int cy,
                                  DWORD exStyle = 0)
{
    return {cls, id, text, short(x), short(y), short(cx), short(cy), kChild | style, exStyle};
}
constexpr DlgItemTemplate PushButton(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Button, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate DefPushButton(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate CheckBox(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Button, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
// Radio buttons: the first of a group carries WS_GROUP (use .Group()); the group runs to the next WS_GROUP.
constexpr DlgItemTemplate RadioButton(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Button, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
constexpr DlgItemTemplate GroupBox(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Button, BS_GROUPBOX | style, x, y, cx, cy);
}
constexpr DlgItemTemplate LText(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Static, SS_LEFT | WS_GROUP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate CText(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Static, SS_CENTER | WS_GROUP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate RText(const char16_t* text, UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(text, id, DlgClass::Static, SS_RIGHT | WS_GROUP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate EditText(UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(nullptr, id, DlgClass::Edit, ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
// cy is the height with the list open, as in resource scripts.
constexpr DlgItemTemplate ComboBox(UINT id, int x, int y, int cx, int cy, DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL)
{
    return Control(nullptr, id, DlgClass::ComboBox, WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate ListBox(UINT id, int x, int y, int cx, int cy, DWORD style = LBS_NOTIFY | WS_VSCROLL)
{
    return Control(nullptr, id, DlgClass::ListBox, WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
// A spin button; with UDS_AUTOBUDDY its buddy is the control before it in the template.
constexpr DlgItemTemplate Spin(UINT id, int x, int y, int cx, int cy,
                               DWORD style = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS)
{
    return Control(nullptr, id, DlgClass::UpDown, style, x, y, cx, cy);
}
constexpr DlgItemTemplate Slider(UINT id, int x, int y, int cx, int cy, DWORD style = TBS_HORZ | TBS_BOTH | TBS_NOTICKS)
{
    return Control(nullptr, id, DlgClass::Trackbar, WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate Progress(UINT id, int x, int y, int cx, int cy, DWORD style = WS_BORDER)
{
    return Control(nullptr, id, DlgClass::Progress, style, x, y, cx, cy);
}
constexpr DlgItemTemplate DateTime(UINT id, int x, int y, int cx, int cy, DWORD style = DTS_SHORTDATEFORMAT)
{
    return Control(nullptr, id, DlgClass::DateTime, WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate IPAddress(UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(nullptr, id, DlgClass::IPAddress, WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate Tree(UINT id, int x, int y, int cx, int cy,
                               DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS)
{
    return Control(nullptr, id, DlgClass::TreeView, WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate ListView(UINT id, int x, int y, int cx, int cy, DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS)
{
    return Control(nullptr, id, DlgClass::ListView, WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate Tab(UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(nullptr, id, DlgClass::Tab, WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DlgItemTemplate Placeholder(UINT id, int x, int y, int cx, int cy, DWORD style = 0)
{
    return Control(nullptr, id, DlgClass::Custom, style, x, y, cx, cy);
}

// Default styles of a dialog and of a property page.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kPageStyle = DS_SHELLFONT | WS_CHILD | WS_CAPTION | WS_DISABLED;
} // namespace dlg

// Template registry; a later registration of an id replaces the earlier one.
// The template's item array must outlive its use (static data in the resources).
class CDialogTemplateRegistry {
public:
    static void Register(const DlgTemplate& t)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Map()[t.id] = t;
    }
    static void Unregister(UINT id)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Map().erase(id);
    }
    // nullptr when no template has this id.
    static const DlgTemplate* Find(UINT id)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        auto it = Map().find(id);
        return it == Map().end() ? nullptr : &it->second;
    }

private:
    static std::map<UINT, DlgTemplate>& Map()
    {
        static std::map<UINT, DlgTemplate> m;
        return m;
    }
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
};

// Registers a template at static initialisation:
//   static const DlgItemTemplate kItems126[] = {...};
//   QF_DIALOG_TEMPLATE(kDlg126, {126, dlg::kDialogStyle, 0, 0, 300, 180, u"Caption", kItems126, std::size(kItems126)});
#define QF_DIALOG_TEMPLATE(name, ...)                                                                \
    static const DlgTemplate name = __VA_ARGS__;                                                     \
    [[maybe_unused]] static const bool name##_registered = (CDialogTemplateRegistry::Register(name), true)
