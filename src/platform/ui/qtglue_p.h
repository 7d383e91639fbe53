// Widgets that hand their events to the window bound to them. Private to the
// window layer.
#pragma once

#include "platform/ui/wnd.h"

#include <functional>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QIcon>
#include <QLocale>
#include <QWidget>

template <class Base>
class QfWidgetT : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override
    {
        CWnd* w = CWnd::FromWidget(this);
        // The client part of a window bound to an outer widget.
        if (!w && this->parentWidget()) {
            w = CWnd::FromWidgetOrAncestor(this->parentWidget());
            if (w && w->GetClientWidget() != this)
                w = nullptr;
        }
        if (w && w->HandleQtEvent(this, e, true))
            return true;
        return Base::event(e);
    }
};

using QfWidget = QfWidgetT<QWidget>;

// A scrolling window: the viewport is the client area.
class QfScrollArea : public QAbstractScrollArea {
public:
    using QAbstractScrollArea::QAbstractScrollArea;
    std::function<void(int, int)> onScrolled;

protected:
    bool event(QEvent* e) override
    {
        if (CWnd* w = CWnd::FromWidget(this)) {
            if (w->HandleQtEvent(this, e, true))
                return true;
        }
        return QAbstractScrollArea::event(e);
    }
    bool viewportEvent(QEvent* e) override
    {
        if (CWnd* w = CWnd::FromWidget(this)) {
            if (w->HandleQtEvent(viewport(), e, true))
                return true;
        }
        return QAbstractScrollArea::viewportEvent(e);
    }
    void scrollContentsBy(int dx, int dy) override
    {
        if (onScrolled)
            onScrolled(dx, dy);
        viewport()->update();
    }
};

// Installs the event hand-over on widgets made elsewhere (controls).
void AfxInstallWidgetFilter(QWidget* widget);
void AfxRemoveWidgetFilter(QWidget* widget);
// The virtual-key code of a Qt key.
UINT AfxVirtualKeyFromQt(int key, Qt::KeyboardModifiers mods);
// Builds the message of an input event for the window w (client coordinates).
// Key presses give WM_KEYDOWN (or WM_SYSKEYDOWN) and then one WM_CHAR for each
// character of the key's text; an input method's commit one WM_IME_CHAR per character.
int AfxMessagesFromQtEvent(CWnd* w, QWidget* source, QEvent* e, std::vector<MSG>& out);
// Hands a drag event of a window's client to its registered drop target; false without one.
bool AfxDeliverDragEvent(CWnd* pWnd, QEvent* e);
// The Qt event behind the message being handled, when that message of that
// window came from one (nullptr for sent and posted messages).
const QEvent* AfxCurrentQtEvent(HWND hWnd, UINT message);
// The Qt icon behind a handle (null for none).
QIcon AfxIconOf(HICON hIcon);
// Marks the key event whose character the loop's pre-translation consumed.
void AfxSuppressCharOfEvent(const QEvent* e);
// The main loop (CWinApp::Run) and the quit posted before it ran.
void AfxSetMainLoopRunning(bool running);
// The locale of the translations AfxLoadQtTranslations loaded (the system's without them).
QLocale AfxQtDialogLocale();
// Whether AfxLoadQtTranslations loaded translations.
bool AfxQtDialogsTranslated();
bool AfxTakePendingQuit(int* code);
