// The desktop's clipboard on QClipboard: each registered clipboard format
// travels under a MIME type of ours that carries its name, so that other
// running instances of the program (and tools such as xclip) find it;
// CF_UNICODETEXT travels as the desktop's plain text. Drag and drop carries
// its items the same way.
#pragma once

#include "platform/clipboard.h"
#include "platform/cstring.h"

class QClipboard;
class QMimeData;

class CQtClipboard : public IClipboard {
public:
    BOOL SetItems(const std::vector<Item>& items) override;
    BOOL GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out) override;
    BOOL IsFormatAvailable(UINT format) override;

    // "application/x-quolteditor-" and the format's registered name; empty
    // for a number that was never registered.
    static CString MimeTypeOf(UINT format);

private:
    // Follows the changes the desktop's clipboard announces.
    void Watch(QClipboard* clipboard);

    QClipboard* m_watched = nullptr;
    // Formats asked about since the last change and the answers: the edit
    // commands ask on every idle, and on X11 each question is a round trip
    // to the clipboard's owner.
    std::vector<std::pair<UINT, BOOL>> m_known;
};

// The one instance the window layer installs at start.
CQtClipboard& QtClipboard();

// Items to MIME data and back, shared by the clipboard and drag and drop.
// Null when an item's format has no MIME type.
QMimeData* AfxMimeDataFromItems(const std::vector<IClipboard::Item>& items);
BOOL AfxMimeDataHasItem(const QMimeData* data, UINT format);
BOOL AfxMimeDataGetItem(const QMimeData* data, UINT format, size_t maxBytes, std::vector<BYTE>* out);
