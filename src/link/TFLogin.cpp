/*
 * Runs the login window, from asking for a user name and password to loading the data the program
 * needs. One edit field serves both questions, and the prompt's text tells which of them Enter
 * answers. A verified login calls accept, which leads into done, where the data is loaded and the
 * main window's callback runs while this window is still up. m_loading is set during that work and
 * keeps keys, the close box and repeated done calls from ending the window early. Beside this, a
 * timer started on show looks for a newer build once and may offer the update button.
 */
#include "link/TFLogin.h"

#include "link/AppTools.h"
#include "link/Globals.h"
#include "link/HostAddress.h"
#include "link/LoginGlobals.h"
#include "link/LoginLoad.h"
#include "link/LoginRequests.h"
#include "link/ReferenceData.h"
#include "link/TFSetup.h"
#include "link/TFZELP.h"
#include "link/VerInfo/TFDownload.h"
#include "link/VerInfo/TVerInfo.h"
#include "link/VerInfo/UpdateService.h"
#include "link/XMLValues.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/EnterKey.h"
#include "platform/QuitSignals.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Also serves as the stage marker: enterPressed compares the prompt with this text, so the prompt
// must not be given any other wording for the name stage.
const QString UsernameText = QStringLiteral("Username");
const QString PasswordText = QStringLiteral("Password");
const QString LoginFailedText = QStringLiteral("Login Failed, try again");
constexpr int MaxFailures = 3;

}

TFLogin::TFLogin(QWidget *parent)
    : QDialog(parent)
    , programPath(QCoreApplication::applicationFilePath())
{
    setWindowTitle(QStringLiteral("Corvane"));
    platform::NameNoFinishingButton(this);
    PromptLabel = new QLabel(UsernameText, this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    // The password shows one "*" per character.
    Edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    CompanyLabel = new QLabel(QStringLiteral("Company"), this);
    CompanyList = new QListWidget(this);
    StatusLabel = new QLabel(this);
    VersionLabel = new QLabel(this);
    DebugLabel = new QLabel(this);
    DebugLabel->hide();
    ConfigureButton = new QPushButton(QStringLiteral("Configure"), this);
    ResetButton = new QPushButton(QStringLiteral("Reset despatch window sizes"), this);
    UpdateButton = new QPushButton(QStringLiteral("Update"), this);
    UpdateButton->hide();
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then click
    // one of them instead of answering the prompt.
    for (QPushButton *b : {ConfigureButton, ResetButton, UpdateButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *form = new QGridLayout;
    form->addWidget(PromptLabel, 0, 0);
    form->addWidget(Edit, 0, 1);
    form->addWidget(CompanyLabel, 1, 0, Qt::AlignTop);
    form->addWidget(CompanyList, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ConfigureButton);
    buttons->addWidget(ResetButton);
    buttons->addStretch();
    buttons->addWidget(UpdateButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(StatusLabel);
    layout->addWidget(VersionLabel);
    layout->addWidget(DebugLabel);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    VersionTimer = new QTimer(this);
    VersionTimer->setInterval(100);
    connect(VersionTimer, &QTimer::timeout, this, &TFLogin::versionCheck);
    connect(ConfigureButton, &QPushButton::clicked, this, &TFLogin::configureClicked);
    connect(ResetButton, &QPushButton::clicked, this, &TFLogin::resetClicked);
    connect(UpdateButton, &QPushButton::clicked, this, &TFLogin::updateClicked);

    // The window sees every key first.
    for (QWidget *w : {static_cast<QWidget *>(Edit), static_cast<QWidget *>(CompanyList),
                       static_cast<QWidget *>(ConfigureButton), static_cast<QWidget *>(ResetButton),
                       static_cast<QWidget *>(UpdateButton)})
        w->installEventFilter(this);

    // Started detached, so the new program outlives this one.
    startProgram = [](const QString &program) {
        return QProcess::startDetached(program, {}, QDir::currentPath());
    };
    // Only raises the flag; updateClicked closes the window itself afterwards.
    terminateApplication = [] { __global_applicationterminated = true; };
    runSetup = RunSetup;
}

// Puts the window back to its first state: name stage, no failures, a freshly read server list and
// an empty registry setting. Must run before the window is shown, as RunLogin does.
void TFLogin::prepare(const QString &serverListFile)
{
    Edit->show();
    StatusLabel->clear();
    setWindowTitle(QStringLiteral("Corvane"));
    uname.clear();
    passwd.clear();
    failures = 0;
    DebugLabel->hide();
    toUsernameStage();

    m_entries = ReadServerList(serverListFile);
    CompanyList->clear();
    for (const tcompany &c : m_entries)
        CompanyList->addItem(c.name);
    if (!m_entries.isEmpty())
        CompanyList->setCurrentRow(0);
    // With a single server the list is hidden, but its row 0 is still current, so selectedEntry
    // finds it. With none, ValidLogin takes its settings from the command line instead.
    const bool several = m_entries.size() >= 2;
    CompanyList->setVisible(several);
    CompanyLabel->setVisible(several);

    __global_regsetting.clear();
    Edit->setFocus();
}

// The pointer goes into m_entries and holds only until prepare reads the list again. It is null
// when no row is current (row -1), and callers must allow for that.
const tcompany *TFLogin::selectedEntry() const
{
    const int row = CompanyList->currentRow();
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

void TFLogin::toUsernameStage()
{
    PromptLabel->setText(UsernameText);
    Edit->clear();
    Edit->setEchoMode(QLineEdit::Normal);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored, and must not start another version check.
void TFLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    VersionLabel->setText(TVerInfo().versionLabel());
    if (FZELP)
        FZELP->loginRunning = true;
    // The check runs from the event loop about 100 ms later, not inside the show event, so
    // fetching the version file does not hold up the window's appearance.
    VersionTimer->start();
}

void TFLogin::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event))
        return;
    QDialog::keyPressEvent(event);
}

// Catches key presses before the focused child gets them. Enter therefore answers the prompt even
// when the company list or a button has the focus, and a handled key goes no further.
bool TFLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up. While loading, Escape and Enter are swallowed without
// effect; other keys take their normal way.
bool TFLogin::handleKey(const QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape;
    if (m_loading)
        return escape || IsEnterPress(event);
    if (escape) {
        reject();
        return true;
    }
    if (IsEnterPress(event)) {
        enterPressed();
        return true;
    }
    return false;
}

void TFLogin::closeEvent(QCloseEvent *event)
{
    // Loading runs to its end; the window closes after it.
    if (m_loading) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The first Enter stores the name and turns the field into a password field; the second tries the
// login. Surrounding spaces are cut from both, and an empty entry is ignored without counting as a
// failure.
void TFLogin::enterPressed()
{
    if (PromptLabel->text() == UsernameText) {
        StatusLabel->clear();
        uname = Edit->text().trimmed();
        if (uname.isEmpty())
            return;
        PromptLabel->setText(PasswordText);
        Edit->clear();
        Edit->setEchoMode(QLineEdit::Password);
        return;
    }
    passwd = Edit->text().trimmed();
    if (passwd.isEmpty())
        return;
    QString msg;
    if (ValidLogin(msg)) {
        // Set before accept, because accept does the whole load before it returns.
        __global_zelusername = uname;
        __global_zelfullname.clear();
        platform::Dialogs::setTitle(QStringLiteral("Corvane : ") + uname);
        accept();
        return;
    }
    // A failed attempt starts again from the name, not just the password.
    passwd.clear();
    toUsernameStage();
    ++failures;
    // Each false from ValidLogin counts, including a missing server address. Failures 1 and 2 show
    // the message and leave the window open; the third closes it as rejected.
    if (failures >= MaxFailures) {
        platform::Dialogs::error(QStringLiteral("Too Many Login failures.\rTry again"));
        reject();
        return;
    }
    StatusLabel->setText(msg);
}

// Settles the server settings first, then verifies the user, and only then stores the session and
// logs in to the second connection. The order matters: applyServerSettings must come after the
// globals have been filled, and both connections must be closed before that.
bool TFLogin::ValidLogin(QString &msg)
{
    // Set up front, so every early return below leaves a text for the status line.
    msg = LoginFailedText;
    if (!FZELP || !FDD2ZELP)
        return false;
    // A new attempt may go to another server: start both connections afresh.
    FZELP->closeConnection();
    FDD2ZELP->closeConnection();

    if (m_entries.isEmpty())
        InitGlobals(QCoreApplication::arguments().mid(1));
    else
        useSelectedServer();
    FZELP->applyServerSettings();
    FDD2ZELP->applyServerSettings();
    if (FZELP->serverAddress().isEmpty()) {
        platform::Dialogs::error(
            QStringLiteral("No address has been specified. Click setup to enter the address of the server"));
        return false;
    }

    // An unreadable answer gets a box of its own; any other refusal shows only the general message
    // in the status line.
    const LoginVerification verified = VerifyLogin(uname, passwd);
    if (verified.outcome == LoginVerification::Unreadable)
        platform::Dialogs::error(QStringLiteral("Unknown message []"));
    if (verified.outcome != LoginVerification::Accepted)
        return false;
    __global_user_profile = verified.profile;
    // Kept on the main connection, which is where the session id is stored for later use.
    FZELP->authid = verified.sessionId;

    // Only a verified user opens the remote-file session and is announced.
    QString host, ip, hostError;
    GetIPFromHost(host, ip, hostError);
    const RemoteFileAccount account = ReadRemoteFileAccount();
    QString reason;
    // The reason text is not looked at: the user is already verified, and the login goes on
    // whatever it says.
    FDD2ZELP->Login(account.user, account.password, reason);

    SendLogon(uname, ip);
    return true;
}

// Both accept and reject end up here. The load comes before the base class call, so the window
// stays visible and shows progress, and a failed load can still turn an accepted login into a
// rejected one.
void TFLogin::done(int result)
{
    // The load and the main window opening after it run to their end: the
    // window closes after them.
    if (m_loading)
        return;
    // A quit signal ends the login as Escape does, also once verified.
    if (platform::QuitRequested())
        result = QDialog::Rejected;
    if (result == QDialog::Accepted && !loadEverything())
        result = QDialog::Rejected;
    VersionTimer->stop();
    // Must precede whenLoaded, so that what it opens finds the user name and heading already set.
    if (result == QDialog::Accepted)
        takeLoginGlobals();
    if (result == QDialog::Accepted && whenLoaded) {
        addStatus(QStringLiteral(".."));
        // Set again because loadEverything has cleared it. An attempt to close the window while
        // whenLoaded runs then returns at the top of this method.
        m_loading = true;
        whenLoaded();
        m_loading = false;
    }
    QDialog::done(result);
}

void TFLogin::addStatus(const QString &text)
{
    StatusLabel->setText(StatusLabel->text() + text);
    // Paints at once, without waiting for the event loop, which may not get a turn until the load
    // step is over.
    StatusLabel->repaint();
}

// Loads what the main window needs and returns false on failure or on a quit signal. The input
// widgets are hidden for good here, since either result closes the window.
bool TFLogin::loadEverything()
{
    m_loading = true;
    // The registry setting of the chosen server is put in place before the loading calls that
    // follow. Without a selection it stays empty, as prepare left it.
    if (const tcompany *entry = selectedEntry())
        __global_regsetting = entry->setting;
    LoadChannelInformation();
    PromptLabel->hide();
    Edit->hide();
    CompanyList->hide();
    CompanyLabel->hide();
    ConfigureButton->hide();
    StatusLabel->setText(QStringLiteral("Initialising ."));
    StatusLabel->repaint();

    LoadProgress progress;
    progress.step = [this] { addStatus(QStringLiteral("..")); };
    progress.status = [this](const QString &text) {
        StatusLabel->setText(text);
        StatusLabel->repaint();
    };
    const bool loaded = RunLoadSequence(progress);
    // Cleared before the error box and before returning, because done sets it again for its own
    // part.
    m_loading = false;
    // Stopped by a quit signal: nothing failed, the program is ending.
    if (!loaded && !platform::QuitRequested())
        platform::Dialogs::error(QStringLiteral("Failed to load driver information from ZEL"));
    return loaded && !platform::QuitRequested();
}

// Called after the window has closed. It sets the globals once more, after whenLoaded has run, and
// tells the caller whether the login succeeded.
bool TFLogin::finishLogin()
{
    if (result() != QDialog::Accepted)
        return false;
    takeLoginGlobals();
    return true;
}

// With a server named North and user sam the dialog title becomes "North ZEL: sam"; with no server
// selected it is "ZEL : sam" and the heading is empty.
void TFLogin::takeLoginGlobals()
{
    __global_zelusername = uname;
    __global_zelfullname = uname;
    const tcompany *entry = selectedEntry();
    __global_mainheading = entry ? entry->name : QString();
    platform::Dialogs::setTitle(entry ? entry->name + QStringLiteral(" ZEL: ") + uname : QStringLiteral("ZEL : ") + uname);
}

// Runs once per show, as it stops its own timer first. An update left over from the previous run
// is finished before anything else; if that yields a text, it is shown and no new offer is looked
// for.
void TFLogin::versionCheck()
{
    VersionTimer->stop();
    downloadFile.clear();
    const QString finished = FinishPreviousUpdate(QFileInfo(programPath).absolutePath());
    if (!finished.isEmpty()) {
        VersionLabel->setText(finished);
        return;
    }
    UpdateButton->hide();
    const UpdateServiceSettings settings = ReadUpdateServiceSettings();
    UpdateClient client(settings);
    const std::optional<UpdateOffer> offer = ParseVersionFile(client.fetchVersionFile());
    if (!offer)
        return;
    // Remembered for updateClicked, which passes all three to the download. They are filled in
    // even if the offer proves no newer, but the button then stays hidden.
    downloadFile = offer->filename;
    downloadDescription = offer->description;
    downloadFileSize = offer->filesize;
    const TVerInfo running;
    if (!IsNewerOffer(*offer, {running.major(), running.minor(), running.release()}))
        return;
    VersionLabel->setText(OfferText(*offer));
    // Without the site's update key the console only says that a newer build
    // exists: it has no way to tell the maker's build from another.
    UpdateButton->setVisible(CanInstallUpdates(settings) && CanWriteIn(QFileInfo(programPath).absolutePath()));
}

// Downloads the offered file, puts it in place of this program, starts that and closes the login
// as rejected. If applying it fails, the downloaded file is deleted and the error shown, and the
// login can go on.
void TFLogin::updateClicked()
{
    // Disabled first, so that a second click during the download cannot start another one.
    UpdateButton->setEnabled(false);
    QString saved;
    if (RunFileDownload(downloadFile, downloadFileSize, downloadDescription, &saved)) {
        QString error;
        if (ApplyUpdate(saved, programPath, &error)) {
            UpdateButton->hide();
            startProgram(programPath);
            terminateApplication();
            reject();
            return;
        }
        QFile::remove(saved);
        platform::Dialogs::error(error);
    }
    UpdateButton->hide();
}

// Copies the chosen server's address and ports into the globals. With no selection they keep their
// values.
void TFLogin::useSelectedServer()
{
    if (const tcompany *entry = selectedEntry()) {
        __global_kavr_port = QString::number(entry->kavr);
        __global_zelp_port = QString::number(entry->zelp);
        __global_server_address = entry->ip;
    }
}

void TFLogin::configureClicked()
{
    // The selection goes into the globals before setup opens. Afterwards the connection is closed,
    // so nothing goes on over one opened with the earlier settings.
    useSelectedServer();
    if (runSetup)
        runSetup();
    if (FZELP)
        FZELP->closeConnection();
}

void TFLogin::resetClicked()
{
    if (!platform::Dialogs::question(QStringLiteral("Are you sure you want to reset all the window size information?")))
        return;
    // The key depends on the selected server's setting, so the entries of servers with other
    // settings are left alone. It is deleted whole and flushed before the user is told.
    const tcompany *entry = selectedEntry();
    platform::Registry key = DespatchUserKey(entry ? entry->setting : QString());
    key.deleteKey();
    key.flush();
    platform::Dialogs::information(QStringLiteral("All window size information has been reset to defaults"));
}

// Blocks until the window closes. whenLoaded is called from within exec, before the window goes,
// and the result is true only for a login that was verified and fully loaded.
bool RunLogin(const std::function<void()> &whenLoaded)
{
    TFLogin window;
    window.whenLoaded = whenLoaded;
    window.prepare();
    window.exec();
    return window.finishLogin();
}
