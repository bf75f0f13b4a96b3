#pragma once

#include "link/ServerList.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The login window: the server to use, the user name and then the password
// in one field, then, still showing, the load of every reference list. It
// also offers a newer build of the program when the update service has one.
class TFLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFLogin(QWidget *parent = nullptr);

    // Back to the user-name stage with the servers of the list file. Called
    // before the window is shown (RunLogin does it).
    void prepare(const QString &serverListFile = QString::fromLatin1(ServerListFile));
    // After the window closed: true when the user logged in and everything
    // loaded (the login globals and the application title are then set).
    bool finishLogin();

    // Connects and verifies the entered user; on failure msg is the text
    // shown under the field.
    bool ValidLogin(QString &msg);

    // The chosen server entry; null when the list is empty.
    const tcompany *selectedEntry() const;
    const QList<tcompany> &entries() const { return m_entries; }
    bool loading() const { return m_loading; }

    QString uname;
    QString passwd;
    int failures = 0;
    QString downloadFile;
    QString downloadDescription;
    qint64 downloadFileSize = 0;
    // Run once everything has loaded, while the window still shows its
    // progress: the main window is built and shown from here, so that the
    // screen is never left empty between the two.
    std::function<void()> whenLoaded;

    QLabel *PromptLabel = nullptr; // "Username" or "Password"
    QLineEdit *Edit = nullptr;
    QLabel *CompanyLabel = nullptr;
    QListWidget *CompanyList = nullptr;
    QLabel *StatusLabel = nullptr;
    QLabel *VersionLabel = nullptr;
    QLabel *DebugLabel = nullptr;
    QPushButton *ConfigureButton = nullptr;
    QPushButton *ResetButton = nullptr;
    QPushButton *UpdateButton = nullptr;
    QTimer *VersionTimer = nullptr;

    void enterPressed();
    void versionCheck();
    void updateClicked();
    void configureClicked();
    void resetClicked();

    // The program file an update replaces, how the new one is started and
    // how this one is asked to end, and the setup window; tests replace them.
    QString programPath;
    std::function<bool(const QString &program)> startProgram;
    std::function<void()> terminateApplication;
    std::function<void()> runSetup;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(const QKeyEvent *event);
    void toUsernameStage();
    void useSelectedServer();
    bool loadEverything();
    // The user, the server's heading and the application title of a login
    // that loaded: set before the main window opens, which reads them.
    void takeLoginGlobals();
    void addStatus(const QString &text);

    QList<tcompany> m_entries;
    bool m_loading = false;
};

// Shows the login window modally; true when the user logged in and all data
// loaded. whenLoaded runs before the window closes on success.
bool RunLogin(const std::function<void()> &whenLoaded = {});
