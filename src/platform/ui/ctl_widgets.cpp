/*
 * Qt widgets that apply edit rules to user input and report user actions through optional
 * callbacks, each tested before it is called. Edits pass through QfEditValidator::Filter: the
 * single-line edit uses it as a validator, before a change stands, while the multi-line edit calls
 * it after the document has changed and then corrects the text. Both compare against the stored
 * last text and raise bypass while the program sets text. The spin arrows, address fields and tab
 * control turn mouse, key, focus and tab events into callbacks. QfQuiet keeps its count on the
 * widget itself, so separate guards for one widget add up.
 */
#include "platform/ui/ctl_widgets_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOption>
#include <QTextBlock>

// ---------------------------------------------------------------- edit rules

namespace {
// Length of the common start and of the common end of two texts (not overlapping).
void CommonEnds(const QString& a, const QString& b, int& prefix, int& suffix)
{
    // The prefix takes its characters first and the suffix gets only what is left. From "aa" to
    // "aaa" the prefix is 2 and the suffix 0, so the inserted part is one character and its length
    // cannot go negative.
    prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
}
} // namespace

bool QfEditValidator::Filter(const QString& before, QString& after, int& pos) const
{
    // Program text skips the case change, the digit check and the limit alike.
    if (bypass)
        return true;
    // The case is changed before the comparison, so the inserted part is measured and checked in
    // its final form. When both flags are set, upper wins.
    if (upper)
        after = after.toUpper();
    else if (lower)
        after = after.toLower();
    int p = 0;
    int q = 0;
    CommonEnds(before, after, p, q);
    // What lies between the common start and end is the user's insertion; it is empty for a plain
    // deletion, which therefore passes the digit check.
    QString inserted = after.mid(p, after.size() - p - q);
    if (digitsOnly) {
        for (QChar c : inserted) {
            if (!c.isDigit())
                return false;
        }
    }
    // Only growth is held to the limit. A longer text set by the program can still be shortened,
    // or have characters replaced one for one.
    if (after.size() > limit && after.size() > before.size()) {
        // With limit 5, going from "abcd" to "abXYZcd" gives p = 2, q = 2 and room = 1: the
        // insertion is cut to "X", the text becomes "abXcd" and the caret goes to 3.
        const int room = limit - (p + q);
        if (room <= 0) {
            if (onMaxText)
                onMaxText();
            return false;
        }
        inserted = inserted.left(room);
        after = after.left(p) + inserted + after.right(q);
        pos = p + static_cast<int>(inserted.size());
        if (onMaxText)
            onMaxText();
    }
    return true;
}

QValidator::State QfEditValidator::validate(QString& input, int& pos) const
{
    // Invalid makes QLineEdit take the edit back. Filter may also shorten or recase input in
    // place, and that altered text is then accepted.
    if (!Filter(last, input, pos))
        return Invalid;
    if (onUserText && !bypass)
        onUserText(input, pos);
    return Acceptable;
}

QfLineEdit::QfLineEdit(QWidget* parent) : QLineEdit(parent), m_rules(new QfEditValidator(this))
{
    setValidator(m_rules);
    // Keeps last equal to the shown text; otherwise the next comparison would count earlier edits
    // as part of the new insertion.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { m_rules->last = t; });
}

void QfLineEdit::SetProgramText(const QString& text)
{
    // setText runs the validator too, so bypass has to stay raised for the whole call.
    m_rules->bypass = true;
    setText(text);
    m_rules->bypass = false;
    // Stored here as well, since textChanged does not arrive while the widget's signals are
    // blocked.
    m_rules->last = this->text();
}

QfTextEdit::QfTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_rules(new QfEditValidator(this))
{
    // QPlainTextEdit takes no validator, so the rules are applied after each change and the text
    // is put right if need be.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { OnContentsChanged(); });
    SetDialogTabStops();
}

void QfTextEdit::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    // The tab distance is stored in pixels and does not follow the font by itself.
    if (e->type() == QEvent::FontChange)
        SetDialogTabStops();
}

void QfTextEdit::SetDialogTabStops() { setTabStopDistance(8 * fontMetrics().averageCharWidth()); }

void QfTextEdit::SetProgramText(const QString& text)
{
    // setPlainText emits textChanged before it returns, so OnContentsChanged runs with bypass
    // raised, accepts the text, stores it in last and calls onChanged.
    m_rules->bypass = true;
    setPlainText(text);
    m_rules->bypass = false;
}

void QfTextEdit::OnContentsChanged()
{
    // The correction below calls setPlainText, which emits textChanged again and would otherwise
    // re-enter here.
    if (m_inFix)
        return;
    const QString now = toPlainText();
    // textChanged also comes for formatting changes, which leave the text as it was.
    if (now == m_rules->last)
        return;
    QString after = now;
    int pos = textCursor().position();
    // A refused change goes back to the previous text, with the caret at its end.
    if (!m_rules->Filter(m_rules->last, after, pos)) {
        after = m_rules->last;
        pos = static_cast<int>(after.size());
    }
    if (after != now) {
        m_inFix = true;
        setPlainText(after);
        // setPlainText leaves the caret at the start, so it is placed again, held within the
        // corrected text.
        QTextCursor c = textCursor();
        c.setPosition(std::min(pos, static_cast<int>(after.size())));
        setTextCursor(c);
        m_inFix = false;
        // The correction undid the whole change, so there is nothing to report.
        if (after == m_rules->last)
            return;
    }
    // Stored before the callback, so that a handler which sets the text again is compared with the
    // current text.
    m_rules->last = after;
    if (onChanged)
        onChanged();
}

// ---------------------------------------------------------------- combo box

void QfComboBox::showPopup()
{
    // Called before the list opens, so that entries the handler fills in are already there when it
    // is shown.
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}

void QfComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (onCloseUp)
        onCloseUp();
}

// ---------------------------------------------------------------- spin arrows

QfUpDown::QfUpDown(QWidget* parent, bool horizontal) : QWidget(parent), m_horz(horizontal)
{
    // A click on an arrow leaves the focus where it was, for instance in an edit beside it.
    setFocusPolicy(Qt::NoFocus);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // The first wait is the 400 ms given at the press, later ones are 60 ms: an arrow held
        // down steps at 0, 400, 460 and 520 ms.
        m_repeat.setInterval(60);
        if (m_pressed && onStep)
            onStep(m_pressed);
    });
}

QSize QfUpDown::sizeHint() const { return m_horz ? QSize(32, 16) : QSize(16, 22); }

int QfUpDown::PartAt(const QPoint& p) const
{
    if (m_horz)
        return p.x() >= width() / 2 ? +1 : -1;
    // Up counts as +1 although y grows downwards. With a height of 22, rows 0 to 10 are the up
    // arrow and 11 to 21 the down arrow.
    return p.y() < height() / 2 ? +1 : -1;
}

void QfUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    for (int part : {+1, -1}) {
        QRect r = rect();
        if (m_horz) {
            r.setWidth(width() / 2);
            if (part > 0)
                r.moveLeft(width() / 2);
        } else {
            r.setHeight(height() / 2);
            if (part < 0)
                r.moveTop(height() / 2);
        }
        QStyleOptionButton bo;
        // initFrom describes the whole widget, so the rectangle and the state are replaced by
        // those of this half.
        bo.initFrom(this);
        bo.rect = r;
        bo.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        bo.state |= (m_pressed == part) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &bo, &painter, this);
        QStyleOption ao;
        ao.initFrom(this);
        ao.rect = r.adjusted(2, 2, -2, -2);
        ao.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        const QStyle::PrimitiveElement arrow = m_horz ? (part > 0 ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft)
                                                      : (part > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
        style()->drawPrimitive(arrow, &ao, &painter, this);
    }
}

void QfUpDown::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    m_pressed = PartAt(e->position().toPoint());
    update();
    if (onStep)
        onStep(m_pressed);
    // Starting with 400 also replaces the 60 ms interval left by an earlier repeat.
    m_repeat.start(400);
}

void QfUpDown::mouseReleaseEvent(QMouseEvent* e)
{
    // Zero means the press was not taken here, for instance because the widget was disabled then,
    // so no release is reported.
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = 0;
    m_repeat.stop();
    update();
    if (onRelease)
        onRelease();
}

// ---------------------------------------------------------------- IP address

QfIpAddressEdit::QfIpAddressEdit(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    // The pattern allows an empty field and numbers up to 999; the range is applied only when the
    // field is left.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(this);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
        e->setMaxLength(3);
        e->setValidator(digits);
        e->installEventFilter(this);
        m_edits[static_cast<size_t>(i)] = e;
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (onChange)
                onChange();
        });
        // textEdited comes only for user input, so SetField never moves the focus. "25" stays,
        // since 250 could still follow, while "26" moves on because 260 is above 255.
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            // A full field moves on to the next, as a typed dot does.
            if (i < 3 && (t.size() == 3 || t.toInt() * 10 > 255) && !t.isEmpty())
                FocusField(i + 1);
        });
    }
    setFocusProxy(m_edits[0]);
}

QSize QfIpAddressEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(QStringLiteral("000.000.000.000")) + 16, fm.height() + 8);
}

int QfIpAddressEdit::Field(int i) const
{
    const QString t = m_edits[static_cast<size_t>(i)]->text();
    return t.isEmpty() ? -1 : t.toInt();
}

void QfIpAddressEdit::SetField(int i, int value)
{
    // The range is not applied here; a negative value blanks the field, matching what Field
    // returns for a blank one.
    m_edits[static_cast<size_t>(i)]->setText(value < 0 ? QString() : QString::number(value));
}

void QfIpAddressEdit::SetRange(int i, int lo, int hi)
{
    // Only stored: a number already shown is clamped when its field is next left. lo must not
    // exceed hi, as std::clamp requires.
    m_lo[static_cast<size_t>(i)] = lo;
    m_hi[static_cast<size_t>(i)] = hi;
}

void QfIpAddressEdit::Clear()
{
    for (auto* e : m_edits)
        e->clear();
}

void QfIpAddressEdit::FocusField(int i)
{
    if (i < 0 || i > 3)
        return;
    QLineEdit* e = m_edits[static_cast<size_t>(i)];
    e->setFocus(Qt::OtherFocusReason);
    // With all of it selected, typing replaces the old number, and the key handling can tell a
    // field that was just entered.
    e->selectAll();
}

void QfIpAddressEdit::SetReadOnly(bool ro)
{
    for (auto* e : m_edits)
        e->setReadOnly(ro);
}

void QfIpAddressEdit::LeaveField(int i)
{
    int v = Field(i);
    // The handler answers before the clamp, so its value is held to the range too: 300 becomes 255
    // with the default range. A blank (-1) skips the clamp and stays blank.
    if (onFieldChanged)
        v = onFieldChanged(i, v);
    if (v >= 0)
        v = std::clamp(v, m_lo[static_cast<size_t>(i)], m_hi[static_cast<size_t>(i)]);
    // Compared as numbers, so "007" is left as typed.
    if (v != Field(i))
        SetField(i, v);
}

bool QfIpAddressEdit::eventFilter(QObject* o, QEvent* e)
{
    int i = 0;
    while (i < 4 && m_edits[static_cast<size_t>(i)] != o)
        ++i;
    if (i == 4)
        return QWidget::eventFilter(o, e);
    QLineEdit* edit = m_edits[static_cast<size_t>(i)];
    if (e->type() == QEvent::FocusOut) {
        LeaveField(i);
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A selection counts as neither start nor end, so an arrow key first drops it inside the
        // field before it can change fields.
        const bool atStart = edit->cursorPosition() == 0 && !edit->hasSelectedText();
        const bool atEnd = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();
        switch (k->key()) {
        case Qt::Key_Period:
        case Qt::Key_Space:
            // A field just entered (all of it selected, as after a full field
            // moved on) takes the dot as already done, so "127.0.0.1" types through.
            if (!edit->text().isEmpty() && i < 3 && edit->selectedText() != edit->text())
                FocusField(i + 1);
            // Swallowed even when the focus stays, as in a blank field or the last one.
            return true;
        case Qt::Key_Backspace:
            if (atStart && i > 0) {
                FocusField(i - 1);
                QLineEdit* prev = m_edits[static_cast<size_t>(i - 1)];
                // FocusField selected the whole field; without dropping that, the next Backspace
                // would erase the entire number instead of its last digit.
                prev->deselect();
                prev->end(false);
                return true;
            }
            break;
        case Qt::Key_Left:
            if (atStart && i > 0) {
                FocusField(i - 1);
                m_edits[static_cast<size_t>(i - 1)]->end(false);
                return true;
            }
            break;
        case Qt::Key_Right:
            if (atEnd && i < 3) {
                FocusField(i + 1);
                m_edits[static_cast<size_t>(i + 1)]->home(false);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void QfIpAddressEdit::Layout()
{
    const QFontMetrics fm(font());
    const int dot = fm.horizontalAdvance(QLatin1Char('.')) + 4;
    const int frame = 3;
    // For a width of 200 and a dot of 8: (200 - 6 - 24) / 4 gives 42, and the fields start at 3,
    // 53, 103 and 153.
    const int w = std::max(0, (width() - 2 * frame - 3 * dot) / 4);
    const int h = std::max(0, height() - 2 * frame);
    for (int i = 0; i < 4; ++i)
        m_edits[static_cast<size_t>(i)]->setGeometry(frame + i * (w + dot), frame, w, h);
}

void QfIpAddressEdit::resizeEvent(QResizeEvent*) { Layout(); }

void QfIpAddressEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    p.setPen(palette().color(isEnabled() ? QPalette::Text : QPalette::PlaceholderText));
    for (int i = 0; i < 3; ++i) {
        const QRect a = m_edits[static_cast<size_t>(i)]->geometry();
        const QRect b = m_edits[static_cast<size_t>(i + 1)]->geometry();
        // The dots are placed from the fields' real geometry, so they follow Layout.
        // QRect::right() is the last pixel inside, hence the corrections by 1.
        p.drawText(QRect(a.right() + 1, a.top(), b.left() - a.right() - 1, a.height()), Qt::AlignCenter, QStringLiteral("."));
    }
}

// ---------------------------------------------------------------- tab control

QfTabControl::QfTabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this))
{
    // The frame is drawn by paintEvent, so the bar must not add a base line of its own.
    m_bar->setDrawBase(false);
    m_bar->setUsesScrollButtons(true);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        if (m_quiet) {
            m_current = index;
            return;
        }
        // The user's change is offered first with the old tab still current.
        const int wanted = index;
        // The bar has already switched when this signal arrives. Going from tab 0 to 2, it is set
        // back to 0 while onChanging decides, so a refusal needs no undoing.
        SetCurrentQuietly(m_current);
        if (onChanging && !onChanging())
            return;
        SetCurrentQuietly(wanted);
        if (onChanged)
            onChanged();
    });
}

void QfTabControl::SetCurrentQuietly(int i)
{
    const bool was = m_quiet;
    m_quiet = true;
    m_bar->setCurrentIndex(i);
    // Read back from the bar, which ignores an index it does not have. The former m_quiet is
    // restored so that a call inside RunQuietly stays quiet.
    m_current = m_bar->currentIndex();
    m_quiet = was;
}

void QfTabControl::RunQuietly(const std::function<void()>& f)
{
    const bool was = m_quiet;
    m_quiet = true;
    f();
    // Inserting or removing tabs can shift the current index, so it is taken from the bar
    // afterwards.
    m_current = m_bar->currentIndex();
    m_quiet = was;
}

QRect QfTabControl::DisplayRect() const
{
    const int top = m_bar->count() > 0 ? m_bar->sizeHint().height() : 0;
    // At 200 by 100 with a bar 24 high, this gives x 4, y 28, width 192 and height 68. Without
    // tabs the area starts at y 4.
    return QRect(4, top + 4, std::max(0, width() - 8), std::max(0, height() - top - 8));
}

void QfTabControl::resizeEvent(QResizeEvent*)
{
    m_bar->setGeometry(2, 0, std::max(0, width() - 4), m_bar->sizeHint().height());
}

void QfTabControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    const int top = m_bar->count() > 0 ? m_bar->sizeHint().height() : 0;
    opt.rect = QRect(0, top, width(), height() - top);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = m_bar->sizeHint();
    opt.tabBarRect = m_bar->geometry();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
}

// ---------------------------------------------------------------- quiet changes

QfQuiet::QfQuiet(QWidget* w) : m_w(w)
{
    // A count rather than a flag, so that nested guards work; a property not yet set reads as 0.
    if (m_w)
        m_w->setProperty("qfQuiet", m_w->property("qfQuiet").toInt() + 1);
}

QfQuiet::~QfQuiet()
{
    // The QPointer is null if the widget was destroyed during the guard's life.
    if (m_w)
        m_w->setProperty("qfQuiet", m_w->property("qfQuiet").toInt() - 1);
}

bool QfQuiet::IsQuiet(const QWidget* w) { return w && w->property("qfQuiet").toInt() > 0; }
