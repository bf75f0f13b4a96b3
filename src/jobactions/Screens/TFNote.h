#pragma once

#include "jobs/TNote.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

// "Note Maintenance": a job or driver note's code and text. It only fills
// the note; the caller stores it.
class TFNote : public QDialog {
    Q_OBJECT
public:
    explicit TFNote(QWidget *parent = nullptr);

    QComboBox *Code = nullptr;
    QPlainTextEdit *Note = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label1 = nullptr;
    QLabel *JobDate = nullptr, *JobNumber = nullptr, *JobOptr = nullptr, *JobCustomer = nullptr;

    // Fills the controls from the note; a driver note keeps the labels set
    // before.
    void FormShow(const TNote &note, int jobno, const QString &customer);
    // The code and text as "Ok" takes them.
    void TakeInto(TNote &note) const;
    // The close check: a blank text ends as Cancel.
    bool TextIsBlank() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A new job note with the default code, the login name and the server time;
// nothing when cancelled.
std::optional<TNote> AddNote(int jobno, const QString &customer);
std::optional<TNote> AddDriverNote(const QString &driver, const QString &driverName, int driverID);
// Edits the note; true on OK. On Cancel, or "Ok" with a blank text, the
// note is left as it was.
bool ModifyNote(int jobno, TNote &note, const QString &customer);
