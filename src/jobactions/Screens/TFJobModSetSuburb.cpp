/*
 * Changes the suburb of a stop by a typed name or postcode, helped by a search list that drops
 * down under the edit. Typing runs the search and keeps the highlighted suburb in selected. OK,
 * Cancel and a pick from the list all end in done, which checks the typed text against the
 * selection and only then writes to the stop. processExits is off while the code itself sets the
 * text, so that this does not count as typing. The list is released when the edit is left and
 * built again when it gets the focus back.
 */
#include "jobactions/Screens/TFJobModSetSuburb.h"

#include "board/FormEscape.h"
#include "board/WindowPlacement.h"
#include "jobactions/PickerRules.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "jobedit/JobFormRules.h"
#include "jobs/Suburbs.h"
#include "jobs/TStop.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Job and stop are held by reference, so both must outlive the dialog. The stop stays unchanged
// until done accepts a suburb.
TFJobModSetSuburb::TFJobModSetSuburb(TZELJob &job, TStop &stop, QWidget *parent)
    : QDialog(parent), j(job), stp(stop)
{
    setWindowTitle(QStringLiteral("Set Suburb"));
    formescape::EscapeAlwaysCloses(this);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Set Suburb"), this);
    layout->addWidget(heading);
    auto *info = new QGroupBox(QStringLiteral("Stop Information"), this);
    auto *form = new QFormLayout(info);
    // A job not booked yet has only the form's stand-in number: show none.
    const bool booked = job.book > 0 && job.book != NewJobPlaceholder;
    JobNumber = new QLabel(booked ? QString::number(job.book) : QString(), info);
    form->addRow(QStringLiteral("Job Number :"), JobNumber);
    form->addRow(QStringLiteral("Job Date :"), new QLabel(ZELPrintDate(job.bday), info));
    form->addRow(QStringLiteral("Address Details"), new QLabel(stop.SAddress, info));
    layout->addWidget(info);
    layout->addWidget(new QLabel(__global_usa ? QStringLiteral("Suburb Name/Zipcode")
                                              : QStringLiteral("Suburb Name / Postcode"), this));
    SuburbName = new QLineEdit(this);
    SuburbName->installEventFilter(this);
    layout->addWidget(SuburbName);
    // Room for the list that drops down under the name, clear of OK and Cancel.
    layout->addSpacing(TFSuburbSearch::ListHeight + 6);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The present suburb is filled in before textChanged is connected, so opening the dialog runs
    // no search and selects nothing by itself.
    processExits = false;
    SuburbName->setText(stop.SSuburb);
    makePopup();
    SuburbName->setFocus();
    SuburbName->selectAll();
    connect(SuburbName, &QLineEdit::textChanged, this, [this] { SuburbNameChange(); });
    processExits = true;
}

// Does nothing if done has already released the list.
TFJobModSetSuburb::~TFJobModSetSuburb()
{
    releasePopup();
}

void TFJobModSetSuburb::makePopup()
{
    subsearch = new TFSuburbSearch(this);
    subsearch->setEnterTakesMatch(true);
    // Runs when a suburb is picked. The text is set with processExits off, or the change would
    // start a new search that could replace the selection. The address of sub is kept after the
    // callback returns, so the suburb must live on outside the list.
    subsearch->InitSearch(j.company, true, [this](QLineEdit *, const TSuburb &sub) {
        processExits = false;
        SuburbName->setText(sub.name);
        selected = &sub;
        processExits = true;
        accept();
    });
}

void TFJobModSetSuburb::releasePopup()
{
    if (!subsearch)
        return;
    subsearch->HideSearch();
    // A pick calls accept from inside the list's own callback and so gets here while the list is
    // still running; deleting it at once would pull it away from under that call.
    subsearch->deleteLater();
    subsearch = nullptr;
}

// When the search highlights nothing, selected keeps the earlier suburb. It may therefore no
// longer fit the text, which is why suburbForOk compares the two again.
void TFJobModSetSuburb::SuburbNameChange()
{
    if (!processExits || !subsearch)
        return;
    if (IsPostcodeSearchText(SuburbName->text()))
        subsearch->SetPostcodeSearch();
    else
        subsearch->SetNameSearch();
    subsearch->RunSearch(SuburbName);
    if (const TSuburb *s = subsearch->selectedSuburb())
        selected = s;
}

bool TFJobModSetSuburb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SuburbName) {
        // Down is offered to the list first; if there is none or it does not take the keys, a
        // search runs instead. The key is consumed either way.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            if (!subsearch || !subsearch->TakeKeys())
                SuburbNameChange();
            return true;
        }
        // Coming back to the edit after its list was released builds a new one and searches at
        // once for the text already there.
        if (event->type() == QEvent::FocusIn && processExits && !subsearch) {
            makePopup();
            subsearch->RunSearch(SuburbName);
        }
        // Only a move to another control leaves the edit; the dialog losing
        // the activation does not.
        if (event->type() == QEvent::FocusOut && subsearch && subsearch->isVisible()
            && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // The highlight has to be read before releasePopup, which hides the list and clears
            // subsearch.
            if (const TSuburb *s = subsearch->selectedSuburb())
                selected = s;
            releasePopup();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog's accept and reject both come through here, so the last highlight is picked up and the
// list released on each way out. Returning without calling the base class keeps the dialog open.
void TFJobModSetSuburb::done(int r)
{
    if (subsearch) {
        if (subsearch->isVisible())
            if (const TSuburb *s = subsearch->selectedSuburb())
                selected = s;
        releasePopup();
    }
    if (r == QDialog::Accepted && selected) {
        const TSuburb *chosen = suburbForOk();
        if (!chosen) {
            typeAgain();
            return;
        }
        selected = chosen;
        stp.SSuburb = selected->name;
        stp.SPostcode = selected->postcode;
        stp.SCode = selected->code;
    } else {
        // OK with no suburb selected counts as Cancel, so an Accepted result means that the stop
        // was written.
        r = QDialog::Rejected;
    }
    QDialog::done(r);
}

// Needs selected to be set, which done has checked. For a name the whole suburb list is searched
// first: typing "Newtown" in full takes Newtown even while another suburb is highlighted. A
// postcode is compared with the highlighted suburb only.
const TSuburb *TFJobModSetSuburb::suburbForOk()
{
    const QString typed = SuburbName->text().trimmed();
    const bool byPostcode = IsPostcodeSearchText(typed);
    if (!byPostcode)
        for (const TSuburb *s : mySuburbList())
            if (MatchSuburbText(typed, s->name, s->postcode, false) == SuburbMatch::Exact)
                return s;
    switch (MatchSuburbText(typed, selected->name, selected->postcode, byPostcode)) {
    case SuburbMatch::Exact:
        return selected;
    // A postcode of 0 is left out of the offer, giving "Newtown" instead of "Newtown 0".
    case SuburbMatch::Start: {
        // The highlighted suburb is offered, never taken unasked.
        const QString offered =
            selected->postcode ? selected->name + QLatin1Char(' ') + QString::number(selected->postcode) : selected->name;
        const QString asked = byPostcode ? QStringLiteral("Use %1 for the postcode %2?").arg(offered, typed)
                                         : QStringLiteral("There is no suburb called \"%1\".\rUse %2?").arg(typed, offered);
        // Answering No returns null without a further message, and done sends the user back to the
        // edit.
        return platform::Dialogs::question(asked) ? selected : nullptr;
    }
    case SuburbMatch::None:
        break;
    }
    platform::Dialogs::error(typed.isEmpty() ? QStringLiteral("Type a suburb and choose it from the list, or Cancel.")
                                             : QStringLiteral("There is no suburb called \"%1\".\rChoose one from the list, or Cancel.")
                                                   .arg(typed));
    return nullptr;
}

// With the whole text selected, the next key typed replaces it.
void TFJobModSetSuburb::typeAgain()
{
    SuburbName->setFocus();
    SuburbName->selectAll();
}

// True only when the stop now holds the chosen suburb, its postcode and its code.
bool JobModModifySuburb(TZELJob &job, TStop &stop, int x, int y)
{
    TFJobModSetSuburb dialog(job, stop);
    PlaceWholeAt(&dialog, QPoint(x, y));
    return dialog.exec() == QDialog::Accepted;
}
