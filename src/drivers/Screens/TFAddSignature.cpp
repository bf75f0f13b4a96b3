/*
 * Finds a job and uploads a signature file for one of its legs, picked from disk or scanned.
 * SearchClick puts the job in myJob and its day in shownDay, and the upload goes by these, not by
 * what the boxes hold; editing number or date drops the job again. Both upload buttons check with
 * mayUpload and end in UploadFile, which checks again, sends and reports failure. The modal flag,
 * set by SetJob before the dialog is shown, chooses between one fixed job and a run of jobs.
 * Waiting for the server or scanner can outlast the dialog, so members are touched afterwards only
 * once a QPointer shows it is still there.
 */
#include "drivers/Screens/TFAddSignature.h"

#include "board/TFZELDespatch.h"
#include "drivers/SignatureUploadRequests.h"
#include "drivers/SignatureUploadRules.h"
#include "jobs/TDriverListHandler.h"
#include "link/Clock.h"
#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "link/JobDay.h"
#include "link/LayoutOptions.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/Scanner.h"
#include "platform/Shell.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Made without text, as showJob fills it in; selectable so that an address or a name can be copied
// out.
QLabel *signatureCaption(QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(parent);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Handed to signatureupload::Captions as its way to look up a driver. For an unknown driver it
// returns false and leaves both strings as they were.
bool signatureDriver(int drno, QString &despno, QString &name)
{
    const TdriverDetails *d = GetDriverDetails(drno);
    if (!d)
        return false;
    despno = d->GetDriverDisplayNumber();
    name = d->drname;
    return true;
}

}

TFAddSignature::TFAddSignature(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add Signature"));
    platform::NameNoFinishingButton(this);

    JobNumber = new QLineEdit(this);
    JobDate = new QDateEdit(this);
    JobDate->setCalendarPopup(true);
    // The fourth of March begins 3/4 in the first form and 4/03 in the second.
    JobDate->setDisplayFormat(__global_usa ? QStringLiteral("M/d/yyyy") : QStringLiteral("d/MM/yyyy"));
    SearchButton = new QToolButton(this);
    SearchButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SearchButton->setToolTip(QStringLiteral("Search for thie job"));
    LegNo = new QSpinBox(this);
    // A fixed range for the box only; mayUpload compares the leg with the job's own number of
    // stops.
    LegNo->setRange(1, 55);
    LegNo->setValue(1);
    PrintedName = new QLineEdit(this);
    UploadButton = new QPushButton(QStringLiteral("Upload File"), this);
    ScanButton = new QPushButton(QStringLiteral("Scan Image"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {UploadButton, ScanButton, CancelButton})
        b->setAutoDefault(false);

    BookLabel = signatureCaption(this, true);
    QFont big = BookLabel->font();
    // Six points above the bold caption font: 9 becomes 15.
    big.setPointSize(big.pointSize() + 6);
    BookLabel->setFont(big);
    ServiceLabel = signatureCaption(this, true);
    CustomerTitle = new QLabel(QStringLiteral("Customer : "), this);
    CustomerLabel = signatureCaption(this);
    DriverTitle = new QLabel(QStringLiteral("Driver :"), this);
    DriverLabel = signatureCaption(this);
    PickupTime = signatureCaption(this);
    DeliveryTime = signatureCaption(this);
    PickupSuburb = signatureCaption(this, true);
    DeliverySuburb = signatureCaption(this, true);
    PickupAddress = signatureCaption(this);
    DeliveryAddress = signatureCaption(this);

    auto *find = new QGridLayout;
    find->addWidget(new QLabel(QStringLiteral("Job Number :"), this), 0, 0);
    find->addWidget(JobNumber, 0, 1);
    find->addWidget(SearchButton, 0, 2);
    find->addWidget(new QLabel(QStringLiteral("Job Date :"), this), 1, 0);
    find->addWidget(JobDate, 1, 1);

    auto *details = new QGridLayout;
    details->addWidget(BookLabel, 0, 0);
    details->addWidget(ServiceLabel, 1, 0);
    details->addWidget(CustomerTitle, 0, 1);
    details->addWidget(CustomerLabel, 0, 2, 1, 2);
    details->addWidget(DriverTitle, 1, 1);
    details->addWidget(DriverLabel, 1, 2, 1, 2);
    details->addWidget(PickupTime, 2, 0, 1, 2);
    details->addWidget(DeliveryTime, 2, 2, 1, 2);
    details->addWidget(PickupSuburb, 3, 0, 1, 2);
    details->addWidget(DeliverySuburb, 3, 2, 1, 2);
    details->addWidget(PickupAddress, 4, 0, 1, 2);
    details->addWidget(DeliveryAddress, 4, 2, 1, 2);
    details->setColumnStretch(2, 1);
    details->setColumnMinimumWidth(0, 120);
    auto *frame = new QWidget(this);
    // The style sheet selects by this name, so the border and background stay on the frame and
    // aren't repeated on each label inside it.
    frame->setObjectName(QStringLiteral("jobFrame"));
    frame->setStyleSheet(QStringLiteral("#jobFrame { background: #FFFBF0; border: 1px solid #C0C0C0; }"));
    frame->setLayout(details);
    frame->setMinimumHeight(120);

    auto *sign = new QGridLayout;
    sign->addWidget(new QLabel(QStringLiteral("Leg No :"), this), 0, 0);
    sign->addWidget(LegNo, 0, 1);
    sign->addWidget(new QLabel(QStringLiteral("Printed Name :"), this), 1, 0);
    sign->addWidget(PrintedName, 1, 1, 1, 2);
    sign->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(UploadButton);
    buttons->addWidget(ScanButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(frame);
    layout->addLayout(sign);
    layout->addLayout(buttons);
    resize(600, 330);

    connect(SearchButton, &QToolButton::clicked, this, &TFAddSignature::SearchClick);
    connect(UploadButton, &QPushButton::clicked, this, &TFAddSignature::UploadFileClick);
    connect(ScanButton, &QPushButton::clicked, this, &TFAddSignature::ScanImageClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // What is shown is the job an upload goes to: a number or a date changed
    // after the search no longer names it, so it goes until searched again.
    connect(JobNumber, &QLineEdit::textChanged, this, &TFAddSignature::forgetShownJob);
    connect(JobDate, &QDateEdit::dateChanged, this, &TFAddSignature::forgetShownJob);
}

TFAddSignature::~TFAddSignature()
{
    // Covers a dialog that goes while a scan is still on disk, for instance during its upload.
    forgetScan();
}

// Call it before the dialog is shown: FormShow reads modal to decide whether to search for this
// job or to clear the number and start with today.
void TFAddSignature::SetJob(int book, const QDate &bday)
{
    JobNumber->setText(QString::number(book));
    JobDate->setDate(bday);
    JobNumber->setEnabled(false);
    JobDate->setEnabled(false);
    // Search stays: a job not found as the dialog opens can be searched again,
    // and nothing goes until it is shown.
    modal = true;
}

void TFAddSignature::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not wipe what was typed. The call is queued so that FormShow, whose search may open an
    // error box, runs after the show event has finished.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TFAddSignature::FormShow, Qt::QueuedConnection);
}

void TFAddSignature::clearCaptions()
{
    for (QLabel *l : {BookLabel, ServiceLabel, CustomerLabel, DriverLabel, PickupTime, DeliveryTime, PickupSuburb,
                      DeliverySuburb, PickupAddress, DeliveryAddress})
        l->clear();
}

// Resets the dialog each time it is shown by the program. Free, it waits for a number with the
// titles hidden; for one job it searches straight away.
void TFAddSignature::FormShow()
{
    LegNo->setValue(1);
    clearCaptions();
    PrintedName->clear();
    if (!modal) {
        JobDate->setDate(LocalToday());
        JobNumber->clear();
        CustomerTitle->hide();
        DriverTitle->hide();
        JobNumber->setFocus();
        return;
    }
    SearchClick();
}

void TFAddSignature::SearchClick()
{
    // Text that is no job number is said as such, not looked for.
    FigureRule number = JobNumberRule(QStringLiteral("Job Number"));
    // An empty box is refused too, rather than read as job 0.
    number.emptyIsZero = false;
    qint64 book = 0;
    // The figure in book serves the check alone; the search below takes the text of the box.
    if (!TakeFieldWhole(JobNumber, number, book))
        return;
    std::optional<TZELJob> found = signatureupload::FindJob(JobNumber->text(), JobDate->date());
    // myJob is left as it was. A change of number or date would already have dropped it, so a job
    // still shown is one found for the same number and date.
    if (!found) {
        platform::Dialogs::error(QStringLiteral("Failed to locate this job"));
        return;
    }
    myJob = std::make_unique<TZELJob>(std::move(*found));
    // Kept beside the job, as the upload needs the day it was found on and the job is sent by
    // number and day.
    shownDay = JobDate->date();
    // The despatch window may not exist, and the search works without it.
    if (FZELDespatch)
        FZELDespatch->ShowJob(myJob->book, JobDayFromDate(JobDate->date()), true, false);
    showJob(*myJob);
}

void TFAddSignature::showJob(const TZELJob &job)
{
    const signatureupload::JobCaptions c = signatureupload::Captions(job, signatureDriver);
    // The titles stay hidden until there is a job to put beside them.
    CustomerTitle->show();
    DriverTitle->show();
    BookLabel->setText(c.book);
    ServiceLabel->setText(c.service);
    CustomerLabel->setText(c.customer);
    DriverLabel->setText(c.driver);
    PickupTime->setText(c.pickupTime);
    DeliveryTime->setText(c.deliveryTime);
    PickupSuburb->setText(c.pickupSuburb);
    PickupAddress->setText(c.pickupAddress);
    DeliverySuburb->setText(c.deliverySuburb);
    DeliveryAddress->setText(c.deliveryAddress);
}

// Runs at every change of the number or date, including changes made by code. The first keystroke
// after a search drops the job and clears the captions; later ones find no job and return at once.
void TFAddSignature::forgetShownJob()
{
    if (!myJob)
        return;
    myJob.reset();
    clearCaptions();
    CustomerTitle->hide();
    DriverTitle->hide();
}

// Called before the file dialog or the scanner is opened, and again by UploadFile, since that can
// be called directly. It shows the refusal itself, so callers just stop.
bool TFAddSignature::mayUpload()
{
    // A job counts as having at least one leg: no stops gives 1, three stops give 3. With no job
    // the count is 1 as well, and the null job is passed on for CheckUpload to judge.
    const signatureupload::UploadRefusal refusal =
        signatureupload::CheckUpload(myJob != nullptr, JobNumber->text(), PrintedName->text(), LegNo->value(),
                                     myJob ? std::max(1, int(myJob->Stops.size())) : 1);
    if (!refusal)
        return true;
    using Box = signatureupload::UploadRefusal::Box;
    // A leg number goes by RefuseIn's answer turned round: the upload may go on only if RefuseIn
    // returns false.
    if (refusal.box == Box::LegNo)
        return !RefuseIn(LegNo, refusal.text);
    platform::Dialogs::errorAt(refusal.box == Box::PrintedName ? PrintedName : JobNumber, refusal.text);
    return false;
}

void TFAddSignature::enableButtons(bool upload, bool scan, bool cancel)
{
    UploadButton->setEnabled(upload);
    ScanButton->setEnabled(scan);
    CancelButton->setEnabled(cancel);
}

// Deletes the file named in tempfilename and clears the name. With no name it does nothing, so it
// can be called at any point, and a file the user picked is never put in tempfilename and so isn't
// deleted.
void TFAddSignature::forgetScan()
{
    if (!tempfilename.isEmpty())
        QFile::remove(tempfilename);
    tempfilename.clear();
}

// Returns true only when the server accepted the file. The buttons are then left as they are, for
// the caller to enable again or to close the dialog; on a refusal or failure they are set here.
bool TFAddSignature::UploadFile(const QString &fileName, QAbstractButton *pressed)
{
    if (!mayUpload()) {
        enableButtons(true, true, true);
        return false;
    }
    // The result is kept because Upload takes it along with the file name.
    const signatureupload::FileCheck check = signatureupload::CheckFile(fileName);
    if (!check.error.isEmpty()) {
        platform::Dialogs::error(check.error);
        enableButtons(true, ScanButton->isEnabled(), true);
        return false;
    }
    // Taken from the job found, not from the number box.
    const QString book = QString::number(myJob->book);
    // Kept for the job's signature, not the window or the search that
    // showed it: another window, or this one after another search, asks too.
    UnansweredSend unansweredUpload(UnansweredSend::Scope::Record);
    // Built before the send, from the same job, day, leg and name that Upload is given, so what is
    // said about an unanswered upload matches what was sent.
    const UnansweredSend::Send words{
        .fields = {{QStringLiteral("Job"), book},
                   {QStringLiteral("Job Date"), QLocale().toString(shownDay, QLocale::ShortFormat)},
                   {QStringLiteral("Leg"), QString::number(LegNo->value())},
                   {QStringLiteral("Printed Name"), PrintedName->text()},
                   {QStringLiteral("File"), QDir::toNativeSeparators(fileName)}},
        .what = QStringLiteral("the signature for job ") + book,
        .happened = QStringLiteral("gone through"),
        .verb = QStringLiteral("Upload"),
        .inFull = QStringLiteral("the signature of \"%1\" for job %2, leg %3")
                      .arg(PrintedName->text().trimmed(), book)
                      .arg(LegNo->value())};
    const QPointer<TFAddSignature> self(this);
    const CommandAnswer answer = unansweredUpload.send(words, [&] {
        return platform::WaitForAnswer(this, pressed, QStringLiteral("Uploading…"), [&] {
            return signatureupload::Upload(book, shownDay, LegNo->value(), PrintedName->text(), fileName, check);
        });
    });
    // Comes before any use of a button. unansweredUpload is a local, so it can still be asked
    // below.
    if (!self)
        return false;
    // Nothing is lost: the job and the file stay for another try.
    if (unansweredUpload.stopped()) {
        enableButtons(true, true, true);
        return false;
    }
    if (!answer.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to upload the file\r") + answer.reason);
        enableButtons(true, true, true);
        return false;
    }
    return true;
}

void TFAddSignature::UploadFileClick()
{
    // Refused before the user is sent looking for a file.
    if (!mayUpload())
        return;
    enableButtons(false, false, false);
    // A file already named in tempfilename is sent without asking for one.
    QString file = tempfilename;
    if (file.isEmpty()) {
        file = platform::Dialogs::openFileName(QStringLiteral("Open"), QString(), signatureupload::FileFilter());
        if (file.isEmpty()) {
            enableButtons(true, false, true);
            return;
        }
    }
    const QPointer<TFAddSignature> self(this);
    // UploadFile has already told the user why it failed, so there is nothing to add here. A
    // dialog that has gone must not be touched either.
    if (!UploadFile(file, UploadButton) || !self)
        return;
    // Removes the file just sent if it came from tempfilename; one picked from disk stays where it
    // is.
    forgetScan();
    if (!modal) {
        LegNo->setValue(1);
        PrintedName->clear();
        // The job shown goes with its number: the next upload is searched for.
        JobNumber->clear();
        JobNumber->setFocus();
        JobNumber->selectAll();
        enableButtons(true, true, true);
    }
    platform::Dialogs::information(QStringLiteral("Signature uploaded successfully"));
    // The dialog for one job closes after the message has been read; the free one is ready for the
    // next number.
    if (modal)
        accept();
}

void TFAddSignature::ScanImageClick()
{
    // Refused before the scanner is worked, not after.
    if (!mayUpload())
        return;
    // Any earlier scan goes first, so tempfilename never names an old image while a new one is
    // being made.
    forgetScan();
    QImage image;
    QString error;
    platform::ScanSettings settings;
    settings.colour = true;
    settings.resolutionDpi = 150;
    const QPointer<TFAddSignature> self(this);
    // Looking for a scanner takes a few seconds even when there is none:
    // the dialog shows that it waits, as it does for the server.
    const bool scanned = platform::WaitForAnswer(this, ScanButton, QStringLiteral("Scanning…"), [&] {
        return platform::Scanner::scan(QString(), settings, &image, &error);
    });
    if (!self)
        return;
    if (!scanned) {
        const platform::Dialogs::SpeakingFor thisDialog(this);
        // A scan that failed without a reason is reported as no scanner.
        platform::Dialogs::error(error.isEmpty() ? platform::Scanner::noScannerMessage() : error);
        enableButtons(true, true, true);
        return;
    }
    enableButtons(false, false, false);
    // Its name goes with it: the job's attachments list it as it was named.
    const QString path = platform::Shell::savedFileName(QStringLiteral("Scan.jpg"));
    // The image is written to the path passed to the lambda, not straight to the final one; the
    // format is named because it shouldn't hang on that path's ending.
    if (!platform::PrivateFolder::replaceFile(path, [&image](const QString &fresh) { return image.save(fresh, "JPEG"); })) {
        platform::Dialogs::error(QStringLiteral("Failed to keep the scanned image in ") + path);
        enableButtons(true, true, true);
        return;
    }
    // Set only once the file is written, and before the upload, so that the destructor can delete
    // it if the dialog goes meanwhile.
    tempfilename = path;
    const bool uploaded = UploadFile(tempfilename, ScanButton);
    // The destructor has then already removed the scan.
    if (!self)
        return;
    forgetScan();
    if (uploaded)
        accept();
}

void RunAddSignature()
{
    TFAddSignature dialog;
    dialog.exec();
}

void RunAddSignatureByJob(int book, const QDate &bday)
{
    TFAddSignature dialog;
    // Must come before exec, which shows the dialog and so leads to FormShow.
    dialog.SetJob(book, bday);
    dialog.exec();
}
