#include "platform/ModalRun.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A dialog whose showing waits, as a request in its show does, and the
// despatcher closes it meanwhile.
class ClosedWhileShown : public QDialog {
protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] { reject(); });
        QEventLoop waiting;
        QTimer::singleShot(20, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
};

}

TEST(ModalRun, ADialogClosedWhileItWasBeingShownReturnsAtOnce)
{
    ClosedWhileShown closed;
    EXPECT_EQ(platform::RunModal(closed), QDialog::Rejected);
    EXPECT_FALSE(closed.isVisible());

    QDialog answered;
    QTimer::singleShot(0, &answered, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &answered);
        answered.accept();
    });
    EXPECT_EQ(platform::RunModal(answered), QDialog::Accepted);
    EXPECT_FALSE(answered.isVisible());
}
