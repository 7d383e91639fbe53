// Conversions between the program's types and Qt's.
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>

inline QString ToQString(const CString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.GetString()), s.GetLength());
}
inline QString ToQString(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}
inline CString FromQString(const QString& s)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}
// Copies text into a caller's buffer of max characters, cut to fit and terminated;
// gives the characters copied (0 when there is no buffer).
inline int CopyTextOut(const char16_t* text, int length, char16_t* buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    const int n = std::min(length, max - 1);
    std::copy_n(text, n, buf);
    buf[n] = 0;
    return n;
}
inline int CopyTextOut(const QString& text, char16_t* buf, int max)
{
    return CopyTextOut(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()), buf, max);
}
inline int CopyTextOut(const CString& text, char16_t* buf, int max)
{
    return CopyTextOut(text.GetString(), text.GetLength(), buf, max);
}
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
// A rectangle excludes its right and bottom edges, as QRect(QPoint, QSize) does.
inline QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top)); }
inline CRect FromQRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
inline QPoint ToQPoint(const POINT& p) { return QPoint(p.x, p.y); }
inline CPoint FromQPoint(const QPoint& p) { return CPoint(p.x(), p.y()); }
