// Message boxes on Qt: buttons and icons from the box type, the answer back.
#include "platform/ui/app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace {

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
    CQtMessageSink sink;
    for (const Case& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton def = QMessageBox::NoButton;
        QString text;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll->stop();
            icon = box->icon();
            text = box->text();
            def = box->standardButton(box->defaultButton());
            if (c.click == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.click)->click();
        });
        poll->start(5);
        EXPECT_EQ(sink.MessageBox(CString(u"Save changes to Diagram1?"), CString(u"QuoltEditor"), c.type), c.answer)
            << c.type;
        delete poll;
        EXPECT_EQ(icon, c.icon) << c.type;
        EXPECT_EQ(def, c.defaultButton) << c.type;
        EXPECT_EQ(text, QStringLiteral("Save changes to Diagram1?"));
    }
}

} // namespace
