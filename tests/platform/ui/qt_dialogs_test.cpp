// The real dialogs behind the seam: what the user sees and what comes back. Each dialog
// is answered from a zero-time timer, the way a user would, so nothing waits on it.
#include "platform/ui/application.h"
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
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
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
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

TEST_F(RealDialogs, TheInputBoxGivesTheTypedTextOrTheOldOneOnCancel)
{
    QString caption, prompt;
    WhenModal([&](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(input, nullptr);
        caption = input->windowTitle();
        prompt = input->labelText();
        input->setTextValue(QStringLiteral("  12"));
        input->accept();
    });
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("DM : User Defined Die"), QStringLiteral("Enter Number of Die Sides"),
                               QStringLiteral("20")),
              QStringLiteral("  12"));
    EXPECT_EQ(caption, QStringLiteral("DM : User Defined Die"));
    EXPECT_EQ(prompt, QStringLiteral("Enter Number of Die Sides"));

    WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("20")), QStringLiteral("20"));
}

} // namespace
