/*
 * Edits the code and text of a job or driver note in a dialog and, where a store is given, saves
 * the note before the dialog may close. FormShow fills the controls, TakeInto reads them back, and
 * done stands between "Ok" and closing: it sends the note and keeps the dialog open unless the
 * store accepts it. The free functions at the end set up the form, run it and hand back the
 * result. For driver notes the labels made for job date and number carry the driver instead, so
 * those have to be set before FormShow.
 */
#include "jobactions/Screens/TFNote.h"

#include "board/FormEscape.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ZELTools.h"
#include "platform/AnswerWait.h"
#include "platform/Dialogs.h"
#include "platform/EnterKey.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFNote::TFNote(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(QStringLiteral("Note Maintenance"));
    auto *layout = new QVBoxLayout(this);
    Label5 = new QLabel(QStringLiteral("Add Job Note"), this);
    layout->addWidget(Label5);
    auto *grid = new QGridLayout;
    Label6 = new QLabel(QStringLiteral("Job Date :"), this);
    Label7 = new QLabel(QStringLiteral("Job Number :"), this);
    Label1 = new QLabel(QStringLiteral("Customer :"), this);
    JobDate = new QLabel(this);
    JobNumber = new QLabel(this);
    JobOptr = new QLabel(this);
    JobCustomer = new QLabel(this);
    grid->addWidget(Label6, 0, 0);
    grid->addWidget(JobDate, 0, 1);
    grid->addWidget(Label7, 1, 0);
    grid->addWidget(JobNumber, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Operator :"), this), 2, 0);
    grid->addWidget(JobOptr, 2, 1);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(JobCustomer, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Code :"), this), 4, 0);
    Code = new QComboBox(this);
    Code->setEditable(true);
    grid->addWidget(Code, 4, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Note Details\n(Control - Enter to force a new line)"), this));
    Note = new QPlainTextEdit(this);
    // Sends the editor's key presses through eventFilter, which needs them before the editor
    // handles them itself.
    Note->installEventFilter(this);
    layout->addWidget(Note);
    auto *buttons = new QDialogButtonBox(this);
    Ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    Ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // At most 250 characters of text.
    connect(Note, &QPlainTextEdit::textChanged, this, [this] {
        // Cutting the text sets it again and so fires this signal once more; that inner call finds
        // exactly 250 characters and stops. Resetting the text also puts the cursor at the start,
        // hence the move to the end.
        const QString t = Note->toPlainText();
        if (t.size() > 250) {
            Note->setPlainText(t.left(250));
            Note->moveCursor(QTextCursor::End);
        }
    });
}

void TFNote::FormShow(const TNote &note, int jobno, const QString &customer)
{
    // Kept whole, because done builds the note it sends from this copy and replaces just the code
    // and the text.
    m_note = note;
    Code->clear();
    Note->clear();
    for (const TNoteCodes &c : std::as_const(__global_notecodes))
        Code->addItem(c.code + QStringLiteral(" - ") + c.name, c.code);
    // Zero marks a job note. For a driver note these three labels are left alone, as AddDriverNote
    // has already filled or cleared them.
    if (note.driver == 0) {
        JobDate->setText(ZELPrintDate(note.created));
        JobCustomer->setText(customer);
        JobNumber->setText(QString::number(jobno));
    }
    JobOptr->setText(note.optr);
    // Adding items to an empty combo box selects the first one. The selection is dropped before
    // the note's own code is put in, which also lets a code outside the list be shown.
    Code->setCurrentIndex(-1);
    Code->setEditText(note.code);
    Note->setPlainText(note.note);
    // What a despatcher types at once is the note, not its code.
    Note->moveCursor(QTextCursor::End);
    Note->setFocus(Qt::OtherFocusReason);
}

void TFNote::TakeInto(TNote &note) const
{
    // A listed entry such as "AB - Name" is matched by its whole text and gives its stored code
    // "AB". Anything else counts as a code typed by hand and is cut to 10 characters.
    const int i = Code->findText(Code->currentText());
    if (i >= 0)
        note.code = Code->itemData(i).toString();
    else
        note.code = Code->currentText().left(10);
    // The editor separates lines with a bare line feed; the note carries CR LF, so "a\nb" is taken
    // as "a\r\nb".
    note.note = Note->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
}

bool TFNote::TextIsBlank() const
{
    return Note->toPlainText().trimmed().isEmpty();
}

// Cancel, a form without a store and a blank text skip the sending and go straight to the base
// class. Otherwise the dialog closes only once the note has been accepted, and each early return
// leaves it open with the text still in it.
void TFNote::done(int r)
{
    if (r == QDialog::Accepted && store.send && !TextIsBlank()) {
        TNote note = m_note;
        TakeInto(note);
        // On a driver note the JobDate label holds the driver, so the record is named from there.
        const QString record = note.driver == 0 ? QStringLiteral("job ") + JobNumber->text().trimmed()
                                                : QStringLiteral("driver ") + JobDate->text().trimmed();
        UnansweredSend::Send words{.what = QStringLiteral("the note"),
                                   .happened = QStringLiteral("been saved"),
                                   .verb = QStringLiteral("Save"),
                                   .inFull = QStringLiteral("the note \"%1\" for %2").arg(note.note.simplified(), record)};
        if (note.driver == 0)
            words.fields = {{QStringLiteral("Job Number"), JobNumber->text()}, {QStringLiteral("Job Date"), JobDate->text()},
                            {QStringLiteral("Customer"), JobCustomer->text()}};
        else
            words.fields = {{QStringLiteral("Driver"), JobDate->text()}};
        words.fields.push_back({QStringLiteral("Code"), Code->currentText()});
        words.fields.push_back({QStringLiteral("Note Details"), note.note});
        const CommandAnswer stored = m_unanswered.send(
            words,
            [&] {
                return platform::WaitForAnswer(this, Ok, QStringLiteral("Saving…"), [&] { return store.send(note); });
            },
            findNote(note));
        if (m_unanswered.stopped()) {
            // The note is remembered when no answer came, for findNote to look up and compare
            // against on the next "Ok".
            if (m_unanswered.gotNoAnswer())
                m_unansweredNote = note;
            return;
        }
        if (!stored.accepted) {
            platform::Dialogs::error(WithReason(QStringLiteral("Failed to create note\r"), stored.reason));
            return;
        }
    }
    QDialog::done(r);
}

// Builds the check handed to the send. Without a way to ask the store, the function returned is
// empty. The note going out now is captured by copy, while m_unansweredNote is read when the check
// runs.
std::function<UnansweredSend::Found()> TFNote::findNote(const TNote &note)
{
    if (!store.holds)
        return {};
    return [this, note] {
        const std::optional<bool> held = platform::WaitForAnswer(this, Ok, QStringLiteral("Saving…"),
                                                                 [&] { return store.holds(m_unansweredNote); });
        if (!held)
            return UnansweredSend::Found::CannotTell;
        // Changed since, it is another note: it goes beside the one held.
        const bool same = note.code == m_unansweredNote.code && note.note == m_unansweredNote.note;
        return *held && same ? UnansweredSend::Found::Yes : UnansweredSend::Found::No;
    };
}

bool TFNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Note && event->type() == QEvent::KeyPress) {
        // Control with Enter is handled here and goes no further, so it adds a line. Other keys,
        // Enter alone among them, pass on to the base class.
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter alone moves on, as everywhere in the form (EnterKey.h).
        if (IsEnterPress(event) && (key->modifiers() & Qt::ControlModifier)) {
            Note->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

TNote newNote()
{
    // Code and operator are cut to 10 and 20 characters; driver keeps its default, which
    // AddDriverNote then replaces.
    TNote n;
    n.created = GetTimeNow();
    n.code = PrefDefaultNoteCode.left(10);
    n.optr = __global_zelusername.left(20);
    return n;
}

// Runs the dialog and hands back the note as "Ok" left it; nothing when the
// dialog ended as Cancel, a blank text included.
std::optional<TNote> runNote(TFNote &form, const TNote &note)
{
    if (form.exec() != QDialog::Accepted || form.TextIsBlank())
        return std::nullopt;
    // Starting from the given note keeps the fields the dialog does not edit, such as the creation
    // time and the driver.
    TNote edited = note;
    form.TakeInto(edited);
    return edited;
}

}

bool ModifyNote(int jobno, TNote &note, const QString &customer)
{
    // No store is set on this form, so "Ok" sends nothing. The caller's note is overwritten only
    // after the dialog was accepted with text in it.
    TFNote form;
    form.FormShow(note, jobno, customer);
    std::optional<TNote> edited = runNote(form, note);
    if (!edited)
        return false;
    note = *edited;
    return true;
}

std::optional<TNote> AddNote(int jobno, const QString &customer, const NoteStore &store)
{
    const TNote n = newNote();
    TFNote form;
    form.store = store;
    form.FormShow(n, jobno, customer);
    return runNote(form, n);
}

std::optional<TNote> AddDriverNote(const QString &driver, const QString &driverName, int driverID,
                                   const NoteStore &store)
{
    TNote n = newNote();
    // Set before FormShow, which takes a driver of 0 as a job note and would then overwrite the
    // labels filled below.
    n.driver = driverID;
    TFNote form;
    form.store = store;
    form.Label5->setText(QStringLiteral("Add Driver Note"));
    form.Label6->setText(QStringLiteral("Driver :"));
    form.JobDate->setText(driver);
    form.Label7->setText(QStringLiteral("Name :"));
    form.JobNumber->setText(driverName);
    form.Label1->clear();
    form.JobCustomer->clear();
    form.FormShow(n, 0, QString());
    return runNote(form, n);
}
