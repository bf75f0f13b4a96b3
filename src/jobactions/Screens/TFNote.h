#pragma once

#include "jobactions/NoteStore.h"
#include "jobs/TNote.h"
#include "link/UnansweredSend.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Note Maintenance": a job or driver note's code and text. It fills the
// note; given a store, "Ok" stores it before the dialog closes, the dialog
// waiting for the answer. A note not stored keeps the dialog with its
// words: refused, "Failed to create note"; unanswered, that it may have been
// saved, and the next "Ok" finds out or asks before it goes again.
class TFNote : public QDialog {
    Q_OBJECT
public:
    explicit TFNote(QWidget *parent = nullptr);

    QComboBox *Code = nullptr;
    QPlainTextEdit *Note = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label1 = nullptr;
    QLabel *JobDate = nullptr, *JobNumber = nullptr, *JobOptr = nullptr, *JobCustomer = nullptr;
    QPushButton *Ok = nullptr;
    NoteStore store;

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
    // Before the note goes again after one that got no answer: whether the
    // server holds that one, read from it (then the dialog closes, the note
    // as it goes now being that one).
    std::function<UnansweredSend::Found()> findNote(const TNote &note);

    TNote m_note; // as shown
    TNote m_unansweredNote;
    UnansweredSend m_unanswered;
};

// A new job note with the default code, the login name and the server time,
// stored (when a store is given) before the dialog closes; nothing when
// cancelled.
std::optional<TNote> AddNote(int jobno, const QString &customer, const NoteStore &store = {});
std::optional<TNote> AddDriverNote(const QString &driver, const QString &driverName, int driverID,
                                   const NoteStore &store = {});
// Edits the note; true on OK. On Cancel, or "Ok" with a blank text, the
// note is left as it was.
bool ModifyNote(int jobno, TNote &note, const QString &customer);
