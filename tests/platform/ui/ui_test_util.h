// Readable failure messages for the program's and Qt's strings, and a wait
// on the event loop for a state the application reaches.
#pragma once

#include "platform/cstring.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

// Runs the event loop until done() holds, looked at each time the loop has
// handled what was waiting, so no clock paces it; false when it does not
// hold within ms (a deadline only, for a test that would otherwise hang).
inline bool WaitForState(const std::function<bool()>& done, int ms = 20000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(0); });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (done())
            loop.exit(1);
    });
    deadline.start(ms);
    return loop.exec() == 1 || done();
}
