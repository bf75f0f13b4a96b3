/*
 * Edits one run sheet stop in a modal dialog and writes the result straight into the caller's
 * TrsStop. The constructor fills the boxes from the stop, Save checks the postcode and then copies
 * the boxes back, and Cancel closes without touching it. The dialog holds the stop by reference,
 * so that stop must stay alive until CreateRSStopEdit returns.
 */
#include "manifests/Screens/TFrsStopEdit.h"

#include "link/FieldRules.h"
#include "link/FigureFields.h"
#include "manifests/RunSheetRecords.h"
#include "manifests/Screens/RunSheetGrids.h"
#include "platform/DefaultButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrsStopEdit *FrsStopEdit = nullptr;

TFrsStopEdit::TFrsStopEdit(TrsStop &s, QWidget *parent) : QDialog(parent), stop(s)
{
    setWindowTitle(QStringLiteral("Run Sheet Stop Edit"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    stopId = new QLabel(QString::number(stop.id), this);
    stopName = new QLineEdit(stop.name, this);
    fields->addWidget(new QLabel(QStringLiteral("Stop ID :"), this), 0, 0);
    fields->addWidget(stopId, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Stop Name :"), this), 1, 0);
    fields->addWidget(stopName, 1, 1);
    const QString lines[] = {stop.address1, stop.address2, stop.address3};
    // The three address lines take grid rows 2 to 4, and only the first gets the caption; suburb
    // and postcode follow in rows 5 and 6.
    for (int i = 0; i < 3; ++i) {
        address[size_t(i)] = new QLineEdit(lines[i], this);
        fields->addWidget(new QLabel(i == 0 ? QStringLiteral("Address :") : QString(), this), 2 + i, 0);
        fields->addWidget(address[size_t(i)], 2 + i, 1);
    }
    suburb = new QLineEdit(stop.suburb, this);
    postcode = new QLineEdit(PostcodeText(stop.postcode), this);
    fields->addWidget(new QLabel(QStringLiteral("Suburb :"), this), 5, 0);
    fields->addWidget(suburb, 5, 1);
    fields->addWidget(new QLabel(QStringLiteral("Postcode :"), this), 6, 0);
    fields->addWidget(postcode, 6, 1);
    btnUseAddress = new QPushButton(QStringLiteral("Use address"), this);
    fields->addWidget(btnUseAddress, 7, 1, Qt::AlignLeft);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Actions"), this));
    actions = new QTableWidget(0, 3, this);
    actions->setMaximumHeight(120);
    layout->addWidget(actions);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    platform::NameFinishingButton(btnSave);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrsStopEdit::Save()
{
    // The postcode is read before anything is written: a stop is saved whole
    // or not at all. One passed through stays as the stop had it.
    qint64 code = stop.postcode;
    // The box was filled with PostcodeText, so comparing against the same text tells whether the
    // user changed it. An unchanged postcode skips the rule, and a refused one returns with the
    // dialog still open and the stop as it was.
    if (postcode->text() != PostcodeText(stop.postcode)
        && !TakeFieldWhole(postcode, PostcodeRule(QStringLiteral("Postcode")), code))
        return;
    stop.name = stopName->text();
    stop.address1 = address[0]->text();
    stop.address2 = address[1]->text();
    stop.address3 = address[2]->text();
    stop.suburb = suburb->text();
    stop.postcode = int(code);
    accept();
}

// Gives back no result: the edits are already in the stop, and the caller redraws from it.
// FrsStopEdit points at the local dialog only while exec runs, and is reset before the dialog is
// destroyed.
void CreateRSStopEdit(TrsStop &stop, QWidget *parent)
{
    TFrsStopEdit dialog(stop, parent);
    FrsStopEdit = &dialog;
    dialog.exec();
    FrsStopEdit = nullptr;
}
