#pragma once

#include "drivers/DeviceAccessRules.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class DeviceGridModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkProxy;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;

// "Device Access": the firm's mobile devices at the maker's device service,
// by app, with their driver, name, configuration and status, their change
// history and a spreadsheet export; and the despatch users of
// "despatchUsers.xml".
class TFDeviceAccess : public QDialog {
    Q_OBJECT
public:
    explicit TFDeviceAccess(QWidget *parent = nullptr);
    ~TFDeviceAccess() override;

    void FormShow();
    void RefreshClick();
    void SaveClick();
    void ShowHistoryClick();
    void ExportExcelClick();
    void TabChanged(int index);
    // A row of the current device tab, as if clicked; -1 clears the boxes.
    void SelectRow(int row);
    // A header cell of the Drivers grid.
    void SortByColumn(int column);

    void UsersSelect(int row);
    void AddUserClick();
    void DeleteUserClick();
    void ModifyUserClick();

    deviceaccess::Tab currentTab() const;
    // How often, while the window is open, a change that got no answer is
    // looked for at the server again (tests shorten it).
    static void setRereadInterval(int ms);
    // Whether a change that got no answer is still being looked for.
    bool rereading() const;
    const deviceaccess::DeviceLists &lists() const { return m_lists; }
    const std::vector<TUser> &users() const { return m_users; }
    int sortBy = 0;

    QLabel *companyLabel = nullptr;
    QTabWidget *tabs = nullptr;
    QTableView *driversGrid = nullptr;
    QTableView *repsGrid = nullptr;
    QTableView *despatchGrid = nullptr;
    QWidget *sideBoxes = nullptr;
    QLabel *numberLabel = nullptr;
    QLineEdit *numberEdit = nullptr;
    QLineEdit *nameEdit = nullptr;
    QComboBox *statusBox = nullptr;
    QComboBox *configBox = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *historyButton = nullptr;
    QCheckBox *showDeleted = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *refreshButton = nullptr;
    QWidget *proxyBox = nullptr;
    QLineEdit *proxyServer = nullptr;
    QLineEdit *proxyPort = nullptr;

    QListWidget *usersList = nullptr;
    QLineEdit *userEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QLineEdit *customersEdit = nullptr;
    QLineEdit *driversEdit = nullptr;

    // A Save, and a change of the despatch users, that got no answer: kept
    // for the device, or the file, so that whichever window sends to it next
    // asks first.
    UnansweredSend deviceChanges{UnansweredSend::Scope::Record};
    UnansweredSend usersChanges{UnansweredSend::Scope::Record};

private:
    QWidget *buildDeviceTab(QTableView *&grid, DeviceGridModel *&model, deviceaccess::Tab tab);
    QWidget *buildUsersTab();
    QWidget *buildSide();
    QTableView *gridOf(deviceaccess::Tab tab) const;
    DeviceGridModel *modelOf(deviceaccess::Tab tab) const;
    int selectedRow() const;
    // Redraws the grids in the list's order; each tab's chosen device stays
    // chosen wherever it now stands.
    void redisplay();
    void clearBoxes();
    void setComboText(QComboBox *box, const QString &text);
    void loadUsers();
    // Writes users as the file; they become the window's once the server kept them.
    // saying: what the button pressed says while the window waits.
    bool saveUsers(const std::vector<TUser> &users, const QString &saying);
    void showUsers(int current);
    // A user without a name or a password cannot log in, and a name another
    // user holds (not the one at row) is no key: said at its box.
    bool refuseUserEdits(int row);
    void clearUserEdits();
    TUser userFromEdits() const;
    QNetworkProxy proxy();
    // The service's list read again and shown; the device of id on tab as
    // it holds it, or nothing when the list did not come or lacks it.
    std::optional<TDevice> readBack(deviceaccess::Tab tab, const QString &id);

    // After a change that got no answer: the device list (or the users
    // file) is read again every little while, as the program's own request,
    // until the server answers, and shown; what the window remembered as
    // unanswered is settled when the list shows the change made or not.
    void rereadLater();
    void reread();
    void rereadDevices();
    void rereadUsers();

    struct AwaitedDevice {
        deviceaccess::Tab tab;
        TDevice before; // as listed when Save was pressed
        TDevice meant;  // as Save sent it
    };
    struct AwaitedUsers {
        std::vector<TUser> before;
        std::vector<TUser> meant;
    };
    std::optional<AwaitedDevice> m_awaitedDevice;
    std::optional<AwaitedUsers> m_awaitedUsers;
    QTimer *m_rereadTimer = nullptr;
    int m_rereadTries = 0;
    bool m_rereadRunning = false;
    // Counts the window's own reads and sends: a read back that a press
    // overtook speaks for nothing.
    int m_changes = 0;

    deviceaccess::DeviceLists m_lists;
    std::vector<TUser> m_users;
    DeviceGridModel *m_driversModel = nullptr;
    DeviceGridModel *m_repsModel = nullptr;
    DeviceGridModel *m_despatchModel = nullptr;
    // The device each device tab has chosen (its id; empty for none): the
    // one the boxes show and Save changes.
    std::array<QString, 3> m_chosen;
    bool m_keepingChoice = false;
    bool m_closing = false;
    bool m_formShown = false;
};

// Creates the window, shows it modally and releases it.
void RunDriverDevices();
