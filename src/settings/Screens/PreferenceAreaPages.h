#pragma once

#include "link/Preferences.h"

#include <QList>
#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

// The geography pages of the Preferences window: "Service Areas" (page 6),
// the buttons of the suburb-grouping editors and, for the support login,
// the suburb coordinates tool; and "Radio Channels" (page 7).
class PreferenceAreaPages : public QObject {
    Q_OBJECT
public:
    explicit PreferenceAreaPages(QObject *parent = nullptr);

    QWidget *BuildPage(int page, QWidget *parent);

    // Opening: the channels from PrefChannels, the password emptied, the
    // company list shown only for a site with companies, and the
    // coordinates tool only for the support login.
    void ShowValues();
    // Choosing page 7 lists the areas, companies, zones and drop boxes again.
    void PreparePage(int page);
    // OK: the channels into PrefChannels, in chooser order.
    void StoreValues();

    // One entry of the channel chooser: its record, and where it came from
    // in PrefChannels (-1 for a channel added here), so that a password or
    // a check of an existing channel takes effect in the console at once.
    struct ChannelEntry {
        TRadioChannel channel;
        int origin = -1;
    };
    QList<ChannelEntry> channels;

    // Page 7.
    QComboBox *channelChooser = nullptr;
    QListWidget *areaChecks = nullptr;
    QListWidget *companyChecks = nullptr;
    QListWidget *zoneChecks = nullptr;
    QListWidget *hubChecks = nullptr;
    QWidget *companyBox = nullptr;
    QLineEdit *password = nullptr;
    void ChannelChosen();
    void ChannelAdd();
    void ChannelModify();
    void ChannelDelete();
    void PasswordLeft();

    // Page 6.
    QWidget *coordinatesTool = nullptr;
    QTableWidget *suburbGrid = nullptr;
    QPushButton *btnLoadSuburbs = nullptr;
    QPushButton *btnGetLatLong = nullptr;
    QPushButton *btnClearAll = nullptr;
    QPushButton *btnUpdateZel = nullptr;
    void LoadSuburbs();
    void GetLatLong();
    void ClearAll();
    void UpdateZel();

private:
    QWidget *BuildChannelsPage(QWidget *parent);
    QWidget *BuildServiceAreasPage(QWidget *parent);
    void FillChecks();
    void CheckChanged(QListWidget *list, int index, bool on);
    int ChosenChannel() const;
    int SuburbOfRow(int row) const;

    QList<int> m_suburbCodes; // by grid row
};

// The login that may use the suburb coordinates tool: the machine setting
// "SupportUser", "support" when unset.
QString SupportLoginName();
bool IsSupportLogin(const QString &login);
