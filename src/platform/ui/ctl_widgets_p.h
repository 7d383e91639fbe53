// Qt widgets behind the dialog controls where Qt has no widget that behaves
// like the Windows control. Private to the window layer: the control classes
// wrap them and turn their callbacks into notifications.
#pragma once

#include "platform/ui/wnd.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTreeWidget>
#include <QTimer>
#include <QValidator>
#include <QWidget>

#include <array>
#include <functional>

// Text limit and character filters of an edit, applied to what the user types
// or pastes only; text set by the program is taken as it is.
class QfEditValidator : public QValidator {
public:
    explicit QfEditValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
    // Applies the rules to a change from `before` to `after`; false when the change is refused.
    bool Filter(const QString& before, QString& after, int& pos) const;

    int limit = 30000;
    bool upper = false;
    bool lower = false;
    bool digitsOnly = false;
    bool bypass = false;
    mutable QString last; // the text before the change being validated
    std::function<void()> onMaxText;
    // Rewrites what the user's change produced (text and caret), after the rules above.
    std::function<void(QString&, int&)> onUserText;
};

// Single-line edit.
class QfLineEdit : public QLineEdit {
public:
    explicit QfLineEdit(QWidget* parent);
    QfEditValidator* rules() const { return m_rules; }
    // Sets the text as the program does: no limit, no filter.
    void SetProgramText(const QString& text);

private:
    QfEditValidator* m_rules;
};

// Multi-line edit.
class QfTextEdit : public QPlainTextEdit {
public:
    explicit QfTextEdit(QWidget* parent);
    QfEditValidator* rules() const { return m_rules; }
    void SetProgramText(const QString& text);
    // Called after each change of the text (user or program).
    std::function<void()> onChanged;

protected:
    void changeEvent(QEvent* e) override;

private:
    void OnContentsChanged();
    // Tab stops every 32 dialog units (eight average characters), as a
    // multi-line edit has them, so that tabbed text lines up as laid out.
    void SetDialogTabStops();
    QfEditValidator* m_rules;
    bool m_inFix = false;
};

// Combo box that reports the opening and closing of its list.
class QfComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;
    std::function<void()> onDropDown;
    std::function<void()> onCloseUp;
};

// The two arrows of a spin button. onStep(+1) for the up (or right) arrow.
class QfUpDown : public QWidget {
public:
    QfUpDown(QWidget* parent, bool horizontal);
    QSize sizeHint() const override;
    void SetHorizontal(bool h) { m_horz = h; update(); }
    std::function<void(int)> onStep;
    std::function<void()> onRelease;

    // The spin button's state.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int PartAt(const QPoint& p) const;
    bool m_horz;
    int m_pressed = 0; // +1, -1 or 0
    QTimer m_repeat;
};

// Four number fields separated by dots.
class QfIpAddressEdit : public QWidget {
public:
    explicit QfIpAddressEdit(QWidget* parent);
    QSize sizeHint() const override;
    // -1 for a blank field.
    int Field(int i) const;
    void SetField(int i, int value);
    void SetRange(int i, int lo, int hi);
    int Low(int i) const { return m_lo[static_cast<size_t>(i)]; }
    int High(int i) const { return m_hi[static_cast<size_t>(i)]; }
    void Clear();
    void FocusField(int i);
    QLineEdit* Edit(int i) const { return m_edits[static_cast<size_t>(i)]; }
    void SetReadOnly(bool ro);

    // A field was left or completed by the user: index and value (-1 blank); the
    // answer may change the value.
    std::function<int(int, int)> onFieldChanged;
    // Any change of the text.
    std::function<void()> onChange;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void LeaveField(int i);
    void Layout();
    std::array<QLineEdit*, 4> m_edits{};
    std::array<int, 4> m_lo{0, 0, 0, 0};
    std::array<int, 4> m_hi{255, 255, 255, 255};
};

// A tab control: a row of tabs over a framed display area. A tab change by the
// user is first offered to onChanging, which may refuse it.
class QfTabControl : public QWidget {
public:
    explicit QfTabControl(QWidget* parent);
    QTabBar* bar() const { return m_bar; }
    // The display area in this widget's coordinates.
    QRect DisplayRect() const;
    std::function<bool()> onChanging; // false refuses
    std::function<void()> onChanged;
    void SetCurrentQuietly(int i);
    // Program changes of the tabs (insert, remove) notify nothing.
    void RunQuietly(const std::function<void()>& f);

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QTabBar* m_bar;
    int m_current = -1;
    bool m_quiet = false;
};

// A report list: rows of texts with an optional check box in the first column.
class QfListView : public QTreeWidget {
public:
    explicit QfListView(QWidget* parent) : QTreeWidget(parent) {}
    DWORD extStyle = 0;
    std::vector<UINT> states; // the state last reported per row
    int selectionMark = -1;
};

// Counts program changes of a widget during which it tells its parent nothing.
class QfQuiet {
public:
    explicit QfQuiet(QWidget* w);
    ~QfQuiet();
    QfQuiet(const QfQuiet&) = delete;
    QfQuiet& operator=(const QfQuiet&) = delete;
    static bool IsQuiet(const QWidget* w);

private:
    QPointer<QWidget> m_w;
};

// Common set-up of a control's widget before it is bound: the layer's event filter,
// hidden without WS_VISIBLE, reached by Tab only with WS_TABSTOP.
void AfxPrepareControlWidget(QWidget* w, const CREATESTRUCT& cs);
