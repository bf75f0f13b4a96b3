#include "platform/TabKey.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QTextEdit>

namespace platform {

namespace {

// Sets each text box as it is first readied for showing; a browser's Tab
// goes from link to link and stays its own.
class TabWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->setTabChangesFocus(true);
        else if (auto *rich = qobject_cast<QTextEdit *>(watched); rich && !qobject_cast<QTextBrowser *>(rich))
            rich->setTabChangesFocus(true);
        return false;
    }
};

QPointer<TabWatch> &tabWatch()
{
    static QPointer<TabWatch> watch;
    return watch;
}

}

void InstallTabLeavesTextBoxes()
{
    RemoveTabLeavesTextBoxes();
    qApp->installEventFilter(tabWatch() = new TabWatch(qApp));
}

void RemoveTabLeavesTextBoxes()
{
    delete tabWatch().data();
}

}
