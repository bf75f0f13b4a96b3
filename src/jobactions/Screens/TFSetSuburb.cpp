/*
 * Lets the user pick a suburb for a driver and either sends it as the driver's clear, hold or
 * heading-to suburb, or just returns it. Typing in the suburb field drives a search pop-up, whose
 * current row becomes selected when the field is left, when OK is pressed or when the pop-up
 * itself accepts. The pop-up is made and released as the focus comes and goes, so the methods test
 * subsearch before using it. processExits holds the field's handlers back while the code itself
 * changes the text. The functions at the end differ in mode and heading and share RunSetSuburb.
 */
#include "jobactions/Screens/TFSetSuburb.h"

#include "board/WindowPlacement.h"
#include "jobactions/Screens/TFSuburbSearch.h"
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
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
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

    LClearTime = new QLabel(QStringLiteral("Vacant Time"));
    ClearTime = new QLineEdit;
    // The field starts with the driver's clear time, failing that the time of the last update, and
    // stays empty when neither is valid.
    if (driver.drClearTime.isValid())
        ClearTime->setText(driver.drClearTime.toString(QStringLiteral("hh:mm")));
    else if (driver.drUpdated.isValid())
        ClearTime->setText(driver.drUpdated.toString(QStringLiteral("hh:mm")));
    Label5 = new QLabel(__global_usa ? QStringLiteral("Suburb Name/Zipcode") : QStringLiteral("Suburb Name / Postcode"));
    SuburbName = new QLineEdit;
    if (setClear == 1) {
        fields->addRow(LClearTime, ClearTime);
        onExit(ClearTime, [this] {
            QTime t;
            if (!ValidTime(ClearTime, t, true)) {
                ClearTime->setFocus();
                ClearTime->selectAll();
            }
        });
    } else {
        // The suburb takes the place of the time row.
        LClearTime->hide();
        ClearTime->hide();
    }
    fields->addRow(Label5, SuburbName);

    connect(SuburbName, &QLineEdit::textChanged, this, [this] { SuburbNameChange(); });
    SuburbName->installEventFilter(this);
    makePopup();
    if (setClear == 1) {
        ClearTime->setFocus();
        ClearTime->selectAll();
    } else {
        SuburbName->setFocus();
    }
    // Set last, so that text and focus changes during construction start no search and release no
    // pop-up.
    processExits = true;
}

TFSetSuburb::~TFSetSuburb()
{
    releasePopup();
}

void TFSetSuburb::makePopup()
{
    subsearch = new TFSuburbSearch(this);
    // The search is limited to the driver's company. A code without a company number, giving a
    // negative result, has been raised to 0 above.
    subsearch->InitSearch(company, true, [this](QLineEdit *, const TSuburb &sub) {
        // Accepting in the pop-up closes the dialog with OK.
        choose(&sub);
        accept();
    });
}

void TFSetSuburb::releasePopup()
{
    if (!subsearch)
        return;
    // This can run from inside the pop-up's own callback, through accept(), so the object is
    // deleted later, once control is back in the event loop. Clearing subsearch at once makes the
    // other methods treat the pop-up as gone.
    subsearch->HideSearch();
    subsearch->deleteLater();
    subsearch = nullptr;
}

void TFSetSuburb::choose(const TSuburb *sub)
{
    // No row in the pop-up keeps the suburb chosen before.
    if (!sub)
        return;
    selected = sub;
    // setText fires textChanged, which would start a new search for the name just chosen. The
    // former value is put back instead of true, so a call made while handling is off does not
    // switch it on.
    const bool was = processExits;
    processExits = false;
    SuburbName->setText(sub->name);
    processExits = was;
}

void TFSetSuburb::SuburbNameChange()
{
    if (!processExits || !subsearch)
        return;
    subsearch->RunSearch(SuburbName);
    // A search without a match leaves the earlier suburb selected.
    if (const TSuburb *s = subsearch->selectedSuburb())
        selected = s;
}

void TFSetSuburb::SuburbNameEnter()
{
    // Entering the field again while a pop-up exists must not make a second one.
    if (!processExits || subsearch)
        return;
    makePopup();
    subsearch->RunSearch(SuburbName);
}

void TFSetSuburb::SuburbNameExit()
{
    if (!processExits || !subsearch)
        return;
    // Leaving takes the pop-up's row, the first one when nothing was typed.
    const TSuburb *s = subsearch->selectedSuburb();
    // The row is read before the release, which drops the pointer to the pop-up, and choose()
    // comes after it, when no pop-up is left to search.
    releasePopup();
    choose(s);
}

bool TFSetSuburb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SuburbName) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
                // When the pop-up takes the keys, Down must not reach the line edit as well.
                // Otherwise the search is run again, or the pop-up is made anew if it had been
                // released.
                if (subsearch && subsearch->TakeKeys())
                    return true;
                if (subsearch)
                    SuburbNameChange();
                else
                    SuburbNameEnter();
            }
            break;
        case QEvent::FocusIn:
            SuburbNameEnter();
            break;
        case QEvent::FocusOut: {
            // The dialog losing the activation is not leaving the field, nor is a move to Cancel.
            const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && !leavingForCancel())
                SuburbNameExit();
            break;
        }
        default: break;
        }
    }
    return TActionDialog::eventFilter(watched, event);
}

void TFSetSuburb::accept()
{
    if (subsearch) {
        // OK by its shortcut can come with the field still focused, so the row is taken here as
        // well as in SuburbNameExit.
        const TSuburb *s = subsearch->selectedSuburb();
        releasePopup();
        choose(s);
    }
    if (dontsend) {
        // Only asking: the suburb is the answer, and there must be one.
        if (!selected) {
            refuse();
            return;
        }
        TActionDialog::accept();
        return;
    }
    QTime t;
    if (setClear == 1 && !ValidTime(ClearTime, t, true)) {
        ClearTime->setFocus();
        ClearTime->selectAll();
        return;
    }
    // No suburb to send (an empty suburb list): nothing goes to the server.
    if (!selected) {
        refuse();
        SuburbName->setFocus();
        return;
    }
    // A copy, so that the commands and the messages go on naming the same suburb even if selected
    // changes while the answer is awaited.
    const TSuburb suburb = *selected;
    const auto send = [&] {
        // A typed 14:30 is sent as today at 14:30; if t is still invalid after passing ValidTime,
        // an invalid date-time goes instead. A mode other than 1 or 3 means heading to.
        if (setClear == 1)
            return SetDriverClear(drno, suburb, t.isValid() ? QDateTime(GetTimeNow().date(), t) : QDateTime());
        if (setClear == 3)
            return SetDriverHold(drno, suburb);
        return SetDriverHeadTo(drno, suburb);
    };
    const QString driver = GetDriverDisplayNumber(drno).trimmed();
    // When the change does not go through, the dialog stays open with the suburb still selected,
    // so OK can be pressed again.
    if (!sendChange({.what = QStringLiteral("the suburb of driver %1").arg(driver),
                     .happened = QStringLiteral("been set"),
                     .verb = QStringLiteral("Set"),
                     .inFull = QStringLiteral("the suburb %1 for driver %2").arg(suburb.name.trimmed(), driver)},
                    QStringLiteral("Failed to set the driver's suburb"), send))
        return;
    TActionDialog::accept();
}

void TFSetSuburb::reject()
{
    releasePopup();
    TActionDialog::reject();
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
    // Keeps the right edge on the primary screen: at x 1800 a form 400 wide on a 1920 screen would
    // end at 2200, so it is moved to 1520.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && left + form.width() > screen->geometry().width())
        left = screen->geometry().width() - form.width();
    PlaceWholeAt(&form, QPoint(left, y));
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
    // The hold mode is passed for its layout without a time row; dontsend is what keeps a command
    // from being sent. subname and subno are written only when a suburb was chosen.
    if (!RunSetSuburb(drno, x, y, 3, true, caption, &chosen) || !chosen)
        return false;
    subname = chosen->name;
    subno = chosen->code;
    return true;
}
