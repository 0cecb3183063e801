// The real dialogs behind the seam: what the user sees and what comes back. Each dialog
// is answered from a zero-time timer, the way a user would, so nothing waits on it.
#include "platform/ui/application.h"
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `answer` on the modal dialog as soon as it is up.
void WhenModal(std::function<void(QWidget*)> answer)
{
    // The timer has no parent and frees itself once it has answered. It is started before the
    // dialog exists: the caller's next call opens the dialog and blocks in the dialog's own event
    // loop, and the ticks are delivered inside that loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // A tick that comes before the dialog is up finds no modal widget and leaves the timer
        // running for the next try. The timer is stopped before `answer` runs, so a dialog is
        // answered once, and it goes through deleteLater because its own signal is still being
        // delivered.
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}

class RealDialogs : public ::testing::Test {
protected:
    void SetUp() override { SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows")); }
    QtDialogs dialogs;
};

TEST_F(RealDialogs, TheErrorBoxShowsTheTextUnderTheApplicationTitle)
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Capturing the locals by reference works because ShowError returns only after the box is
    // closed, so they outlive the callback.
    WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.ShowError(QStringLiteral("Range check error"));
    EXPECT_EQ(title, QStringLiteral("Quorl 1.2 for Windows"));
    EXPECT_EQ(text, QStringLiteral("Range check error"));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// Messages carry paths, names and printer names: shown as the characters they are.
TEST_F(RealDialogs, MessagesAndPromptsAreShownAsTextNeverAsMarkup)
{
    const QString path = QStringLiteral("Name data file /home/<img src=/dev/zero>/MNAMES.DTA is missing!");
    const QString printer = QStringLiteral("The printer \"<h1><u>Big</u></h1>\" is not available.");
    // The first pass sends the path through ShowMessage, the second the printer text through
    // ShowError, so both kinds of box are held to the same rule.
    for (const bool error : {false, true}) {
        const QString text = error ? printer : path;
        // Starts as AutoText, so a callback that never ran cannot pass for a plain box.
        Qt::TextFormat format = Qt::AutoText;
        QStringList labels;
        WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            format = box->textFormat();
            // The box's format is only a property; the label inside is what the user sees, so it
            // must hold the exact text and be plain itself.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == text && label->textFormat() == Qt::PlainText)
                    labels << label->text();
            box->button(QMessageBox::Ok)->click();
        });
        if (error)
            dialogs.ShowError(text);
        else
            dialogs.ShowMessage(text);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(labels, QStringList{text}) << "no plain label shows the text";
    }

    QStringList plainPrompts;
    WhenModal([&](QWidget* w) {
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->textFormat() == Qt::PlainText)
                plainPrompts << label->text();
        qobject_cast<QDialog*>(w)->reject();
    });
    dialogs.InputBox(QStringLiteral("c"), QStringLiteral("<b>Sides</b>"), QStringLiteral("20"));
    EXPECT_EQ(plainPrompts, QStringList{QStringLiteral("<b>Sides</b>")});
}

TEST_F(RealDialogs, TheInputBoxGivesTheTypedTextOrTheOldOneOnCancel)
{
    QString caption, prompt;
    WhenModal([&](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(input, nullptr);
        caption = input->windowTitle();
        prompt = input->labelText();
        // The two leading blanks show that the text comes back untrimmed.
        input->setTextValue(QStringLiteral("  12"));
        input->accept();
    });
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("DM : User Defined Die"), QStringLiteral("Enter Number of Die Sides"),
                               QStringLiteral("20")),
              QStringLiteral("  12"));
    EXPECT_EQ(caption, QStringLiteral("DM : User Defined Die"));
    EXPECT_EQ(prompt, QStringLiteral("Enter Number of Die Sides"));

    // Rejecting stands for Cancel: the old text "20" comes back unchanged.
    WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("20")), QStringLiteral("20"));
}

} // namespace
