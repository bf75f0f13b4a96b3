#pragma once

#include "drivers/MessageToDriverRules.h"
#include "link/UnansweredSend.h"

#include <QDialog>
#include <QList>
#include <QPoint>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class DriverMessageEdit;

// "Message All Drivers": one text to a chosen set of drivers, as a mobile
// broadcast or as SMS to their phones. Nothing goes out with no words or no
// driver ticked, and a send that fails is reported with the window and the
// text kept.
class TFMessageAllDrivers : public QDialog {
    Q_OBJECT
public:
    // all: every driver, else only the drivers of the despatcher's channels.
    explicit TFMessageAllDrivers(bool all, QWidget *parent = nullptr);

    bool all = false;
    // One per row of DriverList.
    std::vector<messagetodriver::BroadcastEntry> entries;

    QLabel *Note = nullptr;
    QListWidget *DriverList = nullptr;
    QPushButton *DeselectAll = nullptr; // toggles with "Select All"
    QLabel *CompaniesLabel = nullptr;
    QListWidget *Companies = nullptr;
    QPushButton *ReloadDrivers = nullptr;
    QList<QLabel *> quickLabels;
    DriverMessageEdit *Message = nullptr;
    QPushButton *Send = nullptr;
    QPushButton *SendSMS = nullptr;
    QPushButton *SelectAll = nullptr;
    QPushButton *Cancel = nullptr;

    void BuildDriverList();
    void DeselectAllClick();
    void SelectAllClick();
    void SendClick();
    void SendSMSClick();
    // The entries ticked now.
    std::vector<messagetodriver::BroadcastEntry> checkedEntries() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool refuseNoneTicked(const std::vector<messagetodriver::BroadcastEntry> &ticked);

    UnansweredSend m_unanswered; // of either send: the other asks too
};

// Opens "Message All Drivers" with its top-left corner at the point, kept
// 30 pixels above the screen's bottom and within its width.
void SendMessageToDrivers(QPoint at, bool all);
