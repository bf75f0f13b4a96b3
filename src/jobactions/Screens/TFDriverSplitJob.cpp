/*
 * Asks which driver a job is split with or moved to, or assigns drivers to the job's extra
 * services, on two pages of one dialog. GetSplitJobDriver may settle the matter with a plain
 * question; otherwise it fills Edit1, calls FormShow, which reads Edit1, and runs the dialog. On
 * OK, done checks the first page's entries or sends the second page's drivers through
 * AddMultiDrivers, and stays open when that fails. The first page's answers go back to the caller;
 * the second page returns 0, as its drivers have already been sent.
 */
#include "jobactions/Screens/TFDriverSplitJob.h"

#include "jobactions/ActionRequests.h"
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"
#include "jobactions/SplitRules.h"
#include "jobs/JobAct.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "link/FigureFields.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *serviceEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setEnabled(false);
    return e;
}

}

TFDriverSplitJob::TFDriverSplitJob(const TListJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Split Job"), QStringLiteral("Split / Move Job"), parent),
      j(std::make_unique<TListJob>(job))
{
    pages = new QTabWidget(this);

    auto *work = new QWidget;
    auto *w = new QVBoxLayout(work);
    w->addWidget(new QLabel(QStringLiteral("Driver Number to split / move with"), work));
    Edit1 = new QLineEdit(work);
    w->addWidget(Edit1);
    MoveJob = new QCheckBox(QStringLiteral("&Move Job"), work);
    w->addWidget(MoveJob);
    RadioGroup1 = new QGroupBox(QStringLiteral("Split Percentage"), work);
    auto *items = new QVBoxLayout(RadioGroup1);
    percentItems = new QButtonGroup(RadioGroup1);
    const QString captions[] = {QStringLiteral("Manual Split"), QStringLiteral("Even Split (50/50)"),
                                QStringLiteral("Local -> Remote (20/80)"), QStringLiteral("Remote -> Local (80/20)")};
    // The button id is the item number passed to SimpleSplitPercentageOfItem, so the captions must
    // stay in the order of those items.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(captions[i], RadioGroup1);
        percentItems->addButton(b, i);
        items->addWidget(b);
    }
    w->addWidget(RadioGroup1);
    Label9 = new QLabel(QStringLiteral("Pickup Driver Percentage :"), work);
    w->addWidget(Label9);
    Edit2 = new QLineEdit(work);
    w->addWidget(Edit2);
    ErrorDetails = new QLabel(work);
    ErrorDetails->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    w->addWidget(ErrorDetails);
    Button1->setText(QStringLiteral("Split Job"));
    w->addWidget(Button1);
    pages->addTab(work, QStringLiteral("Split Work"));

    auto *multi = new QWidget;
    auto *g = new QGridLayout(multi);
    Edit3 = serviceEdit(multi);
    Edit5 = new QLineEdit(multi);
    Edit5->setReadOnly(true);
    AddDriverLabel = new QLabel(QStringLiteral("Add Driver"), multi);
    g->addWidget(AddDriverLabel, 0, 2);
    g->addWidget(Edit3, 1, 0);
    g->addWidget(Edit5, 1, 1);
    for (int r = 0; r < 5; ++r) {
        ExtraRow &row = rows[size_t(r)];
        row.service = serviceEdit(multi);
        row.driver = new QLineEdit(multi);
        row.DrNo = new QPushButton(QStringLiteral("DrNo"), multi);
        row.DrNo->setAutoDefault(false);
        g->addWidget(row.service, r + 2, 0);
        g->addWidget(row.driver, r + 2, 1);
        g->addWidget(row.DrNo, r + 2, 2);
        connect(row.DrNo, &QPushButton::clicked, this, [this, r] { DrNoClick(r); });
    }
    Button3 = new QPushButton(QStringLiteral("Assign Multi Driver"), multi);
    Button3->setAutoDefault(false);
    g->addWidget(Button3, 7, 0, 1, 3);
    pages->addTab(multi, QStringLiteral("Multiple Driver Allocation"));
    fields->addRow(pages);

    Button2->setText(QStringLiteral("&Cancel"));
    // This takes the same way out as OK: accept ends in done, which sees the second page in front
    // and sends its drivers.
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    connect(percentItems, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(MoveJob, &QCheckBox::toggled, this, [this] { MoveJobClick(); });
    onExit(Edit1, [this] { Edit1Exit(); });
    onExit(rows[0].driver, [this] { Edit8Exit(); });
}

TFDriverSplitJob::~TFDriverSplitJob() = default;

void TFDriverSplitJob::FormShow()
{
    addDetail(QStringLiteral("Job No :"), QString::number(j->book));
    addDetail(QStringLiteral("Date :"), ZELPrintDate(DateFromJobDay(j->bday)));
    addDetail(QStringLiteral("Customer :"), j->client);
    addDetail(QString(), j->CustName);
    addDetail(QStringLiteral("From ") + j->fromsub.trimmed() + QLatin1Char(' '),
              QStringList{j->fname, j->faddr, j->finstr}.join(QLatin1Char('\n')));
    addDetail(QStringLiteral("To ") + j->tosub.trimmed() + QLatin1Char(' '),
              QStringList{j->tname, j->taddr, j->tinstr}.join(QLatin1Char('\n')));
    ErrorDetails->clear();

    if (PrefAllowMultiDriver) {
        pages->setCurrentIndex(1);
    } else {
        pages->setCurrentIndex(0);
        pages->setTabVisible(1, false);
        // The same reading of the site's default split as the advanced split.
        const std::optional<int> share = SimpleSplitDefaultPercentage(PrefDefaultDriverSplit);
        const int item = share ? SimpleSplitItemOfPercentage(*share) : -1;
        // An exclusive QButtonGroup won't let its checked button be unchecked, so exclusivity is
        // lifted while the default is applied. With item -1 every button ends up clear.
        percentItems->setExclusive(false);
        for (QAbstractButton *b : percentItems->buttons())
            b->setChecked(percentItems->id(b) == item);
        percentItems->setExclusive(true);
        // A default share that matches no item is written as a number with no button checked; a
        // matching one is filled in by RadioGroup1Click at the end.
        Edit2->setText(share && item < 0 ? QString::number(*share) : QString());
        Edit1->setFocus();
    }

    // A job without a driver, stored as empty or "0", shows the number from Edit1 as its main
    // driver.
    const QString main = j->despno.isEmpty() || j->despno == QLatin1StringView("0") ? Edit1->text() : j->despno;
    Edit3->setText(j->rate);
    Edit5->setText(main);
    for (int r = 0; r < 5; ++r) {
        ExtraRow &row = rows[size_t(r)];
        // Slot 0 of extra and mdrno is passed over: row 0 reads slot 1 and row 4 reads slot 5. A
        // driver number below 1 counts as unassigned and shows the main driver.
        row.service->setText(j->extra[size_t(r + 1)]);
        const int extra = j->mdrno[size_t(r + 1)];
        row.driver->setText(extra >= 1 ? GetDriverDisplayNumber(extra) : main);
        if (!Edit1->text().isEmpty())
            row.DrNo->setText(Edit1->text());
        const bool shown = !row.service->text().isEmpty();
        row.service->setVisible(shown);
        row.driver->setVisible(shown);
        row.DrNo->setVisible(shown);
    }
    if (__global_multisplit) {
        RadioGroup1->hide();
        Label9->hide();
        Edit2->hide();
    }
    // This has to follow the loop above, which shows DrNo for each row with a service. With Edit1
    // empty the buttons have no number to offer.
    if (Edit1->text().isEmpty()) {
        AddDriverLabel->hide();
        for (ExtraRow &row : rows)
            row.DrNo->hide();
    }
    RadioGroup1Click();
}

void TFDriverSplitJob::RadioGroup1Click()
{
    // checkedId is -1 when no button is checked, and the percentage already in Edit2 then stays.
    const int item = percentItems->checkedId();
    if (item >= 0)
        Edit2->setText(QString::number(SimpleSplitPercentageOfItem(item)));
}

// The percentage inputs are disabled for a move but not cleared, so unticking the box brings them
// back with their values.
void TFDriverSplitJob::MoveJobClick()
{
    const bool moving = MoveJob->isChecked();
    RadioGroup1->setEnabled(!moving);
    Edit2->setEnabled(!moving);
    Label9->setEnabled(!moving);
    Button1->setText(moving ? QStringLiteral("Move Job") : QStringLiteral("Split Job"));
}

// The text is resolved to a driver number and then to its details: no details means unknown,
// details that are not visible mean unavailable. Either error puts the focus back on Edit1 with
// its text selected. An empty field passes without a lookup. It runs on leaving the field and
// again from done, so OK repeats the check.
bool TFDriverSplitJob::Edit1Exit()
{
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty())
        return true;
    drno = GetDriverNumber(text);
    const TdriverDetails *d = drno > 0 ? GetDriverDetails(drno) : nullptr;
    const QString error = !d ? QStringLiteral("Driver doesn't exist")
                             : !d->visible ? QStringLiteral("Driver Not available") : QString();
    ErrorDetails->setText(error);
    if (error.isEmpty())
        return true;
    Edit1->setFocus();
    Edit1->selectAll();
    return false;
}

// The button's text is the state: it holds the number to assign, or "Clear" once that is done.
// With 45 in Edit1, the first click puts 45 in the driver field; the next puts the job's despno
// there and 45 back on the button.
void TFDriverSplitJob::DrNoClick(int r)
{
    ExtraRow &row = rows[size_t(r)];
    if (row.DrNo->text() != QLatin1StringView("Clear")) {
        row.driver->setText(row.DrNo->text());
        row.DrNo->setText(QStringLiteral("Clear"));
    } else {
        row.driver->setText(j->despno);
        row.DrNo->setText(Edit1->text());
    }
}

// An entry that ValidateDriverNumber does not recognise is replaced by the main driver in Edit5
// instead of being reported.
void TFDriverSplitJob::Edit8Exit()
{
    const TdriverDetails *d = ValidateDriverNumber(rows[0].driver->text().trimmed());
    rows[0].driver->setText(d ? d->GetDriverDisplayNumber() : Edit5->text());
}

bool TFDriverSplitJob::onMultiDriverPage() const { return pages->currentIndex() == 1; }

bool TFDriverSplitJob::AddMultiDrivers()
{
    // All five slots are sent, so hidden, blank and unrecognised rows carry the job's own drno.
    // Only rows that are not hidden go into the wording.
    std::array<int, 5> drivers{};
    QStringList numbers;
    unanswered::Fields typed{{QStringLiteral("Job"), QString::number(j->book)}};
    for (std::size_t r = 0; r < drivers.size(); ++r) {
        const QLineEdit *e = rows[r].driver;
        const TdriverDetails *d =
            !e->isHidden() && !e->text().trimmed().isEmpty() ? ValidateDriverNumber(e->text().trimmed()) : nullptr;
        drivers[r] = d ? d->drNumber : j->drno;
        if (!e->isHidden()) {
            typed.push_back({rows[r].service->text().trimmed(), e->text().trimmed()});
            numbers << GetDriverDisplayNumber(drivers[r]).trimmed();
        }
    }
    // self turns null if the dialog is destroyed during the send. It is tested first because
    // m_unanswered is a member and must not be touched after that.
    const QPointer<TFDriverSplitJob> self(this);
    const UnansweredSend::Send words{.fields = typed,
                                     .what = QStringLiteral("the drivers of job %1's services").arg(j->book),
                                     .happened = QStringLiteral("been assigned"),
                                     .verb = QStringLiteral("Assign"),
                                     .inFull = QStringLiteral("the drivers %1 of job %2's services")
                                                   .arg(numbers.join(QStringLiteral(", ")))
                                                   .arg(j->book)};
    const CommandAnswer sent = m_unanswered.send(words, [&] { return SendMultiDrivers(j->book, j->bday, drivers); });
    if (!self || m_unanswered.stopped())
        return false;
    if (!sent.accepted) {
        platform::Dialogs::error(sent.reason);
        return false;
    }
    return true;
}

namespace {

// The pickup driver's share as typed: a whole percentage, none when empty.
FigureRule splitPercentageRule()
{
    FigureRule rule(QStringLiteral("Pickup Driver Percentage"));
    rule.wholeOnly = true;
    rule.maximum = Currency::fromUnits(100);
    return rule;
}

}

void TFDriverSplitJob::done(int result)
{
    // Answered on the job as it is now, before the services' drivers go.
    if (result == QDialog::Accepted && !answerStands())
        return;
    if (result == QDialog::Accepted && !onMultiDriverPage()) {
        // perc itself is not used: the field is checked here so that a bad figure keeps the dialog
        // open, and GetSplitJobDriver reads the text again with the same rule.
        qint64 perc = 0;
        if (!Edit1Exit() || !TakeFieldWhole(Edit2, splitPercentageRule(), perc))
            return;
    }
    // The services' drivers go before it closes: without an answer it stays.
    if (result == QDialog::Accepted && onMultiDriverPage() && !AddMultiDrivers())
        return;
    TActionDialog::done(result);
}

// Empty and 0 mean different things: empty sends the caller on to its form, while 0 is a final no.
// dperc is written only on a yes.
std::optional<int> SplitWithoutPercentage(const QString &despno, int drno, int &dperc)
{
    if (!PrefNoSplitPerc)
        return std::nullopt;
    if (!platform::Dialogs::destructiveQuestion(QStringLiteral("Are you sure you want to split this job with driver ")
                                                + despno))
        return 0;
    dperc = 0;
    return drno;
}

int GetSplitJobDriver(const QPoint &p, const TListJob &lj, int &dperc, bool &move, const QString &despno, int drno)
{
    // The question, or the dialog, is answered on the job as the lists hold it then.
    const JobAct act(lj.book, lj.bday);
    // Set first so that each early return leaves the caller with no move.
    move = false;
    if (const std::optional<int> confirmed = SplitWithoutPercentage(despno, drno, dperc))
        return *confirmed;
    TFDriverSplitJob form(lj);
    form.Edit1->setText(despno);
    form.FormShow();
    // Placed after FormShow, because the size that has to fit the screen depends on the rows added
    // there.
    PlaceInsideScreen(&form, p);
    if (form.exec() != QDialog::Accepted)
        return 0;
    // Assigned per service as it closed.
    if (form.onMultiDriverPage())
        return 0;
    // done has already checked this text under the same rule; an empty field gives 0 percent.
    dperc = int(WholeOf(ReadFigureAs(form.Edit2->text(), splitPercentageRule())).value_or(0));
    move = form.MoveJob->isChecked();
    return GetDriverNumber(form.Edit1->text().trimmed());
}
