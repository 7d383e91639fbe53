// The Chinese user interface: the two text maps, the re-captioning of the
// menu bar and the character classes of the LCD texts.
#pragma once

#include "app/appglobals.h"

// Fills g_MenuCaptionMap and g_ChineseTextMap; once, at start-up, in Chinese mode.
void BuildChineseTextMaps();

// The menu bar as the translation sees it. Positions count from the left of
// the bar (top-level popups) or from the top of a popup.
class IMenuCaptions {
public:
    virtual ~IMenuCaptions() = default;
    virtual int GetTopCount() const = 0;
    virtual CString GetTopCaption(int top) const = 0;
    virtual void SetTopCaption(int top, const CString& caption) = 0;
    // A popup inside the top-level popup `top`, at position `pos`.
    virtual CString GetSubPopupCaption(int top, int pos) const = 0;
    virtual void SetSubPopupCaption(int top, int pos, const CString& caption) = 0;
    // Re-captions the item of a command anywhere below the top-level popup
    // `top`; FALSE when the popup holds no such command.
    virtual BOOL SetCommandCaption(int top, UINT id, const CString& caption) = 0;
};

// Re-captions the start menu (documentMenu FALSE: File, View, Tools,
// Options, Help) or the document menu (TRUE: File, Edit, View, Tools,
// Options, Window, Help) from the text maps; firstPopup is the position of
// File (1 when a maximised child's system menu comes first).
void TranslateMenuCaptions(IMenuCaptions& menu, BOOL documentMenu, int firstPopup);

// 1 a wide character of the Chinese set, 2 the extended set, 0 the basic set.
int GetCharSetClass(char16_t c);
