#pragma once

#include "link/Records.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct TRadioChannel;

// "Channel Selection": the channels this console works, the despatcher's
// order of service areas and vehicle types, and per service area whether
// its suburbs are coloured, sorted by zone and shown with their address.
class TFChannelSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFChannelSelect(QWidget *parent = nullptr);

    // The lists from the console's current selection and orders.
    void FormShow();
    void AreaSelected();
    void AreaFlagClicked();
    void MoveArea(int delta);
    void MoveVehicle(int delta);
    void SelectAll();
    void UnselectAll();
    // OK: the selection stored, the registry written, the panels refreshed.
    void Store();

    // One entry of the area list.
    struct Area {
        QString name;
        TAreaOrder order;
    };
    QList<Area> areas;        // in display order
    QList<int> vehicles;      // vehicle type numbers in display order

    QListWidget *channelList = nullptr;
    QListWidget *areaList = nullptr;
    QListWidget *vehicleList = nullptr;
    QCheckBox *colourSuburbs = nullptr;
    QCheckBox *sortByZone = nullptr;
    QCheckBox *showAddress = nullptr;
    QWidget *selectedAreaColumn = nullptr;

private:
    void ChannelChanged(QListWidgetItem *item);
    void ChannelClicked(QListWidgetItem *item);
    void FillAreas(int select);
    void FillVehicles(int select);
    bool m_filling = false;
    QListWidgetItem *m_justTicked = nullptr;
};

// "Password Required": the password of a protected channel.
class TFChannelSelectPasswd : public QDialog {
    Q_OBJECT
public:
    TFChannelSelectPasswd(const QString &channelName, const QString &password, QWidget *parent = nullptr);

    // OK: the typed password against the channel's; a wrong one is told and typed again.
    void OkClick();

    QLabel *channelName = nullptr;
    QLineEdit *entry = nullptr;

private:
    QString m_password;
};

// True when the channel has no password or the despatcher typed it.
bool ValidChannelSelectPasswd(const QString &channelName, const TRadioChannel &channel);

// Opens the window modally; true on "&Ok" (the selection stored).
bool RunChannelSelect();
