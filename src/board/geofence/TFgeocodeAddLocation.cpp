/*
 * Edits the code, description and radius of a fence in the caller's own record. AddLocation and
 * ModifyLocation differ only in the caption; both go through RunLocationDialog, which uses
 * LocationEditor when one is set. The record is written only in accept, after all entries have
 * passed, so a cancelled dialog leaves it as it was.
 */
#include "board/geofence/TFgeocodeAddLocation.h"

#include "board/FormEscape.h"
#include "board/geofence/GeofenceRules.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

std::function<bool(TGeoFence &r, const QString &caption)> LocationEditor;

namespace {

// Customer codes are kept as typed, upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text instead of refusing it: "acme" becomes "ACME" as it is typed, and no input
    // is turned away here. The entries are checked in accept.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

bool RunLocationDialog(TGeoFence &r, const QString &caption, QWidget *parent)
{
    // A set editor replaces the dialog altogether: the parent is not used and the checks in accept
    // do not run.
    if (LocationEditor)
        return LocationEditor(r, caption);
    TFgeocodeAddLocation dialog(r, caption, parent);
    return dialog.exec() == QDialog::Accepted;
}

}

// Holds p by reference, so the caller's record must outlive the dialog.
TFgeocodeAddLocation::TFgeocodeAddLocation(TGeoFence &p, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , p(p)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(caption);
    auto *form = new QFormLayout(this);
    Edit1 = new QLineEdit(p.clno, this);
    Edit1->setMaxLength(8);
    Edit1->setValidator(new UpperCaseValidator(Edit1));
    Edit2 = new QLineEdit(p.name, this);
    Radius = new QLineEdit(QString::number(p.gradius), this);
    form->addRow(QStringLiteral("Customer Code :"), Edit1);
    form->addRow(QStringLiteral("Description :"), Edit2);
    form->addRow(QStringLiteral("Radius :"), Radius);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Comes last, because the size hint depends on the rows added above.
    setFixedSize(sizeHint());
}

void TFgeocodeAddLocation::accept()
{
    int radius = 0;
    // An empty text means that the entries are good and radius has been filled in.
    const QString problem = CheckLocationEntry(Edit1->text(), Edit2->text(), Radius->text(), &radius);
    if (!problem.isEmpty()) {
        platform::Dialogs::error(problem);
        return;
    }
    // Only these three fields are written; the fence's number and position stay as the caller set
    // them.
    p.clno = Edit1->text().trimmed();
    p.name = Edit2->text().trimmed();
    p.gradius = radius;
    QDialog::accept();
}

bool AddLocation(TGeoFence &r, QWidget *parent)
{
    return RunLocationDialog(r, QStringLiteral("Add Location"), parent);
}

bool ModifyLocation(TGeoFence &r, QWidget *parent)
{
    return RunLocationDialog(r, QStringLiteral("Modify Location"), parent);
}
