/*
 * Asks for an address and has the server mail a job's details to it. EMailJobDetails places the
 * dialog, LoadAddresses fills the address box and looks up the driver, and showEvent then shows or
 * hides the driver and despatch shortcuts, so loading has to come before showing. The shortcuts
 * only put their address in the box and click Send, which leaves accept as the one place that
 * sends.
 */
#include "jobactions/Screens/TFFrmJobDetailsEMail.h"

#include "board/FormEscape.h"
#include "board/WindowPlacement.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

TFFrmJobDetailsEMail::TFFrmJobDetailsEMail(QWidget *parent)
    : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(QStringLiteral("E-Mail Job Details"));
    auto *grid = new QGridLayout(this);
    email = new QComboBox(this);
    email->setEditable(true);
    email->setMinimumWidth(260);
    grid->addWidget(new QLabel(QStringLiteral("E-Mail Address :"), this), 0, 0);
    grid->addWidget(email, 0, 1);
    driverEMailLbl = new QLabel(QStringLiteral("Driver E-Mail :"), this);
    driverEmail = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("Despatch E-Mail :"), this);
    despatchEmail = new QLabel(this);
    grid->addWidget(driverEMailLbl, 1, 0);
    grid->addWidget(driverEmail, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(despatchEmail, 2, 1);
    auto *buttons = new QHBoxLayout;
    driverBtn = new QPushButton(QStringLiteral("&E-Mail Driver"), this);
    despatchBtn = new QPushButton(QStringLiteral("&E-Mail Despatch"), this);
    Button1 = new QPushButton(QStringLiteral("&Send"), this);
    platform::NameFinishingButton(Button1);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setDefault(true);
    for (QPushButton *b : {driverBtn, despatchBtn, Button1, Button2})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The box is editable, so setCurrentText puts the address in it even when it is not among the
    // listed ones.
    connect(driverBtn, &QPushButton::clicked, this, [this] {
        email->setCurrentText(driverEmail->text());
        Button1->click();
    });
    connect(despatchBtn, &QPushButton::clicked, this, [this] {
        email->setCurrentText(__global_despatch_email);
        Button1->click();
    });
}

// Book and day are kept because accept sends with them, long after this call.
void TFFrmJobDetailsEMail::LoadAddresses(int book, const QDate &bday, int drno)
{
    m_book = book;
    m_bday = bday;
    const std::optional<QStringList> addresses = LoadJobEmailAddresses(book, bday);
    email->clear();
    email->setCurrentText(QString());
    // Looked up before the early return below, so the driver's address can still be offered when
    // the address list did not come. A drno of 0 means no driver.
    dd = drno != 0 ? GetDriverDetails(drno) : nullptr;
    if (!addresses)
        return;
    email->addItems(*addresses);
    // Adding items to an empty combo box selects the first one. Blanking the text again means that
    // nobody is mailed unless an address is chosen or typed.
    email->setCurrentText(QString());
}

// Visibility is worked out at each showing from dd and the despatch address. A driver without
// details, or with only spaces for an address, loses label, address and button together.
void TFFrmJobDetailsEMail::showEvent(QShowEvent *event)
{
    const QString driverAddress = dd ? dd->dremail.trimmed() : QString();
    for (QWidget *w : std::initializer_list<QWidget *>{driverEMailLbl, driverEmail, driverBtn})
        w->setVisible(!driverAddress.isEmpty());
    driverEmail->setText(driverAddress);
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, despatchEmail, despatchBtn})
        w->setVisible(!__global_despatch_email.isEmpty());
    despatchEmail->setText(__global_despatch_email);
    QDialog::showEvent(event);
}

void TFFrmJobDetailsEMail::accept()
{
    const QPointer<TFFrmJobDetailsEMail> self(this);
    const QString address = email->currentText();
    const UnansweredSend::Send words{.fields = {{QStringLiteral("Job"), QString::number(m_book)},
                                                {QStringLiteral("E-Mail Address"), address}},
                                     .what = QStringLiteral("the e-mail of job %1's details").arg(m_book),
                                     .happened = QStringLiteral("gone through"),
                                     .inFull = QStringLiteral("the e-mail of job %1's details to \"%2\"").arg(m_book).arg(address)};
    const CommandAnswer sent = m_unanswered.send(words, [&] { return SendJobDetailsEmail(m_book, m_bday, address); });
    // The dialog may be gone by the time send returns, so self is tested first: m_unanswered is a
    // member and must not be touched after that. A stopped send leaves the dialog open without a
    // message.
    if (!self || m_unanswered.stopped())
        return;
    // A refusal is only one that kept it from going; what the server made
    // of it is not said.
    if (!sent.accepted) {
        platform::Dialogs::error(sent.reason);
        return;
    }
    QDialog::accept();
}

// The dialog is moved up when it would run off the bottom of the primary screen: 300 high at y 900
// on a 1080 screen, it goes to 780. adjustSize has to come first, since the height is not settled
// before it, and it measures with the driver and despatch rows still counted.
void EMailJobDetails(int x, int y, int book, const QDate &bday, int drno)
{
    TFFrmJobDetailsEMail form;
    form.adjustSize();
    int top = y;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        if (top + form.height() > screen->geometry().height())
            top = screen->geometry().height() - form.height();
    PlaceWholeAt(&form, QPoint(x, top));
    form.LoadAddresses(book, bday, drno);
    form.exec();
}
