/*
 * Keeps an edit to upper-case hexadecimal digits in two stages: unwanted key messages are
 * swallowed before dispatch, and text arriving by other ways is cleaned and cut when offered to
 * the filter. m_strShown holds the text as it stood before a user's change. It is refreshed when
 * the text is set by message and after each filtering, and the filter needs it to tell old digits
 * from new ones when there are too many.
 */
#include "app/controls/hexedit.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHexEdit, CEdit)

namespace {
// A hexadecimal digit's upper-case form (full-width forms of input methods
// folded), or 0 for any other character.
char16_t HexDigitOf(char16_t c)
{
    if (c >= 0xFF10 && c <= 0xFF19)
        c = static_cast<char16_t>(u'0' + (c - 0xFF10));
    else if (c >= 0xFF21 && c <= 0xFF26)
        c = static_cast<char16_t>(u'A' + (c - 0xFF21));
    else if (c >= 0xFF41 && c <= 0xFF46)
        c = static_cast<char16_t>(u'A' + (c - 0xFF41));
    if (c >= u'a' && c <= u'f')
        c = static_cast<char16_t>(c - u'a' + u'A');
    return ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) ? c : 0;
}

// Keys of the numeric keypad: the keypad's digits and operators, keypad Enter,
// Num Lock, and the editing and arrow keys without the extended flag (the
// keypad's with Num Lock off).
bool IsKeypadKey(UINT vk, LPARAM lParam)
{
    // The flag tells twin keys apart: keypad Enter has it, while the keypad's arrows and editing
    // keys lack it.
    const bool extended = (HIWORD(lParam) & KF_EXTENDED) != 0;
    if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
        return true;
    switch (vk) {
    case VK_NUMLOCK: return true;
    case VK_RETURN: return extended;
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return !extended;
    default: return false;
    }
}
} // namespace

CHexEdit::CHexEdit(int nMaxDigits, BOOL bMainEnterPasses)
    : m_nMaxDigits(nMaxDigits), m_bMainEnterPasses(bMainEnterPasses)
{
}

BOOL CHexEdit::KeyPasses(const MSG& msg, BOOL bMainEnterPasses)
{
    const UINT w = static_cast<UINT>(msg.wParam);
    // The limit of 0x80 keeps out full-width digits, which HexDigitOf would otherwise accept.
    if (msg.message == WM_CHAR)
        return w == VK_BACK || (w <= 0xFFFF && HexDigitOf(static_cast<char16_t>(w)) != 0 && w < 0x80);
    if (msg.message != WM_KEYDOWN)
        return TRUE;
    // Has to come before the lists below, which would let the keypad's arrow and editing keys
    // through.
    if (IsKeypadKey(w, msg.lParam))
        return (w >= VK_NUMPAD0 && w <= VK_NUMPAD0 + 9) || w == VK_RETURN;
    // Shift is not looked at: Shift+4 passes as a key, and its "$" is stopped as a character.
    if ((w >= '0' && w <= '9') || (w >= 'A' && w <= 'F'))
        return TRUE;
    switch (w) {
    case VK_BACK:
    case VK_TAB:
    case VK_DELETE:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return TRUE;
    case VK_RETURN: return bMainEnterPasses;
    default: return FALSE;
    }
}

CString CHexEdit::ValidHexText(const CString& text, int nMaxDigits)
{
    CString out;
    for (int i = 0; i < text.GetLength() && out.GetLength() < nMaxDigits; ++i) {
        if (const char16_t d = HexDigitOf(text[i]))
            out += d;
    }
    return out;
}

DWORD CHexEdit::HexTextValue(const CString& text)
{
    DWORD value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t d = HexDigitOf(text[i]);
        // "1F" gives 1, then 16 + 15 = 31. Beyond eight digits the leading ones are shifted out;
        // an empty text gives 0.
        if (d != 0)
            value = (value << 4) | static_cast<DWORD>(d <= u'9' ? d - u'0' : d - u'A' + 10);
    }
    return value;
}

BOOL CHexEdit::PreTranslateMessage(MSG* pMsg)
{
    // TRUE marks the message as handled, so it is not dispatched.
    if (pMsg->hwnd == m_hWnd && !KeyPasses(*pMsg, m_bMainEnterPasses))
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

LRESULT CHexEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    // Read back after the base has stored it. Text set this way is not filtered here.
    if (message == WM_SETTEXT && GetSafeHwnd())
        GetWindowText(m_strShown);
    return r;
}

void CHexEdit::OnFilterUserText(CString& text, int& caret)
{
    // The widget shows the changed text already while it is offered here.
    const CString before = m_strShown;
    CString valid;
    int validCaret = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (const char16_t d = HexDigitOf(text[i])) {
            valid += d;
            // The caret moves back by the characters dropped before it: "1g2" with the caret at 3
            // becomes "12" with it at 2.
            if (i < caret)
                ++validCaret;
        }
    }
    // What old and new text share at the start (p) and end (q) is kept, and the part between is
    // cut to the room left. With four digits, "AB" pasted into "124" after the 2 offers "12AB4": p
    // = 2, q = 1, room = 1, giving "12A4" and the caret at 3.
    if (valid.GetLength() > m_nMaxDigits) {
        // Keep what was there and as much of the new digits as fits.
        const CString kept = ValidHexText(before, m_nMaxDigits);
        int p = 0;
        while (p < kept.GetLength() && p < valid.GetLength() && kept[p] == valid[p])
            ++p;
        int q = 0;
        // Taking p off both lengths keeps the common end from overlapping the common start when
        // digits repeat.
        while (q < kept.GetLength() - p && q < valid.GetLength() - p &&
               kept[kept.GetLength() - 1 - q] == valid[valid.GetLength() - 1 - q])
            ++q;
        const int room = std::max(0, m_nMaxDigits - p - q);
        const CString inserted = valid.Mid(p, valid.GetLength() - p - q).Left(room);
        valid = (valid.Left(p) + inserted + valid.Right(q)).Left(m_nMaxDigits);
        validCaret = std::min(p + inserted.GetLength(), valid.GetLength());
    }
    text = valid;
    caret = validCaret;
    m_strShown = valid;
}
