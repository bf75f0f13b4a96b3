#pragma once

#include "link/UnansweredSend.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TdriverDetails;

// "E-Mail Job Details": the server mails a job's details to an address
// chosen among those it knows for the job, the driver's or despatch's.
class TFFrmJobDetailsEMail : public QDialog {
    Q_OBJECT
public:
    explicit TFFrmJobDetailsEMail(QWidget *parent = nullptr);

    // Fills the address list from the server's "query" answer.
    void LoadAddresses(int book, const QDate &bday, int drno);

    TdriverDetails *dd = nullptr;
    QComboBox *email = nullptr;
    QLabel *driverEMailLbl = nullptr, *driverEmail = nullptr;
    QLabel *Label2 = nullptr, *despatchEmail = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *driverBtn = nullptr, *despatchBtn = nullptr;

    // "&Send": the mail goes, the dialog staying open with the address
    // should no answer come.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_book = 0;
    QDate m_bday;
    UnansweredSend m_unanswered;
};

// Opens the dialog at (x, y) for the job; "&Send" sends "send".
void EMailJobDetails(int x, int y, int book, const QDate &bday, int drno);
