/*
 * Converts clipboard items between byte vectors and QMimeData and remembers which formats the
 * desktop clipboard offers. SetItems builds the complete QMimeData first and hands it over only if
 * each item could be converted; GetItem and IsFormatAvailable read through the AfxMimeData
 * helpers. IsFormatAvailable has to call Watch before it consults m_known, because the signal
 * connected there empties that cache. Without a GUI application object the clipboard calls return
 * FALSE.
 */
#include "platform/ui/qtclipboard.h"

#include "platform/docbase.h"
#include "platform/ui/qtconv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {
// QGuiApplication::clipboard() needs a GUI application object, so a plain QCoreApplication, or
// none, yields null here.
QClipboard* DesktopClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The units up to the first zero unit (or the end).
QString TextOfUnicodeBytes(const std::vector<BYTE>& bytes)
{
    QString text;
    // Bytes pair up low byte first, and an odd last byte is ignored: 41 00 42 gives "A".
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (u == 0)
            break;
        text += QChar(u);
    }
    return text;
}
} // namespace

CString CQtClipboard::MimeTypeOf(UINT format)
{
    const CString name = GetRegisteredName(format);
    return name.IsEmpty() ? CString() : CString(u"application/x-quolteditor-") + name;
}

QMimeData* AfxMimeDataFromItems(const std::vector<IClipboard::Item>& items)
{
    auto data = std::make_unique<QMimeData>();
    for (const IClipboard::Item& item : items) {
        if (item.first == CF_UNICODETEXT) {
            data->setText(TextOfUnicodeBytes(item.second));
            continue;
        }
        // One format without a registered name rejects the whole set; the unique_ptr then frees
        // what was built so far.
        const CString mime = CQtClipboard::MimeTypeOf(item.first);
        if (mime.IsEmpty())
            return nullptr;
        data->setData(ToQString(mime), QByteArray(reinterpret_cast<const char*>(item.second.data()),
                                                  static_cast<qsizetype>(item.second.size())));
    }
    // Ownership passes to the caller; in SetItems, QClipboard::setMimeData takes it over.
    return data.release();
}

BOOL AfxMimeDataHasItem(const QMimeData* data, UINT format)
{
    if (!data)
        return FALSE;
    if (format == CF_UNICODETEXT)
        return data->hasText();
    const CString mime = CQtClipboard::MimeTypeOf(format);
    return !mime.IsEmpty() && data->hasFormat(ToQString(mime));
}

BOOL AfxMimeDataGetItem(const QMimeData* data, UINT format, size_t maxBytes, std::vector<BYTE>* out)
{
    out->clear();
    if (!AfxMimeDataHasItem(data, format))
        return FALSE;
    if (format == CF_UNICODETEXT) {
        const QString text = data->text();
        // The terminating zero unit counts against maxBytes: "ab" needs (2 + 1) * 2 = 6 bytes. A
        // longer text is refused, not cut, and out stays empty.
        const size_t size = (static_cast<size_t>(text.size()) + 1) * 2;
        if (size > maxBytes)
            return FALSE;
        out->reserve(size);
        for (QChar c : text) {
            out->push_back(static_cast<BYTE>(c.unicode() & 0xFF));
            out->push_back(static_cast<BYTE>(c.unicode() >> 8));
        }
        out->push_back(0);
        out->push_back(0);
        return TRUE;
    }
    const QByteArray bytes = data->data(ToQString(CQtClipboard::MimeTypeOf(format)));
    if (static_cast<size_t>(bytes.size()) > maxBytes)
        return FALSE;
    out->assign(bytes.begin(), bytes.end());
    return TRUE;
}

BOOL CQtClipboard::SetItems(const std::vector<Item>& items)
{
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard)
        return FALSE;
    QMimeData* data = AfxMimeDataFromItems(items);
    if (!data)
        return FALSE;
    clipboard->setMimeData(data);
    // The answers describe the previous contents, so they go at once instead of waiting for the
    // changed signal.
    m_known.clear();
    return TRUE;
}

BOOL CQtClipboard::GetItem(UINT format, size_t maxBytes, std::vector<BYTE>* out)
{
    QClipboard* clipboard = DesktopClipboard();
    return AfxMimeDataGetItem(clipboard ? clipboard->mimeData() : nullptr, format, maxBytes, out);
}

BOOL CQtClipboard::IsFormatAvailable(UINT format)
{
    QClipboard* clipboard = DesktopClipboard();
    if (!clipboard)
        return FALSE;
    Watch(clipboard);
    for (const auto& [known, available] : m_known)
        if (known == format)
            return available;
    const BOOL available = AfxMimeDataHasItem(clipboard->mimeData(), format);
    m_known.emplace_back(format, available);
    return available;
}

void CQtClipboard::Watch(QClipboard* clipboard)
{
    // Connecting a second time to the same clipboard would run the handlers twice per change.
    if (m_watched == clipboard)
        return;
    m_watched = clipboard;
    m_known.clear();
    QObject::connect(clipboard, &QClipboard::changed, clipboard, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            m_known.clear();
    });
    // Forgetting the pointer makes the next Watch connect again, even if a new clipboard object
    // gets the same address.
    QObject::connect(clipboard, &QObject::destroyed, [this] {
        m_watched = nullptr;
        m_known.clear();
    });
}

CQtClipboard& QtClipboard()
{
    // The lambdas in Watch capture this object's address, so it must live as long as the
    // connections; a static local does.
    static CQtClipboard clipboard;
    return clipboard;
}
