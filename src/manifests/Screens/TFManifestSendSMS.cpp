/*
 * Composes a text message from a template with wildcards, previews it against real jobs and sends
 * it to one customer or to those of a whole manifest. A change to the template or a step to
 * another job runs GetSMSText again and renews the example and its character count. sendClick asks
 * for confirmation and hands the jobs to sendAll, which holds back messages the user declines to
 * repeat, records the rest and sends them one by one. Its result decides whether the window
 * closes.
 */
#include "manifests/Screens/TFManifestSendSMS.h"

#include "board/Frames/HeadingRules.h"
#include "link/CommandAnswer.h"
#include "link/UnansweredSend.h"
#include "link/Clock.h"
#include "link/FieldRules.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "manifests/ManifestSmsRequests.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the count and its warning look together. A text that is short enough again gets the normal
// weight and an empty style sheet, so the warning does not linger.
void showCount(QLabel *label, const QString &text)
{
    label->setText(SmsCharCount(text));
    const bool tooLong = SmsTooLong(text);
    QFont f = label->font();
    f.setBold(tooLong);
    label->setFont(f);
    label->setStyleSheet(tooLong ? QStringLiteral("color: #800000;") : QString());
}

QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setMinimumWidth(160);
    return l;
}

}

TFManifestSendSMS::TFManifestSendSMS(const std::vector<TListJob> &jobs, const TListJob *job, const QString &description,
                                     QWidget *parent)
    : QDialog(parent)
{
    // Exactly one of the two is filled. With a single job, myJobList stays empty and jobs is
    // ignored; the rest of the class tests oneJob to tell the two cases apart.
    if (job)
        oneJob = *job;
    else
        myJobList = jobs;
    build();
    setWindowTitle(oneJob ? QStringLiteral("SMS Customer") : QStringLiteral("SMS Customers for Manifest"));
    lblDescription->setText(description);
    FormShow();
    // The size is fixed only after the description and the preview are filled in, so that the size
    // hint takes their contents into account.
    setFixedSize(sizeHint());
}

void TFManifestSendSMS::build()
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    lblDescription = new QLabel(this);
    QFont bold = lblDescription->font();
    bold.setBold(true);
    lblDescription->setFont(bold);
    left->addWidget(lblDescription);
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(new QLabel(QStringLiteral("Template"), this));
    cmbTemplate = new QComboBox(this);
    cmbTemplate->setMinimumWidth(220);
    btnSaveTemplate = new QPushButton(QStringLiteral("Save New Template"), this);
    btnDeleteTemplate = new QPushButton(QStringLiteral("Delete This Template"), this);
    templateRow->addWidget(cmbTemplate, 1);
    templateRow->addWidget(btnSaveTemplate);
    templateRow->addWidget(btnDeleteTemplate);
    left->addLayout(templateRow);
    left->addWidget(new QLabel(QStringLiteral("SMS Reply To E-Mail Address"), this));
    edtReplyTo = new QLineEdit(this);
    left->addWidget(edtReplyTo);
    auto *textHead = new QHBoxLayout;
    textHead->addWidget(new QLabel(QStringLiteral("SMS Template"), this));
    textHead->addStretch(1);
    lblTemplateCount = new QLabel(this);
    textHead->addWidget(lblTemplateCount);
    left->addLayout(textHead);
    memTemplate = new QPlainTextEdit(this);
    memTemplate->setFixedHeight(90);
    left->addWidget(memTemplate);
    auto *legend = new QGroupBox(QStringLiteral("Wildcards that can be used in your text"), this);
    auto *grid = new QGridLayout(legend);
    grid->setVerticalSpacing(1);
    int row = 0;
    for (const SmsPlaceholder &p : SmsPlaceholders()) {
        auto *b = new QToolButton(legend);
        b->setText(QString::fromLatin1(p.text));
        b->setAutoRaise(true);
        b->setMinimumWidth(100);
        const QString text = QString::fromLatin1(p.text);
        // The lambda takes its own copy of the text, because it runs long after the loop variable
        // is gone.
        connect(b, &QToolButton::clicked, this, [this, text] { insertPlaceholder(text); });
        grid->addWidget(b, row, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(p.legend), legend), row, 1);
        ++row;
    }
    left->addWidget(legend);
    root->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    auto *preview = new QGridLayout;
    lblJob = valueLabel(this);
    lblSuburb = valueLabel(this);
    lblRef1 = valueLabel(this);
    lblRef2 = valueLabel(this);
    const std::pair<const char *, QLabel *> fields[] = {
        {"Job :", lblJob}, {"Suburb :", lblSuburb}, {"Ref 1 :", lblRef1}, {"Ref 2 :", lblRef2}};
    row = 0;
    for (const auto &[caption, value] : fields) {
        preview->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0, Qt::AlignRight);
        preview->addWidget(value, row++, 1);
    }
    right->addLayout(preview);
    auto *exampleHead = new QHBoxLayout;
    exampleHead->addWidget(new QLabel(QStringLiteral("Example Text"), this));
    exampleHead->addStretch(1);
    lblExampleCount = new QLabel(this);
    exampleHead->addWidget(lblExampleCount);
    right->addLayout(exampleHead);
    memExample = new QPlainTextEdit(this);
    memExample->setReadOnly(true);
    memExample->setFixedHeight(110);
    right->addWidget(memExample);
    auto *stepRow = new QHBoxLayout;
    btnPrev = new QPushButton(QStringLiteral("Test Prev Job"), this);
    btnNext = new QPushButton(QStringLiteral("Test Next Job"), this);
    stepRow->addWidget(btnPrev);
    stepRow->addWidget(btnNext);
    right->addLayout(stepRow);
    auto *sendAtRow = new QHBoxLayout;
    chkSendAt = new QCheckBox(QStringLiteral("Send at :"), this);
    datePicker = new QDateEdit(this);
    datePicker->setCalendarPopup(true);
    datePicker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    timePicker = new QTimeEdit(this);
    timePicker->setDisplayFormat(QStringLiteral("HH:mm"));
    sendAtRow->addWidget(chkSendAt);
    sendAtRow->addWidget(datePicker);
    sendAtRow->addWidget(timePicker);
    right->addLayout(sendAtRow);
    chkPickups = new QCheckBox(QStringLiteral("SMS Pickups As Well"), this);
    right->addWidget(chkPickups);
    lblSendTime = new QLabel(this);
    right->addWidget(lblSendTime);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    btnSend = new QPushButton(QStringLiteral("Send SMS"), this);
    // Not a caption the buttons' rule knows.
    platform::NameFinishingButton(btnSend);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Qt makes push buttons in a dialog automatic defaults. With that off, neither of these two
    // becomes the default button just by taking the focus.
    btnSend->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    root->addLayout(right, 2);

    // activated comes only from the user's own choice. Setting the index in code, as fillTemplates
    // does, therefore never overwrites the text being edited.
    connect(cmbTemplate, &QComboBox::activated, this, &TFManifestSendSMS::templateChosen);
    connect(memTemplate, &QPlainTextEdit::textChanged, this, &TFManifestSendSMS::templateChanged);
    connect(btnPrev, &QPushButton::clicked, this, [this] {
        if (currentJob > 0) {
            --currentJob;
            showPreview();
        }
    });
    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (currentJob + 1 < int(myJobList.size())) {
            ++currentJob;
            showPreview();
        }
    });
    connect(chkSendAt, &QCheckBox::toggled, this, [this](bool on) {
        datePicker->setEnabled(on);
        timePicker->setEnabled(on);
        updateSendTime();
    });
    connect(datePicker, &QDateEdit::dateChanged, this, [this] { updateSendTime(); });
    connect(timePicker, &QTimeEdit::timeChanged, this, [this] { updateSendTime(); });
    connect(btnSaveTemplate, &QPushButton::clicked, this, &TFManifestSendSMS::saveTemplateClick);
    connect(btnDeleteTemplate, &QPushButton::clicked, this, &TFManifestSendSMS::deleteTemplateClick);
    connect(btnSend, &QPushButton::clicked, this, &TFManifestSendSMS::sendClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFManifestSendSMS::FormShow()
{
    // The pickers start at 08:00 on the next day, so a window opened on the 14th offers the 15th.
    // They stay disabled until "Send at" is ticked.
    const QDateTime tomorrow = LocalNow().addDays(1);
    datePicker->setDate(tomorrow.date());
    timePicker->setTime(QTime(8, 0));
    datePicker->setEnabled(false);
    timePicker->setEnabled(false);

    // Only an admin may edit, save or delete templates. Others can still choose one and change the
    // reply address. Deleting stays off for an admin too until a template is chosen or saved.
    m_admin = IsAdminUser(__global_zelusername);
    btnSaveTemplate->setEnabled(m_admin);
    btnDeleteTemplate->setEnabled(false);
    memTemplate->setReadOnly(!m_admin);

    edtReplyTo->clear();
    memTemplate->clear();
    currentJob = 0;
    templates = LoadSmsTemplates();
    fillTemplates(-1);

    // showPreview leaves the step buttons alone when there is a single job, so they are switched
    // off once here.
    if (oneJob) {
        btnPrev->setEnabled(false);
        btnNext->setEnabled(false);
    }
    showPreview();
    // Called by hand so that the counts, the example and the send time line are right before the
    // user has touched anything.
    templateChanged();
    updateSendTime();
}

void TFManifestSendSMS::fillTemplates(int select)
{
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // signals from reaching listeners. An index of -1 leaves no template chosen.
    const QSignalBlocker quiet(cmbTemplate);
    cmbTemplate->clear();
    for (const ttemplate &t : templates)
        cmbTemplate->addItem(t.Title);
    cmbTemplate->setCurrentIndex(select);
}

void TFManifestSendSMS::templateChosen(int index)
{
    if (index < 0 || index >= int(templates.size()))
        return;
    edtReplyTo->setText(templates[size_t(index)].replyTo);
    // Setting the text fires textChanged, so templateChanged renews the count and the example
    // without a call here.
    memTemplate->setPlainText(templates[size_t(index)].Text);
    btnDeleteTemplate->setEnabled(m_admin);
}

// The pointer leads into this window's own data, so callers don't free it. An empty manifest gives
// null, which the callers show as blank fields.
const TListJob *TFManifestSendSMS::previewJob() const
{
    if (oneJob)
        return &*oneJob;
    if (currentJob >= 0 && currentJob < int(myJobList.size()))
        return &myJobList[size_t(currentJob)];
    return nullptr;
}

QString TFManifestSendSMS::GetSMSText(const TListJob &job) const
{
    // The leading :: reaches the free function, which this method's own name would otherwise hide.
    // The example and the messages in sendAll both come through here, so both fill in the
    // wildcards the same way.
    return ::GetSMSText(job, memTemplate->toPlainText(), CurrentSmsContext());
}

void TFManifestSendSMS::templateChanged()
{
    showCount(lblTemplateCount, memTemplate->toPlainText());
    const TListJob *job = previewJob();
    showExample(job ? GetSMSText(*job) : QString());
}

void TFManifestSendSMS::showExample(const QString &text)
{
    memExample->setPlainText(text);
    showCount(lblExampleCount, text);
}

void TFManifestSendSMS::showPreview()
{
    const TListJob *job = previewJob();
    if (!oneJob) {
        // With three jobs, index 0 allows only Next, index 1 allows both, and index 2 allows only
        // Prev because 2 + 1 is not below 3.
        btnPrev->setEnabled(currentJob > 0);
        btnNext->setEnabled(currentJob + 1 < int(myJobList.size()));
    }
    lblJob->setText(job ? QString::number(job->book) : QString());
    lblRef1->setText(job ? QString(job->cref1) : QString());
    lblRef2->setText(job ? QString(job->cref2) : QString());
    lblSuburb->setText(job ? QString(job->tosub) : QString());
    showExample(job ? GetSMSText(*job) : QString());
}

// Worked out afresh at each call from the pickers, the preferred hours and the present time. The
// line in the window and each request therefore use the moment they are made, and a long run does
// not reuse the time worked out at its start.
std::optional<QDateTime> TFManifestSendSMS::sendTime() const
{
    const SmsHours hours{PrefManRestrictSMSTime, PrefManSMSStart, PrefManSMSFinish};
    return SmsSendTime(chkSendAt->isChecked(), QDateTime(datePicker->date(), timePicker->time()), hours,
                       GetTimeNow());
}

void TFManifestSendSMS::updateSendTime()
{
    lblSendTime->setText(SmsSendTimeLine(sendTime()));
}

void TFManifestSendSMS::insertPlaceholder(const QString &placeholder)
{
    // A read-only editor stops typing but not insertion from code, so without this test the
    // wildcard buttons would change the text for users who may not edit it.
    if (memTemplate->isReadOnly())
        return;
    memTemplate->insertPlainText(placeholder);
    memTemplate->setFocus();
}

void TFManifestSendSMS::saveTemplateClick()
{
    if (!m_admin)
        return;
    bool ok = false;
    const QString title = platform::Dialogs::inputText(QStringLiteral("Save Template"),
                                                       QStringLiteral("Enter the name of this template"), QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    // The list's order is also the order of the combo box, so the insert position serves as the
    // index to select. The whole list is saved again after the change.
    const size_t at = SmsTemplateInsertAt(templates, title);
    templates.insert(templates.begin() + qsizetype(at), ttemplate{edtReplyTo->text(), memTemplate->toPlainText(), title});
    fillTemplates(int(at));
    btnDeleteTemplate->setEnabled(true);
    SaveSmsTemplates(templates);
}

void TFManifestSendSMS::deleteTemplateClick()
{
    // The index is read before the question and used after it. Deleting leaves the text in the
    // editor, since fillTemplates touches only the combo box.
    const int index = cmbTemplate->currentIndex();
    if (!m_admin || index < 0 || index >= int(templates.size()))
        return;
    if (!platform::Dialogs::destructiveQuestion(
            QStringLiteral("Are you sure you want to delete the currently SMS Template?")))
        return;
    templates.erase(templates.begin() + index);
    fillTemplates(-1);
    btnDeleteTemplate->setEnabled(false);
    SaveSmsTemplates(templates);
}

void TFManifestSendSMS::sendClick()
{
    // No customer is texted an empty message.
    if (RefuseIn(memTemplate, FilledInProblem(QStringLiteral("SMS Template"), memTemplate->toPlainText())))
        return;
    std::vector<const TListJob *> jobs;
    bool asked = false;
    if (oneJob) {
        asked = platform::Dialogs::question(QStringLiteral("Are you sure you want to send this one text message to ") +
                                           oneJob->sms);
        jobs.push_back(&*oneJob);
    } else {
        // TextableJobs returns positions in myJobList, which are turned into pointers. They hold
        // as long as that list is not changed, and the question then names the exact number of
        // messages chosen.
        for (const size_t i : TextableJobs(myJobList, chkPickups->isChecked()))
            jobs.push_back(&myJobList[i]);
        asked = platform::Dialogs::question(
            QStringLiteral("Are you sure you want to send %1 SMS messages out for this manifest?").arg(jobs.size()));
    }
    // A No to the question closes the window too. It stays open only when sendAll returns false.
    if (asked && !sendAll(jobs))
        return;
    accept();
}

unanswered::Fields TFManifestSendSMS::sentFields() const
{
    // Describes the send as the user sees it, from the captions and present contents of the
    // window. The template's name is left out when none is chosen, and the pickups line when there
    // is a single job.
    unanswered::Fields fields{{QStringLiteral("Description"), lblDescription->text()}};
    if (cmbTemplate->currentIndex() >= 0)
        fields.push_back({QStringLiteral("Template"), cmbTemplate->currentText()});
    fields.push_back({QStringLiteral("SMS Template"), memTemplate->toPlainText()});
    fields.push_back({QStringLiteral("SMS Reply To E-Mail Address"), edtReplyTo->text()});
    fields.push_back({QStringLiteral("Send time"), SmsSendTimeLine(sendTime())});
    if (!oneJob)
        fields.push_back({QStringLiteral("SMS Pickups As Well"), chkPickups->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")});
    return fields;
}

namespace {

// One message of the act as a send of its own: known by its job, number
// and text, so that the same message sent again is known, and said whole.
UnansweredSend::Send SmsSend(const unanswered::Part &part)
{
    return {.fields = {{QStringLiteral("SMS Phone Number"), part.request.value(QStringLiteral("phone")).toString()},
                       {QStringLiteral("Message"), part.request.value(QStringLiteral("text")).toString()}},
            .what = QStringLiteral("the SMS for %1").arg(part.name),
            .happened = QStringLiteral("gone through"),
            .verb = QStringLiteral("Send"),
            .inFull = part.what};
}

}

// Works in three stages: decide which messages may go, build the record of them, then send in the
// same order. A return of true lets sendClick close the window.
bool TFManifestSendSMS::sendAll(const std::vector<const TListJob *> &confirmed)
{
    const QString replyTo = edtReplyTo->text();
    // This is the time as picked, or nothing when "Send at" is not ticked. It goes into the
    // message's record, while the request itself takes sendTime(), which also weighs the permitted
    // hours and the present time.
    const std::optional<QDateTime> pickedTime =
        chkSendAt->isChecked() ? std::optional<QDateTime>(QDateTime(datePicker->date(), timePicker->time())) : std::nullopt;
    // A message that got no answer before (in this window or one closed
    // since) may have reached the customer: it goes again only on a Yes.
    UnansweredSend eachMessage(UnansweredSend::Scope::Send);
    std::vector<const TListJob *> jobs;
    QStringList texts;
    std::vector<unanswered::Part> parts;
    for (const TListJob *job : confirmed) {
        // The text is made once and kept, so the message that was recorded is the one that is
        // sent, even if the wildcards would give something else later.
        const QString text = GetSMSText(*job);
        unanswered::Part part = SmsPart(*job, text, replyTo, pickedTime);
        if (!eachMessage.mayGo(SmsSend(part), [&] { return SendSMS(*job, text, replyTo, sendTime()); }))
            continue;
        // jobs, texts and parts grow together, so one index means the same message in all three. A
        // message that was held back is missing from each of them.
        jobs.push_back(job);
        texts << text;
        parts.push_back(std::move(part));
    }
    // None left to send: the window stays, as he left it.
    if (jobs.empty() && !confirmed.empty())
        return false;
    const int counted = oneJob ? 1 : int(jobs.size());
    if (jobs.empty()) {
        reportOutcome(counted, 0, QString());
        return true;
    }
    // What was confirmed goes on file whole, every message with its job,
    // number and text, before the first request goes.
    std::vector<UnansweredSend::Send> each;
    // Has to run before the act is built, because parts is moved into it there. each keeps the
    // same index as jobs.
    for (const unanswered::Part &part : parts)
        each.push_back(SmsSend(part));
    const QString what = oneJob ? QStringLiteral("the SMS to the customer of job %1").arg(oneJob->book)
                                : QStringLiteral("the %1 SMS to the customers of the manifest").arg(jobs.size());
    int failed = 0;
    QString reason;
    QString notOnFile; // why a message was not sent: it could not be put on file as going
    size_t went = 0;
    bool unanswered = false;
    eachMessage.send(
        {.fields = sentFields(), .what = what, .happened = QStringLiteral("gone through"), .parts = std::move(parts)},
        [&](UnansweredSend::Act &act) {
            for (size_t i = 0; i < jobs.size(); ++i) {
                const CommandAnswer r = act.part(i, [&] {
                    return platform::WaitForAnswer(this, btnSend, QStringLiteral("Sending…"), [&] {
                        return SendSMS(*jobs[i], texts[qsizetype(i)], replyTo, sendTime());
                    });
                });
                if (act.held())
                    break;
                // Not on file, neither it nor the rest go, each as little on file as it.
                if (!act.refusal().isEmpty()) {
                    notOnFile = r.reason;
                    // This message and those after it count as failed. With 5 jobs and a refusal
                    // at index 2, that adds 5 - 2 = 3, and went stays at 2.
                    failed += int(jobs.size() - i);
                    break;
                }
                ++went;
                if (!r.answered) {
                    // A server that stops answering would hold every further
                    // message for its full time-out: the rest are not sent,
                    // and said so, in the words of the message that got none.
                    unanswered = true;
                    // Lists the jobs after this one. With 5 messages and no answer at index 1, the
                    // three at indexes 2 to 4 are named, and the hint begins "3 of 5 SMS messages
                    // were not sent".
                    QStringList rest;
                    for (size_t j = i + 1; j < jobs.size(); ++j)
                        rest << QString::number(jobs[j]->book);
                    UnansweredSend::Send said = each[i];
                    said.hint = rest.isEmpty() ? QString()
                                : rest.size() == 1
                                    ? QStringLiteral("The SMS for job %1 was not sent.").arg(rest.constFirst())
                                    : QStringLiteral("%1 of %2 SMS messages were not sent, those for jobs %3.")
                                          .arg(rest.size())
                                          .arg(counted)
                                          .arg(rest.join(QStringLiteral(", ")));
                    act.sayNoAnswer(said);
                    return r;
                }
                // The server answered but turned the message down. The run goes on with the next
                // one, and only the first reason is kept for the report.
                if (!r) {
                    ++failed;
                    if (reason.isEmpty())
                        reason = r.reason;
                }
            }
            return GoneUnread();
        });
    // The user has already been told through sayNoAnswer, so no second report follows and the
    // window may close.
    if (unanswered)
        return true;
    // When a message could not be recorded, that reason is shown in preference to one from the
    // server. If it happened at index 0, went is 0 and the window stays; at index 2, two had gone
    // and it closes.
    reportOutcome(counted, failed, notOnFile.isEmpty() ? reason : notOnFile);
    // Nothing went: the window stays for another try.
    return notOnFile.isEmpty() || went > 0;
}

void TFManifestSendSMS::reportOutcome(int counted, int failed, const QString &reason)
{
    // A single failure is enough for the error form, with its figures: 2 failed out of 5 gives "2
    // of 5 SMS messages could not be sent". The success message appears only when failed is 0.
    if (failed > 0) {
        platform::Dialogs::error(WithReason(counted < 2 ? QStringLiteral("Failed to send SMS")
                                                        : QStringLiteral("%1 of %2 SMS messages could not be sent").arg(failed).arg(counted),
                                            reason));
        return;
    }
    platform::Dialogs::message(counted < 2 ? QStringLiteral("Your SMS has been sent")
                                           : QStringLiteral("%1 SMS Messages have been sent").arg(counted));
}

// A job that is not null picks the single customer form, whatever jobs holds. The call returns
// once the dialog is closed and does not say whether anything was sent.
void RunManifestSendSMS(const std::vector<TListJob> &jobs, const TListJob *job, const QString &description)
{
    TFManifestSendSMS dialog(jobs, job, description);
    dialog.exec();
}
