#pragma once

#include "link/UnansweredSend.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class DriverMessageEdit;

// "Message Driver": one text to one driver's mobile, perhaps answering a
// message of his that it can also delete. The text goes before anything is
// cleared: the driver's waiting messages are cleared only once the server
// has taken it, and a send that fails is reported with the window and the
// text kept.
class TFMessageDriver : public QDialog {
    Q_OBJECT
public:
    // drno -1: no driver (nothing is sent).
    TFMessageDriver(int drno, const QString &answered, QWidget *parent = nullptr);

    int currentDriver = -1;
    // Closed through "&Delete" or "S&end && Del": the caller deletes the answered message.
    bool deleteAnswered = false;

    QLabel *DriverNumber = nullptr;
    QLabel *DriverName = nullptr;
    QList<QLabel *> quickLabels;
    QPlainTextEdit *Original = nullptr;
    DriverMessageEdit *Message = nullptr;
    QPushButton *Send = nullptr;
    QPushButton *SendDel = nullptr;
    QPushButton *Delete = nullptr;
    QPushButton *Cancel = nullptr;

    void SendClick(bool thenDelete);
    void DeleteClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    UnansweredSend m_unanswered;
};

// Opens "Message Driver" centred on the main window; true when it closed
// through "&Delete" or "S&end && Del".
bool SendMessageToDriver(int drno, const QString &answered);
