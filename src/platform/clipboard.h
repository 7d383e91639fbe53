// The system clipboard as the program uses it: whole items of bytes under
// registered clipboard format numbers. The window layer installs the
// desktop's clipboard; without a display (tests, fuzzing, tools) a clipboard
// of the process stands in, so the editor's copy and paste run anywhere.
#pragma once

#include "types.h"

#include <utility>
#include <vector>

// Unicode text: UTF-16 units, low byte first, closed by a zero unit. The
// desktop's clipboard carries it as plain text (UTF-8 on X11) without the zero.
constexpr UINT CF_UNICODETEXT = 13;

class IClipboard {
public:
    using Item = std::pair<UINT, std::vector<BYTE>>;
    virtual ~IClipboard() = default;
    // Replaces the whole content by these items; FALSE when the clipboard
    // could not be taken.
    virtual BOOL SetItems(const std::vector<Item>& items) = 0;
    // The bytes of a format. FALSE when there is no such item or it is
    // larger than maxBytes (then *out is empty).
    virtual BOOL GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out) = 0;
    virtual BOOL IsFormatAvailable(UINT format) = 0;
};

// The clipboard of this process only.
class CProcessClipboard : public IClipboard {
public:
    BOOL SetItems(const std::vector<Item>& items) override;
    BOOL GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out) override;
    BOOL IsFormatAvailable(UINT format) override;

private:
    std::vector<Item> m_items;
};

// The clipboard in use (never null); the window layer sets the desktop's.
// Not owned; null puts the process clipboard back.
IClipboard* AfxGetClipboard();
void AfxSetClipboard(IClipboard* clipboard);
