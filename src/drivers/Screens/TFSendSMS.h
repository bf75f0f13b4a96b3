#pragma once

#include "link/UnansweredSend.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Send SMS": one text to a phone through the server, which adds a note to
// the job and marks it contacted. A job's known numbers are offered in a
// drop-down; a message longer than one SMS is sent only when confirmed. A
// text that is no phone number, or a message of no words, is refused in
// words before anything goes. A send that fails is reported with the window
// and the text kept.
class TFSendSMS : public QDialog {
    Q_OBJECT
public:
    TFSendSMS(int driver, const QString &phone, const QString &message, const QString &description, int book, int bday,
              QWidget *parent = nullptr);

    int book = 0, bday = 0; // 0: no job
    int driver = 0;         // 0 or below: not to a driver

    QLineEdit *Phone = nullptr;
    QComboBox *Numbers = nullptr;
    QPlainTextEdit *Message = nullptr;
    QLabel *Count = nullptr;
    QLabel *ReplyLabel = nullptr;
    QLineEdit *ReplyTo = nullptr;
    QLabel *Description = nullptr;
    QPushButton *SendButton = nullptr;
    QPushButton *Cancel = nullptr;

    // Reads the reply address and fetches the job's numbers; false when the
    // numbers could not be fetched.
    bool FormShow();
    void SendClick();

private:
    void updateCount();

    UnansweredSend m_unanswered;
};

// The "Send SMS" window when the site has an SMS account, else the refusal;
// true when an SMS was sent.
bool SendAnSMS(int driver, const QString &phone, const QString &message, const QString &description, int book, int bday);
