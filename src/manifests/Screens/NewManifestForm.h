#pragma once

class QComboBox;
class QDateEdit;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QPushButton;

// The parts the new manifest dialogs share.
namespace NewManifestForm {

// OK and Cancel at the right of a row; Return in a field presses neither.
QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
// A manifest starts today or within the next fortnight; today to begin with.
void OfferDates(QDateEdit *date);
// The firm's companies, the first chosen; with only one the row is hidden
// and false returned.
bool OfferCompanies(QComboBox *company, QFormLayout *form);

}
