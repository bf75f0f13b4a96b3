#pragma once

#include <utility>

class QComboBox;
class QDateEdit;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class SuburbTypeAhead;

// The parts the new manifest dialogs share.
namespace NewManifestForm {

// OK and Cancel at the right of a row; Return in a field presses neither.
QHBoxLayout *Buttons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
// A manifest starts today or within the next fortnight; today to begin with.
void OfferDates(QDateEdit *date);
// The firm's companies, the first chosen; with only one the row is hidden
// and false returned.
bool OfferCompanies(QComboBox *company, QFormLayout *form);
// The manifest's day: a calendar drop-down showing d/MM/yyyy.
QDateEdit *DayField(QWidget *parent);
// The start and finish suburbs' type-aheads on their fields, offering the
// chosen company's suburbs (the first company's without a choice); leaving
// for cancel changes neither, and a start left with the finish still empty
// fills the finish too.
std::pair<SuburbTypeAhead *, SuburbTypeAhead *> OfferSuburbs(QDialog *dialog, QLineEdit *startField,
                                                             QLineEdit *finishField, QComboBox *company,
                                                             QPushButton *cancel);
// Whether the dialog may close with result r: the suburb pop-ups close
// first, and OK needs the manifest's name (refused, with the focus on it).
bool MayClose(int r, SuburbTypeAhead *start, SuburbTypeAhead *finish, QLineEdit *name);

}
