/*
 * Builds and checks the common parts of a dialog that asks for a new manifest's day, company,
 * suburbs and name. Buttons comes before OfferSuburbs, which needs the cancel button it creates.
 * The type-aheads OfferSuburbs returns are then passed to MayClose along with the dialog's result.
 */
#include "manifests/Screens/NewManifestForm.h"

#include "link/Clock.h"
#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"
#include "manifests/Screens/SuburbTypeAhead.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace NewManifestForm {

QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    platform::NameFinishingButton(ok);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return would press
    // one.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

void OfferDates(QDateEdit *date)
{
    const QDate today = LocalToday();
    // Both ends are included, so 15 days can be picked: from 20 March, up to 3 April.
    date->setMinimumDate(today);
    date->setMaximumDate(today.addDays(14));
    date->setDate(today);
}

bool OfferCompanies(QComboBox *company, QFormLayout *form)
{
    if (__global_companycount > 1) {
        // Items go in by company number, so the combo's index can serve as the company in
        // OfferSuburbs.
        for (int c = 0; c < __global_companycount && c < CompanySlots; ++c)
            company->addItem(__global_companies[size_t(c)]);
        company->setCurrentIndex(0);
        return true;
    }
    company->setVisible(false);
    // The combo must already be a labelled row of this form, or there is no label to hide.
    form->labelForField(company)->setVisible(false);
    return false;
}

QDateEdit *DayField(QWidget *parent)
{
    auto *day = new QDateEdit(parent);
    day->setCalendarPopup(true);
    day->setDisplayFormat(QStringLiteral("d/MM/yyyy"));
    return day;
}

std::pair<SuburbTypeAhead *, SuburbTypeAhead *> OfferSuburbs(QDialog *dialog, QLineEdit *startField,
                                                             QLineEdit *finishField, QComboBox *company,
                                                             QPushButton *cancel)
{
    // A combo left empty by OfferCompanies has index -1, which becomes company 0. It is read at
    // each opening of a pop-up, so a later change of company counts.
    const auto chosen = [company] { return std::max(company->currentIndex(), 0); };
    auto *start = new SuburbTypeAhead(startField, {chosen, false, true}, dialog);
    auto *finish = new SuburbTypeAhead(finishField, {chosen, false, true}, dialog);
    start->cancel = cancel;
    finish->cancel = cancel;
    start->left = [start, finish, finishField] {
        // A finish with text or a suburb of its own is kept.
        if (finishField->text().trimmed().isEmpty() && !finish->selected)
            finish->setSuburb(start->selected);
    };
    return {start, finish};
}

bool MayClose(int r, SuburbTypeAhead *start, SuburbTypeAhead *finish, QLineEdit *name)
{
    // The highlighted suburb is not taken here, whatever the result.
    start->close(false);
    finish->close(false);
    if (r == QDialog::Accepted && name->text().trimmed().isEmpty()) {
        name->setFocus();
        platform::Dialogs::error(QStringLiteral("You must specify a Manifest name"));
        return false;
    }
    return true;
}

}
