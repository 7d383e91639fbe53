// Resources as data: menus, accelerator tables, toolbars and images are
// registered by id (from static initialisers in src/resources) and looked up
// by the window layer. No Qt here, so resource files build without it.
#pragma once

#include "platform/types.h"

#include <mutex>
#include <unordered_map>
#include <vector>

// ---- menus
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_END = 0x0080; // in a template: closes the innermost popup
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_HELP = 0x4000;

// One line of a menu template. A popup's items follow its MF_POPUP line and
// end with a line {MF_END}. Captions use '&' for the mnemonic and "\t" before
// the shortcut text.
struct MenuTemplateItem {
    UINT flags;
    UINT id;
    const char16_t* text;
};

// ---- accelerators
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// key: a virtual-key code with FVIRTKEY, else a character.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// ---- toolbars: button command ids, 0 for a separator; the images are the
// bitmap of the same id (a strip of width x height images, one per button).
struct ToolBarTemplate {
    int width;
    int height;
    std::vector<UINT> buttons;
};

// ---- images: encoded files (BMP, PNG, ICO, CUR, XPM) with a hot spot for cursors.
enum ImageResourceKind { kImageBitmap = 0, kImageIcon = 1, kImageCursor = 2 };
struct ImageResource {
    const BYTE* data;
    size_t size;
    int hotX;
    int hotY;
};

namespace afxres_detail {
template <class T>
struct Registry {
    std::mutex lock;
    std::unordered_map<UINT, T> items;
    void Put(UINT id, T v)
    {
        std::lock_guard<std::mutex> g(lock);
        items[id] = std::move(v);
    }
    const T* Get(UINT id)
    {
        std::lock_guard<std::mutex> g(lock);
        auto it = items.find(id);
        return it == items.end() ? nullptr : &it->second;
    }
};
inline Registry<std::vector<MenuTemplateItem>>& Menus()
{
    static Registry<std::vector<MenuTemplateItem>> r;
    return r;
}
inline Registry<std::vector<ACCEL>>& Accels()
{
    static Registry<std::vector<ACCEL>> r;
    return r;
}
inline Registry<ToolBarTemplate>& ToolBars()
{
    static Registry<ToolBarTemplate> r;
    return r;
}
inline Registry<ImageResource>& Images(int kind)
{
    static Registry<ImageResource> r[3];
    return r[kind < 0 || kind > 2 ? 0 : kind];
}
} // namespace afxres_detail

inline void AfxRegisterMenu(UINT id, const MenuTemplateItem* items, size_t count)
{
    afxres_detail::Menus().Put(id, std::vector<MenuTemplateItem>(items, items + count));
}
inline const std::vector<MenuTemplateItem>* AfxFindMenuTemplate(UINT id) { return afxres_detail::Menus().Get(id); }

inline void AfxRegisterAccelerators(UINT id, const ACCEL* items, size_t count)
{
    afxres_detail::Accels().Put(id, std::vector<ACCEL>(items, items + count));
}
inline const std::vector<ACCEL>* AfxFindAccelerators(UINT id) { return afxres_detail::Accels().Get(id); }

inline void AfxRegisterToolBar(UINT id, int width, int height, const UINT* buttons, size_t count)
{
    afxres_detail::ToolBars().Put(id, ToolBarTemplate{width, height, std::vector<UINT>(buttons, buttons + count)});
}
inline const ToolBarTemplate* AfxFindToolBar(UINT id) { return afxres_detail::ToolBars().Get(id); }

inline void AfxRegisterImage(int kind, UINT id, const BYTE* data, size_t size, int hotX = 0, int hotY = 0)
{
    afxres_detail::Images(kind).Put(id, ImageResource{data, size, hotX, hotY});
}
inline const ImageResource* AfxFindImage(int kind, UINT id) { return afxres_detail::Images(kind).Get(id); }

// Registers a table at static initialisation: static AfxResourceRegistrar r([] { AfxRegisterMenu(...); });
struct AfxResourceRegistrar {
    template <class F>
    explicit AfxResourceRegistrar(F f)
    {
        f();
    }
};
