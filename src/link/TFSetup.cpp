/*
 * Lets the user edit the server address and two ports, and carries them into the registry and the
 * running program. The dialog fills its fields from the globals; Ok hands their text on as typed,
 * and the save goes to the registry first, then the globals, then the restart hook. Cancel changes
 * none of these.
 */
#include "link/TFSetup.h"

#include "link/Globals.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SetupHooks &setupHooks()
{
    // Built on the first call, so it can be filled regardless of the order in which other files'
    // statics are set up.
    static SetupHooks hooks;
    return hooks;
}

bool SaveServerSetup(const QString &address, const QString &kavrPort, const QString &zelpPort)
{
    platform::Registry key = BrelvinKey();
    key.writeString(QStringLiteral("ServerAddress"), address);
    key.writeString(QStringLiteral("KAVRPort"), kavrPort);
    key.writeString(QStringLiteral("ZELPPort"), zelpPort);
    // Checked before the globals are touched: on failure the running program keeps its old
    // settings and nothing restarts.
    if (!key.flush()) {
        platform::Dialogs::error(QStringLiteral("Unable to save setup"));
        return false;
    }
    // Case is ignored: "HOST" against "host" is no change, so the global keeps its old spelling
    // and no restart follows.
    auto differs = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
    if (differs(address, __global_server_address) || differs(kavrPort, __global_kavr_port)
        || differs(zelpPort, __global_zelp_port)) {
        // Set before the hook runs, so that a restart reading the globals finds the new values.
        __global_server_address = address;
        __global_kavr_port = kavrPort;
        __global_zelp_port = zelpPort;
        if (setupHooks().restartListComms)
            setupHooks().restartListComms();
    }
    return true;
}

TFSetup::TFSetup(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Setup"));
    // Created without a parent; adding the form to the dialog's layout gives the dialog ownership.
    ServerAddress = new QLineEdit(__global_server_address);
    KAVRPort = new QLineEdit(__global_kavr_port);
    ZELPPort = new QLineEdit(__global_zelp_port);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Server Address"), ServerAddress);
    form->addRow(QStringLiteral("KAVR Port"), KAVRPort);
    form->addRow(QStringLiteral("ZELP Port"), ZELPPort);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFSetup::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Taken last, once the layout holds every row and button.
    setFixedSize(sizeHint());
}

void TFSetup::okClicked()
{
    SaveServerSetup(ServerAddress->text(), KAVRPort->text(), ZELPPort->text());
    accept();
}

void RunSetup()
{
    TFSetup setup;
    setup.exec();
}
