/*
 * Has the server generate permanents for a chosen day, in two forms of one dialog: all of them, or
 * only the numbers typed in. GenerateNumbers exists only in the second form, and whether it is
 * null decides the question, the wording and the request. accept confirms, sends and reports, and
 * closes the dialog only after the server has accepted.
 */
#include "jobactions/Screens/TFGeneratePermanents.h"

#include "board/FormEscape.h"
#include "jobactions/ActionRequests.h"
#include "jobs/ShownFields.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/XMLValues.h"
#include "platform/AnswerWait.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFGeneratePermanents::TFGeneratePermanents(bool someNumbers, QWidget *parent) : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(someNumbers ? QStringLiteral("Generate a Permanent") : QStringLiteral("Generate Permanents"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(someNumbers
                                ? QStringLiteral("This option will force the generation of a permanent or multiple permanents "
                                                 "for a specific day. When entering multiple permanent numbers separate them "
                                                 "with commas.\n\nWARNING: It ignores any restrictions so if the permanent has "
                                                 "been disabled or isn't normally scheduled for a day this will override it.")
                                : QStringLiteral("This option will force the generation of a permanents for a specific day. "
                                                 "Make sure you select the right date as this option can not be undone!\n\n"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *form = new QFormLayout;
    if (someNumbers) {
        GenerateNumbers = new QLineEdit;
        form->addRow(QStringLiteral("Permanent Numbers :"), GenerateNumbers);
    }
    GenerateDate = new QDateEdit(LocalToday());
    GenerateDate->setCalendarPopup(true);
    // Without numbers the day is limited to today and the 20 days after it: on 1 March that is 1
    // to 21 March. The form with numbers sets no such range.
    if (!someNumbers)
        GenerateDate->setDateRange(LocalToday(), LocalToday().addDays(20));
    form->addRow(QStringLiteral("Generate for Day :"), GenerateDate);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("Generate"));
    platform::NameFinishingButton(Button1);
    Button2 = new QPushButton(QStringLiteral("Cancel"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Each early return leaves the dialog open with its entries, so the user can correct them or try
// again.
void TFGeneratePermanents::accept()
{
    const QDate day = GenerateDate->date();
    const QString shown = QLocale().toString(day, QLocale::ShortFormat);
    const QString question = GenerateNumbers ? QStringLiteral("Are you sure you want to generate pemermanents\r%1for %2")
                                                   .arg(GenerateNumbers->text(), shown)
                                             : QStringLiteral("Are you sure you want to generate permanents for %1").arg(shown);
    // Both the question and the send can outlast the dialog, so self is checked after each of them
    // before a member is used again.
    const QPointer<TFGeneratePermanents> self(this);
    // The numbers go to the server as typed; only the wording trims them. Typing " 12,15 " reads
    // as "permanents 12,15" in the messages, while the request keeps the spaces.
    const QString numbers = GenerateNumbers ? GenerateNumbers->text() : QString();
    const QString which = GenerateNumbers ? QStringLiteral("permanents %1").arg(numbers.trimmed()) : QStringLiteral("permanents");
    // The entries as the user saw them, to describe this send: the numbers only in the form that
    // has them, the day in both.
    unanswered::Fields typed;
    if (GenerateNumbers)
        typed.push_back({QStringLiteral("Permanent Numbers"), numbers});
    typed.push_back({QStringLiteral("Generate for Day"), shown});
    const UnansweredSend::Send words{.fields = typed,
                                     .what = QStringLiteral("the generation of %1 for %2").arg(which, unanswered::DayWords(day)),
                                     .happened = QStringLiteral("gone through"),
                                     .verb = QStringLiteral("Generate"),
                                     .hint = QStringLiteral("Look for them in despatch before generating them again."),
                                     .saying = QStringLiteral("Generating…")};
    // After a generation that got no answer, the question of sending it
    // again stands for this one.
    if (!m_unanswered.pending() && (!platform::Dialogs::destructiveQuestion(question) || !self))
        return;
    // nullopt asks for every permanent of the day, a string for the listed ones. An empty numbers
    // box still passes a string, so it does not turn into the request for all.
    const CommandAnswer answer = m_unanswered.send(
        words, [&] { return GeneratePermanents(GenerateNumbers ? std::optional<QString>(numbers) : std::nullopt, day); });
    // self comes first because m_unanswered belongs to the dialog. A stopped send ends here, with
    // neither an error nor the success message.
    if (!self || m_unanswered.stopped())
        return;
    // Only a generation the server confirmed is announced.
    if (!answer.accepted) {
        // A refusal may come without a reason; the fallback keeps the message from ending at the
        // colon.
        platform::Dialogs::error(QStringLiteral("Failed to generate permanents: %1")
                                     .arg(answer.reason.isEmpty() ? QStringLiteral("refused by the server") : answer.reason));
        return;
    }
    platform::Dialogs::information(
        QStringLiteral("Permenants have been generated and will be appearing\rin despatch shortely."));
    QDialog::accept();
}

void RunGeneratePermanents()
{
    TFGeneratePermanents form(false);
    form.exec();
}

void RunGeneratePermanent()
{
    TFGeneratePermanents form(true);
    form.exec();
}
