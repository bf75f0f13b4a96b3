#pragma once

#include "jobs/TNote.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What "Ok" sends of a note, the dialog waiting for the answer; true when it
// was taken (a failure is said by the sender, and the dialog stays with its text).
using NoteSend = std::function<bool(const TNote &note)>;

// "Note Maintenance": a job or driver note's code and text. It fills the
// note; given a send, "Ok" stores it before the dialog closes.
class TFNote : public QDialog {
    Q_OBJECT
public:
    explicit TFNote(QWidget *parent = nullptr);

    QComboBox *Code = nullptr;
    QPlainTextEdit *Note = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label1 = nullptr;
    QLabel *JobDate = nullptr, *JobNumber = nullptr, *JobOptr = nullptr, *JobCustomer = nullptr;
    QPushButton *Ok = nullptr;
    NoteSend send;

    // Fills the controls from the note; a driver note keeps the labels set
    // before.
    void FormShow(const TNote &note, int jobno, const QString &customer);
    // The code and text as "Ok" takes them.
    void TakeInto(TNote &note) const;
    // The close check: a blank text ends as Cancel.
    bool TextIsBlank() const;

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TNote m_note; // as shown
};

// A new job note with the default code, the login name and the server time,
// sent by send (when given) before the dialog closes; nothing when cancelled.
std::optional<TNote> AddNote(int jobno, const QString &customer, const NoteSend &send = {});
std::optional<TNote> AddDriverNote(const QString &driver, const QString &driverName, int driverID,
                                   const NoteSend &send = {});
// Edits the note; true on OK. On Cancel, or "Ok" with a blank text, the
// note is left as it was.
bool ModifyNote(int jobno, TNote &note, const QString &customer);
