#include "jobedit/Screens/TFJobModGlimstrow.h"

#include "jobedit/Screens/JobFormWidgets.h"

#include "jobedit/Frames/TModService.h"
#include "jobedit/JobFormRules.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace jobform;

namespace {

TFJobModGlimstrow *FJobModGlimstrow = nullptr;

}

TFJobModGlimstrow::TFJobModGlimstrow(QWidget *parent) : TFJobMod(parent)
{
    setWindowTitle(QStringLiteral("Glimstrow Mods"));
    auto *extra = new QHBoxLayout;
    payColumn = new QGroupBox(QStringLiteral("Driver Pay"), this);
    auto *pg = new QGridLayout(payColumn);
    for (int i = 0; i < 6; ++i) {
        QLineEdit *e = lineEdit(payColumn, 20);
        e->setObjectName(QStringLiteral("DAmountEx%1").arg(i));
        e->setAlignment(Qt::AlignRight);
        setBase(e, Cream);
        SetEditable(e, false, false);
        e->installEventFilter(this);
        DAmountEx[std::size_t(i)] = e;
        pg->addWidget(e, 0, i);
    }
    TotalPay = readOnlyEdit(payColumn);
    TOtherPay = readOnlyEdit(payColumn);
    pg->addWidget(new QLabel(QStringLiteral("Total Other Legs :"), payColumn), 1, 0, 1, 2);
    pg->addWidget(TOtherPay, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("Total :"), payColumn), 1, 3);
    pg->addWidget(TotalPay, 1, 4);
    extra->addWidget(payColumn);

    auto *waiting = new QGridLayout;
    wtp = lineEdit(this, 6);
    wtd = lineEdit(this, 6);
    vehicle = new QLabel(this);
    waiting->addWidget(new QLabel(QStringLiteral("Pickup Waiting Time :"), this), 0, 0);
    waiting->addWidget(wtp, 0, 1);
    waiting->addWidget(new QLabel(QStringLiteral("Delivery Waiting Time :"), this), 1, 0);
    waiting->addWidget(wtd, 1, 1);
    waiting->addWidget(new QLabel(QStringLiteral("Vehicle :"), this), 2, 0);
    waiting->addWidget(vehicle, 2, 1);
    extra->addLayout(waiting);
    static_cast<QVBoxLayout *>(layout())->addLayout(extra);
    for (QLineEdit *e : {wtp, wtd})
        e->installEventFilter(this);
    connect(man0, &QCheckBox::clicked, this, &TFJobModGlimstrow::CheckBox4Click);
    setFixedSize(sizeHint().expandedTo(QSize(892, 591)));
}

void TFJobModGlimstrow::formShown()
{
    man0->setChecked(false);
    man0->show();
    SpeedButton4->hide();
    Caller->setReadOnly(true);
    vehicle->setText(myJob.vehicle);
    payColumn->setVisible(myJob.timeA.isValid());
    for (QWidget *w : std::initializer_list<QWidget *>{advancedBooking, readyDateLabel, readyTimeLabel, newReadyDate,
                                                        newReadyTime, deliveryWindowLabel, deliveryWindow})
        w->hide();
    if (myJob.timeC.isValid())
        Button11->hide();
    CheckBox4Click();
}

void TFJobModGlimstrow::servicesShown(int stopIndex)
{
    const TStop *drp = myJob.GetStopNo(stopIndex);
    if (!drp)
        return;
    Currency jobPay, legPay;
    for (std::size_t i = 0; i < myJob.Stops.size(); ++i)
        for (const TService &l : myJob.Stops[i].SServices) {
            jobPay += l.dpay;
            if (int(i) == stopIndex)
                legPay += l.dpay;
        }
    for (int i = 0; i < 6; ++i)
        DAmountEx[std::size_t(i)]->setText(i < int(drp->SServices.size())
                                               ? PrintDollar(drp->SServices[std::size_t(i)].dpay)
                                               : QString());
    TotalPay->setText(PrintDollar(jobPay));
    TOtherPay->setText(PrintDollar(jobPay - legPay));

    wtp->setEnabled(stopIndex == 1);
    wtp->clear();
    wtd->clear();
    for (const TService &l : drp->SServices) {
        const QString minutes = QString::number(l.qty.raw() / Currency::Scale);
        if (l.Code.compare(QLatin1String("WP"), Qt::CaseInsensitive) == 0)
            wtp->setText(minutes);
        else if (l.Code.compare(QLatin1String("WD"), Qt::CaseInsensitive) == 0)
            wtd->setText(minutes);
    }
    CheckBox4Click();
}

void TFJobModGlimstrow::CheckBox4Click()
{
    const bool on = man0->isChecked();
    for (int i = 0; i < 6; ++i) {
        SetEditable(serviceFields[std::size_t(i)].TEx, on, on);
        SetEditable(DAmountEx[std::size_t(i)], on, on);
    }
}

void TFJobModGlimstrow::DAmountEx0Exit(int row)
{
    TService *line = processExits ? lineForExit(row) : nullptr;
    if (!line)
        return;
    QLineEdit *e = DAmountEx[std::size_t(row)];
    const QString text = e->text().trimmed();
    line->dpay = text.isEmpty() ? Currency() : GetDollar(text);
    // A pay typed by hand is not a hand price.
    line->f10 = false;
    e->setText(PrintDollar(line->dpay));
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != Button1 && QApplication::focusWidget() != Button2)
        RunPrice();
    processExits = true;
}

void TFJobModGlimstrow::wtpExit(QLineEdit *field)
{
    if (!processExits)
        return;
    const QString code = field == wtp ? QStringLiteral("WP") : QStringLiteral("WD");
    bool ok = false;
    int minutes = field->text().trimmed().toInt(&ok);
    if (!ok)
        minutes = 0;
    for (int i = 0; i < 6; ++i) {
        TModService &row = serviceFields[std::size_t(i)];
        if (row.code->text().trimmed().isEmpty())
            break;
        if (row.code->text().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
            row.qty->setText(field->text());
            QtyExit(i);
            return;
        }
    }
    if (minutes == 0)
        return;
    for (int i = 0; i < 6; ++i) {
        TModService &row = serviceFields[std::size_t(i)];
        if (!row.code->text().trimmed().isEmpty())
            continue;
        withoutExits(processExits, [&row, &code] { row.code->setText(code); });
        CodeExit(i);
        TStop *stop = legStop();
        TService *line = stop ? stop->GetServNumber(i, false) : nullptr;
        if (line && line->Code.compare(code, Qt::CaseInsensitive) == 0) {
            line->qty = Currency::fromUnits(minutes);
            row.qty->setText(field->text());
        }
        return;
    }
}

SaveAnswer TFJobModGlimstrow::sendReplace()
{
    return SendGlimstrowReplace(myJob, usernote ? &*usernote : nullptr, *autonote, man0->isChecked(), cubics);
}

bool TFJobModGlimstrow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 6; ++i)
            if (watched == DAmountEx[std::size_t(i)]) {
                DAmountEx0Exit(i);
                return false;
            }
        if (watched == wtp || watched == wtd) {
            wtpExit(static_cast<QLineEdit *>(watched));
            return false;
        }
    }
    return TFJobMod::eventFilter(watched, event);
}

// ---------------------------------------------------------------- entries

namespace {

bool runGlimstrow(const std::optional<TZELJob> &job)
{
    if (!job)
        return false;
    FJobModGlimstrow = new TFJobModGlimstrow(QApplication::activeWindow());
    FJobModGlimstrow->SetupModify(*job);
    const bool ok = FJobModGlimstrow->exec() == QDialog::Accepted;
    delete FJobModGlimstrow;
    FJobModGlimstrow = nullptr;
    return ok;
}

}

bool RunModifyGlimstrowJob(int book, int bday, bool, bool fromdocket)
{
    if (FJobModGlimstrow)
        return false;
    const QDate day = JobDayToDate(bday);
    if (!day.isValid())
        return false;
    std::optional<TZELJob> job = LoadZELJob(book, day, fromdocket);
    if (job)
        job->bday = day;
    return runGlimstrow(job);
}

bool RunModifyGlimstrowJob(const TZELJob &job, bool, bool)
{
    if (FJobModGlimstrow)
        return false;
    return runGlimstrow(job);
}
