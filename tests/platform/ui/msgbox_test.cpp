// Message boxes on Qt: buttons and icons from the box type, the answer back.
#include "platform/ui/app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Shows a box through the sink and hands it, once it is up, to `answer`,
// which reads it and closes it; the sink's answer.
int ShowBox(const CString& text, UINT type, const std::function<void(QMessageBox*)>& answer)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            answer(box);
        }
    });
    poll.start(5);
    return CQtMessageSink().MessageBox(text, CString(u"QuoltEditor"), type);
}

TEST(QtMessageSink, ButtonsIconsAndAnswers)
{
    struct Case {
        UINT type;
        QMessageBox::StandardButton click; // NoButton: close with Escape
        int answer;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        {MB_YESNOCANCEL, QMessageBox::No, IDNO, QMessageBox::Question, QMessageBox::Yes},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::NoButton, IDCANCEL, QMessageBox::Question, QMessageBox::Cancel},
        {MB_OK | MB_ICONSTOP, QMessageBox::Ok, IDOK, QMessageBox::Critical, QMessageBox::Ok},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning, QMessageBox::Ok},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, QMessageBox::Retry, IDRETRY, QMessageBox::Information, QMessageBox::Retry},
    };
    for (const Case& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton def = QMessageBox::NoButton;
        QString text;
        const int answer = ShowBox(CString(u"Save changes to Diagram1?"), c.type, [&](QMessageBox* box) {
            icon = box->icon();
            text = box->text();
            def = box->standardButton(box->defaultButton());
            if (c.click == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.click)->click();
        });
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_EQ(icon, c.icon) << c.type;
        EXPECT_EQ(def, c.defaultButton) << c.type;
        EXPECT_EQ(text, QStringLiteral("Save changes to Diagram1?"));
    }
}

// The label's text of the box that shows text.
QString ShownText(const CString& text)
{
    QString shown;
    ShowBox(text, MB_OK | MB_ICONINFORMATION, [&](QMessageBox* box) {
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->text();
        box->accept();
    });
    return shown;
}

// The lines of a text laid out as a label wraps it in a given width.
QStringList Lines(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

// The texts with arrows break only at spaces, at every width the box may
// give them: no line ends inside "PC->Device", "Device-->PC" or "PC<-Device".
TEST(QtMessageSink, ArrowsInATextStayWhole)
{
    const char16_t* texts[] = {
        (u"The circuit programs on the device and in the PC software must be identical.\nTo perform an online test, "
         u"you must transfer the circuit program:PC->Device / Device->PC, and must be master mode(address=0)"),
        u"Download PC->Device failed\nDetails in the Information Window",
        u"Wrong password UpLoad Device-->PC failed!",
        u"Copied PC<-Device in the last transfer",
    };
    const QFont font = QApplication::font("QMessageBox");
    for (const char16_t* text : texts) {
        const QString shown = ShownText(CString(text));
        QString bare = shown;
        bare.remove(QChar(0x2060));
        EXPECT_EQ(bare, QString::fromUtf16(text)) << "the box shows the text itself";
        std::string cut; // the first line that ends or starts inside an arrow
        for (int width = 10; width < 400 && cut.empty(); width += 3)
            for (QString line : Lines(shown, font, width)) {
                line.remove(QChar(0x2060));
                line = line.trimmed();
                if (cut.empty() && (line.endsWith(u'-') || line.startsWith(u'>') || line.startsWith(u'-')))
                    cut = "at " + std::to_string(width) + " px a line reads \"" + line.toStdString() + "\"";
            }
        EXPECT_EQ(cut, "");
    }
}

} // namespace
