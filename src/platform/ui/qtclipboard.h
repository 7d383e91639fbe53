// The desktop's clipboard on QClipboard: each registered clipboard format
// travels under a MIME type of ours that carries its name, so that other
// running instances of the program (and tools such as xclip) find it;
// CF_UNICODETEXT travels as the desktop's plain text. Drag and drop carries
// its items the same way.
#pragma once

#include "platform/clipboard.h"
#include "platform/cstring.h"

class QMimeData;

class CQtClipboard : public IClipboard {
public:
    BOOL SetItems(const std::vector<Item>& items) override;
    BOOL GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out) override;
    BOOL IsFormatAvailable(UINT format) override;

    // "application/x-quolteditor-" and the format's registered name; empty
    // for a number that was never registered.
    static CString MimeTypeOf(UINT format);
};

// The one instance the window layer installs at start.
CQtClipboard& QtClipboard();

// Items to MIME data and back, shared by the clipboard and drag and drop.
// Null when an item's format has no MIME type.
QMimeData* AfxMimeDataFromItems(const std::vector<IClipboard::Item>& items);
BOOL AfxMimeDataHasItem(const QMimeData* data, UINT format);
BOOL AfxMimeDataGetItem(const QMimeData* data, UINT format, size_t maxBytes, std::vector<BYTE>* out);
