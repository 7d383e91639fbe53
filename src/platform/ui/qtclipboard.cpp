#include "platform/ui/qtclipboard.h"

#include "platform/docbase.h"
#include "platform/ui/qtconv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {
QClipboard* DesktopClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

CString CQtClipboard::MimeTypeOf(UINT format)
{
    const CString name = GetRegisteredName(format);
    return name.IsEmpty() ? CString() : CString(u"application/x-quolteditor-") + name;
}

BOOL CQtClipboard::SetItems(const std::vector<Item>& items)
{
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard)
        return FALSE;
    auto data = std::make_unique<QMimeData>();
    for (const Item& item : items) {
        const CString mime = MimeTypeOf(item.first);
        if (mime.IsEmpty())
            return FALSE;
        data->setData(ToQString(mime), QByteArray(reinterpret_cast<const char*>(item.second.data()),
                                                  static_cast<qsizetype>(item.second.size())));
    }
    clipboard->setMimeData(data.release());
    return TRUE;
}

BOOL CQtClipboard::GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out)
{
    out->clear();
    QClipboard* clipboard = DesktopClipboard();
    const CString mime = MimeTypeOf(format);
    const QMimeData* data = clipboard && !mime.IsEmpty() ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(ToQString(mime)))
        return FALSE;
    const QByteArray bytes = data->data(ToQString(mime));
    if (static_cast<size_t>(bytes.size()) > maxBytes)
        return FALSE;
    out->assign(bytes.begin(), bytes.end());
    return TRUE;
}

BOOL CQtClipboard::IsFormatAvailable(UINT format)
{
    QClipboard* clipboard = DesktopClipboard();
    const CString mime = MimeTypeOf(format);
    const QMimeData* data = clipboard && !mime.IsEmpty() ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(ToQString(mime));
}

CQtClipboard& QtClipboard()
{
    static CQtClipboard clipboard;
    return clipboard;
}
