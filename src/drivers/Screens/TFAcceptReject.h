#pragma once

#include "link/UnansweredSend.h"

#include <QDialog>
#include <QPoint>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class DriverMessageEdit;
namespace query {
class TQuery;
}
struct TDriverQuery;

// "Request From Driver": the despatcher accepts or rejects a driver's
// request (to log off, say) with an optional text, which goes to the mobile
// after "!accept!" or "!reject!". Escape rejects; closing the window by its
// frame sends nothing. A send that fails is reported and the window stays.
class TFAcceptReject : public QDialog {
    Q_OBJECT
public:
    // drno -1: no driver (nothing is sent).
    TFAcceptReject(int drno, const QString &request, QWidget *parent = nullptr);

    int currentDriver = -1;
    bool accepted = false;
    // Accepted or rejected, rather than closed by the window's frame.
    bool answered = false;

    QLabel *DriverNumber = nullptr;
    QLabel *DriverName = nullptr;
    QPlainTextEdit *Request = nullptr;
    DriverMessageEdit *Reply = nullptr;
    QPushButton *AcceptButton = nullptr;
    QPushButton *RejectButton = nullptr;

    void AcceptClick();
    void RejectClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Sends the marker and the reply, pressed waiting for the answer; true
    // when the server took it (or there is no driver).
    bool answer(const QString &marker, QAbstractButton *pressed);

    UnansweredSend m_unanswered;
};

// The window for a driver message at the position, kept on its monitor;
// true when accepted.
bool AcceptRejectDriverHandler(const TDriverQuery &message, QPoint at, const QString &request);
// The same for a query a driver raised (its driver is dno); works on a copy.
// answered, when given, tells whether the despatcher accepted or rejected
// rather than closing the window.
bool AcceptRejectDriverQueryHandler(const query::TQuery &raised, QPoint at, const QString &request,
                                    bool *answered = nullptr);
