/*
 * Holds clipboard items in memory and chooses the clipboard in use: one of the process, created on
 * first need, unless another is installed.
 */
#include "clipboard.h"

BOOL CProcessClipboard::SetItems(const std::vector<Item>& items)
{
    m_items = items;
    return TRUE;
}

BOOL CProcessClipboard::GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out)
{
    out->clear();
    for (const Item& item : m_items)
        if (item.first == format) {
            // The first item of a format decides: when it is too large, no later one is tried and
            // the cleared output stays empty.
            if (item.second.size() > maxBytes)
                return FALSE;
            *out = item.second;
            return TRUE;
        }
    return FALSE;
}

BOOL CProcessClipboard::IsFormatAvailable(UINT format)
{
    for (const Item& item : m_items)
        if (item.first == format)
            return TRUE;
    return FALSE;
}

namespace {
CProcessClipboard& ProcessClipboard()
{
    static CProcessClipboard clipboard;
    return clipboard;
}
IClipboard* g_pClipboard = nullptr;
} // namespace

IClipboard* AfxGetClipboard() { return g_pClipboard ? g_pClipboard : &ProcessClipboard(); }

void AfxSetClipboard(IClipboard* clipboard) { g_pClipboard = clipboard; }
