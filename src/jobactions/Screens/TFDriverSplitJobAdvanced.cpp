/*
 * Edits how each leg of a job is shared between drivers, then saves the whole split.
 * GetSplitJobDriverAdvanced loads the job with LoadJob, builds the columns with FormShow and runs
 * the dialog. The split member holds the shares of the whole job while the grid shows one leg:
 * ShowLeg copies a leg into the fields and RunLegExit copies the fields back, so RunLegExit must
 * come before a change of leg, a column deletion or a save. Column c of drivers pairs with column
 * c of split. On OK, done saves first, and a failed save keeps the dialog open.
 */
#include "jobactions/Screens/TFDriverSplitJobAdvanced.h"

#include "board/WindowPlacement.h"
#include "jobactions/Screens/TFDriverSplitJob.h"

#include "jobactions/ActionRequests.h"
#include "jobs/JobAct.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "link/TextTools.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A time at or before the epoch counts as unset, as an invalid one does. FormShow tests for the
// empty result to leave out the " by " part too.
QString printTime(const QDateTime &t)
{
    return t.isValid() && t.toMSecsSinceEpoch() > 0 ? ZELPrintDateTime(t) : QString();
}

QLineEdit *shareEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(8);
    e->setFixedWidth(53);
    return e;
}

}

void PlaceInsideScreen(QWidget *form, const QPoint &p)
{
    // The size must be settled before the edges are compared. On a screen 1080 high, a form 400
    // high asked for at y 800 would reach 1200, past 1070, so it moves up to 670.
    form->adjustSize();
    QPoint at = p;
    if (const QScreen *screen = form->screen()) {
        const QRect s = screen->geometry();
        if (at.y() + form->height() > s.height() - 10)
            at.setY(s.height() - form->height() - 10);
        if (at.x() + form->width() > s.width() - 10)
            at.setX(s.width() - form->width() - 10);
    }
    PlaceWholeAt(form, at);
}

TFDriverSplitJobAdvanced::TFDriverSplitJobAdvanced(QWidget *parent)
    : TActionDialog(QStringLiteral("Split Job"), QStringLiteral("Split Job Details"), parent)
{
    auto *legs = new QWidget(this);
    auto *legLayout = new QHBoxLayout(legs);
    PrevLeg = new QPushButton(QStringLiteral("Prev Leg"), legs);
    legLayout->addWidget(PrevLeg);
    // The two boxes are the start and end of the shown leg. showStop finds the label by its object
    // name and the five lines by their type.
    for (QGroupBox *&box : stopBoxes) {
        box = new QGroupBox(legs);
        box->setStyleSheet(QStringLiteral("QGroupBox { background: #D3E2FE; }"));
        auto *v = new QVBoxLayout(box);
        auto *number = new QLabel(box);
        number->setObjectName(QStringLiteral("number"));
        number->setAlignment(Qt::AlignRight);
        v->addWidget(number);
        for (int i = 0; i < 5; ++i) {
            auto *line = new QLineEdit(box);
            line->setReadOnly(true);
            line->setFocusPolicy(Qt::NoFocus);
            line->setFrame(false);
            line->setMaxLength(30);
            line->setStyleSheet(QStringLiteral("background: #FFFBF0;"));
            v->addWidget(line);
        }
        legLayout->addWidget(box);
    }
    NextLeg = new QPushButton(QStringLiteral("Next Leg"), legs);
    legLayout->addWidget(NextLeg);
    fields->addRow(legs);
    PickedUp = new QLabel(this);
    fields->addRow(QStringLiteral("Picked Up :"), PickedUp);

    auto *shares = new QWidget(this);
    grid = new QGridLayout(shares);
    grid->setHorizontalSpacing(7);
    for (int i = 0; i < JobSplit::Rows; ++i) {
        serviceFields[size_t(i)] = new QLabel(shares);
        serviceFields[size_t(i)]->setObjectName(QStringLiteral("Service%1").arg(i));
        totals[size_t(i)] = new QLabel(shares);
        totals[size_t(i)]->setObjectName(QStringLiteral("TotalPerc%1").arg(i));
    }
    AddDriver = new QToolButton(shares);
    AddDriver->setText(QStringLiteral("+"));
    AddDriver->setToolTip(QStringLiteral("Add another driver"));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidget(shares);
    ScrollBox1->setMinimumSize(420, 280);
    fields->addRow(ScrollBox1);

    MoveJobButton = new QPushButton(QStringLiteral("Move Job"), this);
    MoveJobButton->setAutoDefault(false);
    Button1->setText(QStringLiteral("Ok"));
    Button2->setText(QStringLiteral("Cancel"));
    fields->addRow(MoveJobButton);

    // The fields must be read back before ShowLeg overwrites them, or the edits of the leg being
    // left are lost.
    connect(PrevLeg, &QPushButton::clicked, this, [this] {
        if (currentLeg <= 0)
            return;
        RunLegExit(currentLeg);
        ShowLeg(currentLeg - 1);
    });
    connect(NextLeg, &QPushButton::clicked, this, [this] {
        // Leg n runs from stop n to stop n + 1, so four stops give legs 0 to 2.
        if (currentLeg >= int(split.stops().size()) - 2)
            return;
        RunLegExit(currentLeg);
        ShowLeg(currentLeg + 1);
    });
    connect(AddDriver, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(MoveJobButton, &QPushButton::clicked, this, [this] {
        moveJob = true;
        accept();
    });
    // Earlier connections from Button1 to this dialog are dropped, so that accept runs only after
    // moveJob is reset. A Move whose save failed leaves the dialog open with moveJob true, and a
    // later Ok must not count as a move.
    disconnect(Button1, nullptr, this, nullptr);
    connect(Button1, &QPushButton::clicked, this, [this] {
        moveJob = false;
        accept();
    });
}

TFDriverSplitJobAdvanced::~TFDriverSplitJobAdvanced() = default;

// Must succeed before FormShow or done runs, since both lead to code that dereferences myJob. A
// job that does not load, or comes back with book 0, gives false.
bool TFDriverSplitJobAdvanced::LoadJob(int book, int jobDay, int driver)
{
    newdriver = driver;
    const QDate date = DateFromJobDay(JobDayFromYearFirst(jobDay));
    std::optional<TZELJob> loaded = LoadZELJob(book, date);
    if (!loaded || loaded->book == 0)
        return false;
    myJob = std::make_unique<TZELJob>(std::move(*loaded));
    myJob->bday = date;
    split = JobSplit::fromJob(*myJob);

    // A stored split is preferred, with defaults built from the job's driver as the fallback. The
    // new driver comes after either, so that it joins the drivers already there.
    if (!LoadAdvancedSplit(book, date, split))
        split.setDefaults(myJob->driver);
    if (newdriver > 0)
        split.addDriver(newdriver, PrefDefaultDriverSplit);
    return true;
}

// Tests timeC the way printTime tests a time. FormShow uses the result to decide whether drivers
// can be changed, added and deleted.
bool TFDriverSplitJobAdvanced::completed() const
{
    return myJob->timeC.isValid() && myJob->timeC.toMSecsSinceEpoch() > 0;
}

void TFDriverSplitJobAdvanced::FormShow()
{
    // Building one column per stored driver, in order, gives drivers and split the same column
    // numbers. An empty split still gets one column, with driver 0.
    const int stored = split.storedColumns();
    for (int c = 0; c < stored; ++c)
        addColumn(split.driver(c));
    if (drivers.empty())
        addColumn(0);
    const bool editable = completed();
    for (const auto &col : drivers) {
        col->EDriv->setText(GetDriverDisplayNumber(col->drno));
        // Read-only also switches off the check in Edit11Exit, and ClickFocus takes the field out
        // of the Tab order.
        col->EDriv->setReadOnly(!editable);
        if (!editable)
            col->EDriv->setFocusPolicy(Qt::ClickFocus);
        col->EDel->setVisible(editable);
    }
    AddDriver->setVisible(editable);
    if (stored > 0) {
        ScrollBox1->ensureWidgetVisible(AddDriver);
        drivers.back()->EDriv->setFocus();
    }

    const TZELJob &j = *myJob;
    const QString number = QString::number(j.book);
    addDetail(QStringLiteral("Job No :"), PrefShowOwnNo ? QStringLiteral("%1 (%2)").arg(j.ownno.isEmpty() ? number : j.ownno, number)
                                                        : number);
    addDetail(QStringLiteral("Date :"), ZELDisplayDate(j.bday));
    addDetail(QStringLiteral("Customer :"), j.clno);
    addDetail(QString(), j.cname);
    addDetail(QStringLiteral("Caller :"), j.caller);
    const QString booked = printTime(j.timeB);
    addDetail(QStringLiteral("Booked :"), booked.isEmpty() ? QString() : booked + QStringLiteral(" by ") + j.optrB);
    addDetail(QStringLiteral("Ready :"), printTime(j.timeR));
    const QString allocated = printTime(j.timeA);
    addDetail(QStringLiteral("Allocated :"), allocated.isEmpty() ? QString() : allocated + QStringLiteral(" by ") + j.optrA);
    addDetail(QStringLiteral("ETD Time :"), printTime(j.timeE));
    ShowLeg(0);
}

// Adds a column at the right-hand end and returns a pointer that drivers still owns. Each column
// is held by unique_ptr, so the pointer stays valid as the vector grows, until DeleteDriver
// removes the column.
TFDriverSplitJobAdvanced::TDriverSplit *TFDriverSplitJobAdvanced::addColumn(int drno)
{
    QWidget *parent = AddDriver->parentWidget();
    auto col = std::make_unique<TDriverSplit>();
    col->drno = drno;
    col->EDel = new QToolButton(parent);
    col->EDel->setText(QStringLiteral("X"));
    col->EDel->setToolTip(QStringLiteral("Delete this driver from the job"));
    col->EDriv = new QLineEdit(parent);
    col->EDriv->setFixedWidth(53);
    TDriverSplit *raw = col.get();
    for (int i = 0; i < JobSplit::Rows; ++i) {
        QLineEdit *e = shareEdit(parent);
        col->Eserv[size_t(i)] = e;
        // Visibility is copied from the last column, so rows with no service in the shown leg stay
        // hidden. isVisibleTo is needed because isVisible is false until the dialog itself is on
        // screen.
        if (!drivers.empty())
            e->setVisible(drivers.back()->Eserv[size_t(i)]->isVisibleTo(parent));
        onExit(e, [this, e] { shareExit(e); });
    }
    if (!drivers.empty())
        col->EDel->setVisible(drivers.back()->EDel->isVisibleTo(parent));
    onExit(col->EDriv, [this, raw] { Edit11Exit(raw); });
    // The column is looked up by pointer at the click: an index captured here would be wrong once
    // a column to its left was deleted.
    connect(col->EDel, &QToolButton::clicked, this, [this, raw] {
        for (size_t c = 0; c < drivers.size(); ++c)
            if (drivers[c].get() == raw)
                DeleteDriver(int(c));
    });
    drivers.push_back(std::move(col));
    relayColumns();
    return raw;
}

// Adding a widget that is already in the layout moves it, so one pass serves both a new and a
// deleted column. Grid column 0 holds the service codes, then come the drivers, then the add
// button and totals: with three drivers those sit in column 4. Rows 0 and 1 hold the delete button
// and driver number, so share row i is at i + 2.
void TFDriverSplitJobAdvanced::relayColumns()
{
    for (int i = 0; i < JobSplit::Rows; ++i)
        grid->addWidget(serviceFields[size_t(i)], i + 2, 0);
    for (size_t c = 0; c < drivers.size(); ++c) {
        const int x = int(c) + 1;
        grid->addWidget(drivers[c]->EDel, 0, x);
        grid->addWidget(drivers[c]->EDriv, 1, x);
        for (int i = 0; i < JobSplit::Rows; ++i)
            grid->addWidget(drivers[c]->Eserv[size_t(i)], i + 2, x);
    }
    const int last = int(drivers.size()) + 1;
    grid->addWidget(AddDriver, 0, last);
    for (int i = 0; i < JobSplit::Rows; ++i)
        grid->addWidget(totals[size_t(i)], i + 2, last);
}

void TFDriverSplitJobAdvanced::SpeedButton1Click()
{
    if (int(drivers.size()) >= JobSplit::MaxColumns)
        return;
    TDriverSplit *col = addColumn(0);
    ScrollBox1->ensureWidgetVisible(AddDriver);
    col->EDriv->setFocus();
}

void TFDriverSplitJobAdvanced::DeleteDriver(int column)
{
    if (drivers.size() <= 1) {
        platform::Dialogs::error(QStringLiteral("You cannot delete all drivers from a job."));
        return;
    }
    if (column < 0 || column >= int(drivers.size()))
        return;
    // The shown leg's edits go into the split first, so every leg drops the
    // same column and the others keep their shares with their drivers.
    RunLegExit(currentLeg);
    // The widgets are children of the grid's widget, so dropping the column alone would leave them
    // on screen.
    TDriverSplit *col = drivers[size_t(column)].get();
    delete col->EDel;
    delete col->EDriv;
    for (QLineEdit *e : col->Eserv)
        delete e;
    // Both removals use the same index: deleting column 1 of three makes column 2 the new column 1
    // on both sides. ShowLeg then refills the fields from split.
    drivers.erase(drivers.begin() + column);
    split.removeColumn(column);
    relayColumns();
    ShowLeg(currentLeg);
}

// A valid number is rewritten as the driver's despno, or drno if that is empty, and drNumber goes
// into column->drno. An unknown one leaves column->drno as it was, and save takes the driver from
// there, not from the text.
bool TFDriverSplitJobAdvanced::Edit11Exit(TDriverSplit *column)
{
    if (column->EDriv->isReadOnly())
        return true;
    const TdriverDetails *d = ValidateDriverNumber(column->EDriv->text().trimmed());
    if (!d) {
        platform::Dialogs::errorIn(column->EDriv, QStringLiteral("Unable to find this driver number"));
        return false;
    }
    column->EDriv->setText(d->despno.isEmpty() ? d->drno : d->despno);
    column->drno = d->drNumber;
    return true;
}

// Typed text is parsed and printed back, so the field shows how the share was understood. A blank
// stays blank, which RunLegExit takes as zero percent.
void TFDriverSplitJobAdvanced::shareExit(QLineEdit *edit)
{
    if (edit->isReadOnly())
        return;
    if (!edit->text().trimmed().isEmpty())
        edit->setText(PrintSplitShare(ParseSplitShare(edit->text())));
    TotalPercentages();
}

// A stop outside the list empties the box, as for the far end of a job with one stop. Display
// counts from 1: stop 0 of 3 reads 1/3.
void TFDriverSplitJobAdvanced::showStop(QGroupBox *box, int stop)
{
    const QList<QLineEdit *> lines = box->findChildren<QLineEdit *>();
    auto *number = box->findChild<QLabel *>(QStringLiteral("number"));
    const int count = int(split.stops().size());
    if (stop < 0 || stop >= count) {
        box->setTitle(QString());
        number->clear();
        for (QLineEdit *l : lines)
            l->clear();
        return;
    }
    const JobSplit::Stop &s = split.stops()[size_t(stop)];
    box->setTitle(s.suburb);
    number->setText(QStringLiteral("%1/%2").arg(stop + 1).arg(count));
    for (int i = 0; i < lines.size() && i < 5; ++i)
        lines[i]->setText(GetAddressFieldNo(s.address, i));
}

// Shares belong to the stop where a leg ends, so leg 0 shows those of stop 1. With two or more
// stops, n must lie between 0 and the stop count minus 2, which the callers ensure.
void TFDriverSplitJobAdvanced::ShowLeg(int n)
{
    currentLeg = n;
    showStop(stopBoxes[0], n);
    showStop(stopBoxes[1], n + 1);
    if (split.stops().size() < 2) {
        PrevLeg->setEnabled(false);
        NextLeg->setEnabled(false);
        for (int i = 0; i < JobSplit::Rows; ++i) {
            serviceFields[size_t(i)]->clear();
            for (const auto &col : drivers)
                col->Eserv[size_t(i)]->hide();
        }
        TotalPercentages();
        return;
    }
    PickedUp->setText(printTime(split.stops()[size_t(n)].done));
    PrevLeg->setEnabled(n > 0);
    NextLeg->setEnabled(n < int(split.stops().size()) - 2);
    const JobSplit::Stop &stop = split.stops()[size_t(n + 1)];
    // The number is printed again from drno, so text that Edit11Exit refused does not survive a
    // change of leg.
    for (const auto &col : drivers)
        col->EDriv->setText(GetDriverDisplayNumber(col->drno));
    for (int i = 0; i < JobSplit::Rows; ++i) {
        const bool shown = i < stop.codes.size();
        serviceFields[size_t(i)]->setText(shown ? stop.codes[i] : QString());
        serviceFields[size_t(i)]->setVisible(shown);
        for (size_t c = 0; c < drivers.size(); ++c) {
            QLineEdit *e = drivers[c]->Eserv[size_t(i)];
            e->setVisible(shown);
            const SplitShare s = split.share(n + 1, i, int(c));
            e->setText(shown && (s.amount > 0 || s.fixed != 0) ? PrintSplitShare(s) : QString());
        }
    }
    TotalPercentages();
}

// Hidden rows are written too; ShowLeg left them blank, so they go in as zero percent.
void TFDriverSplitJobAdvanced::RunLegExit(int n)
{
    // A job of one stop has no leg to leave.
    if (n + 1 >= int(split.stops().size()))
        return;
    for (size_t c = 0; c < drivers.size(); ++c)
        for (int i = 0; i < JobSplit::Rows; ++i) {
            const QString text = drivers[c]->Eserv[size_t(i)]->text().trimmed();
            split.setShare(n + 1, i, int(c), text.isEmpty() ? SplitShare::percent(0) : ParseSplitShare(text));
        }
}

// Reads the fields, not split, so the totals follow edits before the leg is left. A row with a
// hidden field, or a grid without columns, gets no total.
void TFDriverSplitJobAdvanced::TotalPercentages()
{
    for (int i = 0; i < JobSplit::Rows; ++i) {
        std::vector<SplitShare> row;
        bool hidden = drivers.empty();
        for (const auto &col : drivers) {
            QLineEdit *e = col->Eserv[size_t(i)];
            hidden = hidden || e->isHidden();
            row.push_back(ParseSplitShare(e->text()));
        }
        totals[size_t(i)]->setText(hidden ? QString() : SplitRowTotal(row));
    }
}

void TFDriverSplitJobAdvanced::done(int result)
{
    // Answered on the job as it is now, before the split goes.
    if (result == QDialog::Accepted && !answerStands())
        return;
    if (result == QDialog::Accepted && !save())
        return;
    TActionDialog::done(result);
}

bool TFDriverSplitJobAdvanced::save()
{
    // The check and the send below read split, so the shown leg's fields and the columns' drivers
    // must be copied into it first.
    RunLegExit(currentLeg);
    const int columns = int(drivers.size());
    for (int c = 0; c < columns; ++c)
        split.setDriver(c, drivers[size_t(c)]->drno);
    // On a move, skip is the column before the last: 1 when there are three. A single column gives
    // -1, the same as no skip.
    const int skip = moveJob ? columns - 2 : -1;
    if (PrefNoBigSplits) {
        // A value from overPaid is the sum to report, and nothing is sent; an empty result lets
        // the save go on.
        if (const std::optional<float> sum = split.overPaid(columns, skip)) {
            platform::Dialogs::error(QStringLiteral("Split information pays the drivers more than 100% (%1%)\r"
                                                    "You can't pay the drivers more than the job is worth")
                                         .arg(double(*sum), 0, 'f', 0));
            return false;
        }
    }
    const bool boxed = myJob->box == QLatin1StringView("B") || myJob->box == QLatin1StringView("P");
    QStringList numbers;
    unanswered::Fields typed = shownFields();
    for (const std::unique_ptr<TDriverSplit> &column : drivers) {
        numbers << column->EDriv->text().trimmed();
        QStringList shares;
        for (const QLineEdit *e : column->Eserv)
            shares << e->text().trimmed();
        typed.push_back({QStringLiteral("Driver %1").arg(column->EDriv->text().trimmed()), shares.join(QStringLiteral(" "))});
    }
    // self goes null if the dialog is destroyed during the send, and it is tested before
    // m_unanswered, which belongs to the dialog.
    const QPointer<TFDriverSplitJobAdvanced> self(this);
    const UnansweredSend::Send words{.fields = typed,
                                     .what = QStringLiteral("the split of job %1").arg(myJob->book),
                                     .happened = QStringLiteral("been saved"),
                                     .verb = QStringLiteral("Save"),
                                     .inFull = QStringLiteral("the split of job %1 between drivers %2")
                                                   .arg(myJob->book)
                                                   .arg(numbers.join(QStringLiteral(", ")))};
    const CommandAnswer answer = m_unanswered.send(words, [&] {
        return SaveAdvancedSplit(myJob->book, myJob->bday, myJob->driver,
                                 boxed ? std::nullopt : std::optional<int>(newdriver), split, columns, skip);
    });
    // Without an answer the split stays as typed.
    if (!self || m_unanswered.stopped())
        return false;
    if (!answer.accepted) {
        platform::Dialogs::error(answer.reason);
        return false;
    }
    return true;
}

int GetSplitJobDriverAdvanced(const QPoint &p, int book, int bday, int &dperc, bool &move, const QString &despno,
                              int drno)
{
    // The question, or the dialog, is answered on the job as the lists hold it then.
    const JobAct act(book, bday);
    move = false;
    if (const std::optional<int> confirmed = SplitWithoutPercentage(despno, drno, dperc))
        return *confirmed;
    TFDriverSplitJobAdvanced form;
    if (!form.LoadJob(book, bday, drno))
        return 0;
    // A job without a driver cannot be split "with the same driver".
    if (drno > 0 && drno == form.job().driver) {
        platform::Dialogs::error(QStringLiteral("You can't split the job with the same driver"));
        return 0;
    }
    form.FormShow();
    PlaceInsideScreen(&form, p);
    const bool ok = form.exec() == QDialog::Accepted;
    // moveJob can still be true when a failed Move was followed by Cancel, so it counts only
    // together with OK. dperc is not set on this path, because the dialog has saved the shares
    // itself.
    move = form.moveJob && ok;
    return ok ? drno : 0;
}

int GetSplitJobDriverAdvanced(const QPoint &p, const TListJob &lj, int &dperc, bool &move, const QString &despno,
                              int drno)
{
    return GetSplitJobDriverAdvanced(p, lj.book, lj.bday, dperc, move, despno, drno);
}

// Converts the date to the job day that the int overload takes.
int GetSplitJobDriverAdvanced(const QPoint &p, int book, const QDate &bday, int &dperc, bool &move,
                              const QString &despno, int drno)
{
    return GetSplitJobDriverAdvanced(p, book, JobDayFromDate(bday), dperc, move, despno, drno);
}
