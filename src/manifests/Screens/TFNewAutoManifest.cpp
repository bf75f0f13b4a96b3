/*
 * Collects the settings for making manifests automatically and hands them back as a
 * ManifestRequests::AutoManifest; no request is sent from here. CreateNewAutoManifest() runs the
 * dialog and, once it is accepted, copies results() out. The weight lives as text in its box and
 * is read through one shared rule at three points: when the box is left, when done() is asked to
 * accept, and in results(). The suburb pickers depend on the company, so a change of company
 * empties both.
 */
#include "manifests/Screens/TFNewAutoManifest.h"

#include "jobs/Suburbs.h"
#include "link/FigureFields.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "manifests/Screens/NewManifestForm.h"
#include "manifests/Screens/SuburbTypeAhead.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <tuple>

namespace {

// The maximum weight as typed: whole kilograms, the regional grouping too;
// empty is none.
FigureRule autoManifestWeightRule()
{
    FigureRule rule(QStringLiteral("Max Weight"));
    rule.wholeOnly = true;
    // results() narrows the figure to int, so the ceiling is the largest int, 2147483647.
    rule.maximum = Currency::fromUnits(std::numeric_limits<int>::max());
    return rule;
}

}

TFNewAutoManifest::TFNewAutoManifest(int jobs, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Automatic Manifest"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Automatically create manifests for the currently showing jobs."), this));
    auto *form = new QFormLayout;
    ManifestName = new QLineEdit(this);
    DateTimePicker1 = NewManifestForm::DayField(this);
    Company = new QComboBox(this);
    Company->setEditable(true);
    StartSuburb = new QLineEdit(this);
    FinishSuburb = new QLineEdit(this);
    maxWeight = new QLineEdit(this);
    form->addRow(QStringLiteral("Manifest Name :"), ManifestName);
    form->addRow(QStringLiteral("Manifest Date :"), DateTimePicker1);
    form->addRow(QStringLiteral("Company :"), Company);
    form->addRow(QStringLiteral("Manifest Start Suburb :"), StartSuburb);
    form->addRow(QStringLiteral("Manifest Finish Suburb :"), FinishSuburb);
    form->addRow(QStringLiteral("Max Weight :"), maxWeight);
    layout->addLayout(form);
    // The count serves this question alone and does not reach results().
    status = new QLabel(QStringLiteral("Are you sure you want to manifest %1 jobs?").arg(jobs), this);
    layout->addWidget(status);
    // Buttons() sets Button1 and Button2, so it has to run before OfferSuburbs() is given Button2.
    layout->addLayout(NewManifestForm::Buttons(this, Button1, Button2));

    NewManifestForm::OfferDates(DateTimePicker1);
    NewManifestForm::OfferCompanies(Company, form);
    std::tie(start, finish) = NewManifestForm::OfferSuburbs(this, StartSuburb, FinishSuburb, Company, Button2);
    // Suburb codes belong to a company, so a pick made under the old one must not survive the
    // change. An index of -1, which means no entry is current, counts as company 0.
    connect(Company, &QComboBox::currentIndexChanged, this, [this] {
        start->clear();
        finish->clear();
        SetMySuburbList(std::max(Company->currentIndex(), 0), false);
    });
    for (QWidget *w : {static_cast<QWidget *>(ManifestName), static_cast<QWidget *>(StartSuburb),
                       static_cast<QWidget *>(FinishSuburb), static_cast<QWidget *>(maxWeight)})
        w->installEventFilter(this);
}

void TFNewAutoManifest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ManifestName->setFocus();
}

bool TFNewAutoManifest::eventFilter(QObject *watched, QEvent *event)
{
    // Focus going to Button2 skips the check, so no message about the weight gets in the way of
    // that button.
    if (watched == maxWeight && event->type() == QEvent::FocusOut && QApplication::focusWidget() != Button2) {
        // A weight that is no whole figure is said at once, never made a 0.
        qint64 weight = 0;
        // An accepted figure is written back as plain digits: "1,200" becomes 1200 where the comma
        // is the regional grouping. An empty box stays empty instead of turning into 0.
        if (TakeFieldWhole(maxWeight, autoManifestWeightRule(), weight) && !maxWeight->text().trimmed().isEmpty())
            maxWeight->setText(QString::number(weight));
    }
    return QDialog::eventFilter(watched, event);
}

ManifestRequests::AutoManifest TFNewAutoManifest::results() const
{
    ManifestRequests::AutoManifest a;
    a.description = ManifestName->text();
    a.date = JobDayFromDate(DateTimePicker1->date());
    a.company = std::max(Company->currentIndex(), 0);
    a.startsuburb = start->selected ? start->selected->code : 0;
    a.finishsuburb = finish->selected ? finish->selected->code : 0;
    // After OK, done() has already refused a weight that does not read, so a fallback to 0 here
    // stands for an empty box.
    a.weight = int(WholeOf(ReadFigureAs(maxWeight->text(), autoManifestWeightRule())).value_or(0));
    return a;
}

void TFNewAutoManifest::done(int r)
{
    qint64 weight = 0;
    // Returning without QDialog::done() keeps the dialog open. The weight is read again because OK
    // may come while its box still has the focus; a cancel skips this, so a bad figure cannot hold
    // the user here.
    if (r == QDialog::Accepted && !TakeFieldWhole(maxWeight, autoManifestWeightRule(), weight))
        return;
    if (NewManifestForm::MayClose(r, start, finish, ManifestName))
        QDialog::done(r);
}

bool CreateNewAutoManifest(int jobs, ManifestRequests::AutoManifest &out, QWidget *parent)
{
    TFNewAutoManifest dialog(jobs, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // out is written only after acceptance, so Cancel leaves the caller's values alone.
    out = dialog.results();
    return true;
}
