#include "jobactions/Screens/TFSetSuburb.h"

#include "jobs/DespatchCommands.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/ZELTools.h"

#include <QApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

TFSetSuburb::TFSetSuburb(const TdriverDetails &driver, int setClear_, bool dontsend_, const QString &heading_,
                         QWidget *parent)
    : TActionDialog(QStringLiteral("Set Suburb"), heading_, parent), drno(driver.drNumber), setClear(setClear_),
      dontsend(dontsend_)
{
    setWindowFlag(Qt::Tool);
    // The driver's own company's suburbs, not always the first company's.
    company = qMax(0, GetCompanyNumberFromCode(driver.drcompany));

    addDetailHeading(QStringLiteral("Driver Details"));
    addDetail(QStringLiteral("Driver Number :"), driver.GetDriverDisplayNumber());
    addDetail(QStringLiteral("Driver Name :"), driver.drname);
    addDetailHeading(QStringLiteral("Driver Contact Info"));
    addDetail(QStringLiteral("Mobile :"), driver.drmobile);
    addDetail(QStringLiteral("Phone :"), driver.drphone);
    addDetail(QStringLiteral("E-Mail :"), driver.dremail);

    LClearTime = new QLabel(QStringLiteral("Vacant Tiime"));
    ClearTime = new QLineEdit;
    if (driver.drClearTime.isValid())
        ClearTime->setText(driver.drClearTime.toString(QStringLiteral("hh:mm")));
    else if (driver.drUpdated.isValid())
        ClearTime->setText(driver.drUpdated.toString(QStringLiteral("hh:mm")));
    Label5 = new QLabel(__global_usa ? QStringLiteral("Suburb Name/Zipcode") : QStringLiteral("Suburb Name / Postcode"));
    SuburbName = new QLineEdit;
    subsearch = new QListWidget;
    subsearch->setMaximumHeight(120);
    subsearch->hide();
    if (setClear == 1) {
        fields->addRow(LClearTime, ClearTime);
        onExit(ClearTime, [this] {
            QTime t;
            ValidTime(ClearTime, t, true);
        });
    } else {
        LClearTime->hide();
        ClearTime->hide();
    }
    fields->addRow(Label5, SuburbName);
    fields->addRow(subsearch);

    connect(SuburbName, &QLineEdit::textChanged, this, [this] { SuburbNameChange(); });
    connect(subsearch, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        choose(static_cast<const TSuburb *>(item->data(Qt::UserRole).value<const void *>()));
        accept();
    });
    SuburbName->installEventFilter(this);
    (setClear == 1 ? ClearTime : SuburbName)->setFocus();
    processExits = true;
}

void TFSetSuburb::choose(const TSuburb *sub)
{
    selected = sub;
    if (!sub)
        return;
    processExits = false;
    SuburbName->setText(sub->name);
    processExits = true;
    subsearch->hide();
}

void TFSetSuburb::SuburbNameChange()
{
    if (!processExits)
        return;
    selected = nullptr;
    subsearch->clear();
    const QString typed = SuburbName->text().trimmed();
    if (typed.isEmpty()) {
        subsearch->hide();
        return;
    }
    // The name list is kept in name order; prefix match without regard to case.
    for (const TSuburbName &entry : suburbNames(company)) {
        if (!entry.suburb || !entry.key.startsWith(typed, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(entry.key, subsearch);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<const void *>(entry.suburb)));
    }
    if (subsearch->count() > 0) {
        subsearch->setCurrentRow(0);
        subsearch->show();
    } else {
        subsearch->hide();
    }
}

void TFSetSuburb::SuburbNameExit()
{
    if (!processExits || selected)
        return;
    // Only a suburb the despatcher typed towards is taken, never an untouched list's first row.
    if (QListWidgetItem *item = subsearch->currentItem(); item && !SuburbName->text().trimmed().isEmpty())
        choose(static_cast<const TSuburb *>(item->data(Qt::UserRole).value<const void *>()));
}

bool TFSetSuburb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SuburbName && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && subsearch->isVisible()) {
        subsearch->setFocus();
        return true;
    }
    if (watched == SuburbName && event->type() == QEvent::FocusOut && QApplication::focusWidget() != subsearch
        && !leavingForCancel())
        SuburbNameExit();
    return TActionDialog::eventFilter(watched, event);
}

void TFSetSuburb::accept()
{
    SuburbNameExit();
    if (!selected) {
        refuse();
        SuburbName->setFocus();
        return;
    }
    if (dontsend) {
        TActionDialog::accept();
        return;
    }
    bool done = false;
    DCError.clear();
    if (setClear == 1) {
        QTime t;
        if (!ValidTime(ClearTime, t, true)) {
            ClearTime->setFocus();
            return;
        }
        done = DCSetDriverClear(drno, *selected, t.isValid() ? QDateTime(GetTimeNow().date(), t) : QDateTime());
    } else if (setClear == 3) {
        done = DCSetDriverHold(drno, *selected);
    } else {
        done = DCSetDriverHeadTo(drno, *selected);
    }
    if (!done) {
        reportFailure(QStringLiteral("Failed to set the driver's suburb"), DCError);
        return;
    }
    TActionDialog::accept();
}

namespace {

bool RunSetSuburb(int drno, int x, int y, int setClear, bool dontsend, const QString &heading, const TSuburb **chosen)
{
    const TdriverDetails *dd = GetDriverDetails(drno);
    if (!dd)
        return false;
    TFSetSuburb form(*dd, setClear, dontsend, heading);
    form.adjustSize();
    int left = x;
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && left + form.width() > screen->geometry().width())
        left = screen->geometry().width() - form.width();
    form.move(left, y);
    if (form.exec() != QDialog::Accepted)
        return false;
    if (chosen)
        *chosen = form.selected;
    return true;
}

}

void SetDriverClearSuburb(int drno, int x, int y)
{
    RunSetSuburb(drno, x, y, 1, false, QStringLiteral("Set Driver: Clear Suburb"), nullptr);
}

void SetDriverHeadToSuburb(int drno, int x, int y)
{
    RunSetSuburb(drno, x, y, 2, false, QStringLiteral("Set Driver: Heading To Suburb"), nullptr);
}

void SetDriverHoldSuburb(int drno, int x, int y)
{
    RunSetSuburb(drno, x, y, 3, false, QStringLiteral("Set Driver: Hold Suburb"), nullptr);
}

bool GetDriverSuburb(int drno, int x, int y, const QString &caption, QString &subname, int &subno)
{
    const TSuburb *chosen = nullptr;
    if (!RunSetSuburb(drno, x, y, 3, true, caption, &chosen) || !chosen)
        return false;
    subname = chosen->name;
    subno = chosen->code;
    return true;
}
