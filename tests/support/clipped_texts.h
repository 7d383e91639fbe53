// The visible labels, buttons, group boxes and tabs of a window whose text
// does not fit them, as the dialog and page tests check in both languages.
#pragma once

#include "platform/ui/wnd.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <string>
#include <vector>

inline std::vector<std::string> ClippedTexts(CWnd* window)
{
    std::vector<std::string> clipped;
    QWidget* top = window->GetWidget();
    auto check = [&](const QWidget* w, const QString& text, int room) {
        if (text.isEmpty() || !w->isVisibleTo(top))
            return;
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        if (w->fontMetrics().horizontalAdvance(plain) > room)
            clipped.push_back(plain.toStdString());
    };
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap())
            check(l, l->text(), l->contentsRect().width());
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            check(g, g->title(), g->width() - 8);
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            check(b, b->text(), b->width() - (b->isCheckable() ? 18 : 4));
        else if (auto* t = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                check(t, t->tabText(i), t->tabRect(i).width());
    }
    return clipped;
}
