#include "manifests/Screens/NewManifestForm.h"

#include "link/LoginGlobals.h"
#include "link/ReferenceData.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace NewManifestForm {

QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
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
    const QDate today = QDate::currentDate();
    date->setMinimumDate(today);
    date->setMaximumDate(today.addDays(14));
    date->setDate(today);
}

bool OfferCompanies(QComboBox *company, QFormLayout *form)
{
    if (__global_companycount > 1) {
        for (int c = 0; c < __global_companycount && c < CompanySlots; ++c)
            company->addItem(__global_companies[size_t(c)]);
        company->setCurrentIndex(0);
        return true;
    }
    company->setVisible(false);
    form->labelForField(company)->setVisible(false);
    return false;
}

}
