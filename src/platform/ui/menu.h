// Menus: a tree of items (flags, command id, caption, popups) that frames show
// as their menu bar and TrackPopupMenu shows as a context menu. Items are
// changed by position or by command id (searching the popups), as the
// program's menu translation and update handlers do.
#pragma once

#include "platform/ui/resource.h"
#include "platform/ui/wnd.h"

#include <functional>

class QMenu;
class QWidget;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override; // destroys a menu it made or loaded
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // The (non-owning) object of a live menu handle, or nullptr.
    static CMenu* FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the menu registered under this id.
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    // nIDNewItem is the command id, or with MF_POPUP the HMENU of a popup
    // (the popup then belongs to this menu).
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags); // a removed popup is not destroyed
    BOOL DeleteMenu(UINT nPosition, UINT nFlags); // a deleted popup is destroyed
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuState(UINT nID, UINT nFlags) const; // 0xFFFFFFFF when not found
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const; // 0xFFFFFFFF for a popup, 0 for a separator
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CString GetMenuString(UINT nIDItem, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // An image shown beside the item. pBmpChecked is not used.
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked = nullptr);
    // Sets the caption of every item of this command id; the number changed.
    int SetCaptionsById(UINT nID, LPCTSTR lpszCaption);

    // Shows the popup; the chosen command is posted to pWnd as WM_COMMAND,
    // or returned with TPM_RETURNCMD (0 when nothing was chosen). pWnd gets
    // WM_INITMENUPOPUP first (a frame updates the items then).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Qt side: fills a QMenu with the items (popups fill when they open).
    // onShow runs before a popup fills (update handlers); onTrigger runs for a chosen command.
    struct QtHooks {
        std::function<void(CMenu* popup, int index)> onShow;
        std::function<void(UINT id)> onTrigger;
        std::function<void(UINT id)> onHover;
        std::function<void(CMenu* popup, QMenu* qmenu)> onFilled;
        // Gets WM_MEASUREITEM and WM_DRAWITEM for the MF_OWNERDRAW items
        // (ODT_MENU; the item value is what ModifyMenu or AppendMenu gave as text).
        HWND owner = nullptr;
    };
    void FillQMenu(QMenu* menu, const QtHooks& hooks);
    // Fills qmenu from the popup hPopup (index: its position in its menu) each time it opens.
    static void FillOnShow(QMenu* qmenu, HMENU hPopup, int index, const QtHooks& hooks);
    // A counter that changes with every change of the menu or its popups.
    unsigned GetVersion() const;

private:
    BOOL m_bOwner = FALSE;
};

BOOL IsMenu(HMENU hMenu);

// A CCmdUI that writes the state into a menu item (by position).
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(const char16_t* text) override;
};

// The text before the first "\n" of a string (prompts and tool tips share one string).
CString AfxFirstLineOfString(UINT nID);
