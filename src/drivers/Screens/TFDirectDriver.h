#pragma once

#include "drivers/DirectDriverRules.h"
#include "link/UnansweredSend.h"

#include <QDialog>
#include <QList>
#include <QPoint>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class DriverMessageEdit;
struct TDriverQuery;

// What the direct driver window came to.
enum DirectDriverResult {
    DirectDriverCancelled = 0,
    DirectDriverSent = 1,
    DirectDriverDelete = 2,        // nothing sent; the caller removes the message
    DirectDriverSentAndDelete = 3,
};

// "Direct Driver": answers a driver with a text that can name a job of his,
// a stop still to do or a new suburb; a suburb chosen moves him into the zone
// list of its zone once the text has gone. A send that fails is reported and
// the window stays, nothing moved.
class TFDirectDriver : public QDialog {
    Q_OBJECT
public:
    // message: the driver message answered, or null.
    TFDirectDriver(int drno, const TDriverQuery *message, QWidget *parent = nullptr);

    int currentDriver = -1;
    QString original;
    std::vector<directdriver::Row> joblist; // grid row r (from 2) is entry r - 2
    int subno = 0;
    QString subName; // the suburb's words as the despatcher chose it
    bool manualMessage = false;
    int result = DirectDriverCancelled;

    QLabel *DriverNumber = nullptr;
    QLabel *DriverName = nullptr;
    QPlainTextEdit *Original = nullptr;
    QList<QLabel *> quickLabels;
    QTableWidget *Grid = nullptr;
    DriverMessageEdit *Reply = nullptr;
    QPushButton *Send = nullptr;
    QPushButton *SendDel = nullptr;
    QPushButton *Delete = nullptr;
    QPushButton *Cancel = nullptr;

    // A quick key on the grid (1..12).
    void QuickKey(int n);
    void SendClick(bool thenDelete);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillGrid();
    void moveDriverToSuburbZone();
    // The text, and the move it brings, as one act on file.
    void sendAndMove(bool thenDelete);
    // The text as it goes, and the move after it when a suburb was chosen:
    // one act, known by all it sends.
    UnansweredSend::Send directWords() const;

    UnansweredSend m_unanswered;
};

// The window at the position, kept on its monitor's work area; clear comes
// back true unless the despatcher typed into the reply.
int DirectDriverHandler(int drno, const TDriverQuery *message, QPoint at, bool &clear);
