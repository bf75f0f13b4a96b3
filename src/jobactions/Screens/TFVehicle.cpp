/*
 * Asks for a new vehicle code for one job and sends it. ChangeVehicle runs the dialog modally; the
 * constructor shows the job's present details above an empty code field, and accept() hands the
 * code to SetVehicle through sendChange. The dialog works on its own copy of the job.
 */
#include "jobactions/Screens/TFVehicle.h"

#include "jobs/DespatchCommands.h"
#include "jobs/JobAct.h"
#include "jobs/TListJob.h"

#include <QLineEdit>
#include <QPushButton>

TFVehicle::TFVehicle(const TListJob &job, QWidget *parent)
    : TActionDialog(QStringLiteral("Vehicle Type"), QStringLiteral("Change Vehicle Type"), parent),
      j(std::make_unique<TListJob>(job))
{
    Button1->setDefault(true);
    addDetail(QStringLiteral("Job Number :"), QString::number(job.book));
    addDetail(QStringLiteral("Customer :"), job.CustName);
    addDetail(QStringLiteral("Service Code :"), job.rate);
    addDetail(QStringLiteral("Current Vehicle :"), job.vehicle);
    addDetail(QStringLiteral("Pickup Suburb :"), job.fromsub);
    addDetail(QStringLiteral("Delivery Suburb :"), job.tosub);
    vehicleCode = new QLineEdit;
    vehicleCode->setMaxLength(10);
    addField(QStringLiteral("Vehicle Code"), vehicleCode);
    vehicleCode->setFocus();
}

// Defined here, where TListJob is complete, because the unique_ptr member needs the full type to
// delete it.
TFVehicle::~TFVehicle() = default;

void TFVehicle::accept()
{
    // The field starts empty: OK without a code would wipe the job's vehicle.
    if (vehicleCode->text().trimmed().isEmpty()) {
        refuse();
        return;
    }
    const QString code = vehicleCode->text();
    // When sendChange returns false the base accept() is not reached, so the dialog is not closed
    // as accepted by this call.
    if (!sendChange({.what = QStringLiteral("the vehicle type of job %1").arg(j->book),
                     .happened = QStringLiteral("been changed"),
                     .verb = QStringLiteral("Change"),
                     .inFull = QStringLiteral("the vehicle type \"%1\" for job %2").arg(code.trimmed()).arg(j->book)},
                    QStringLiteral("Failed to change the vehicle type"), [&] { return SetVehicle(*j, code); }))
        return;
    TActionDialog::accept();
}

bool ChangeVehicle(const QPoint &p, const TListJob &j)
{
    // Answered on the job as the lists hold it then (TActionDialog).
    const JobAct act(j.book, j.bday);
    TFVehicle form(j);
    form.placeAt(p);
    return form.exec() == QDialog::Accepted;
}
