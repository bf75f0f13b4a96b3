#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QFont;
class QInputDialog;
class QLineEdit;
class QMessageBox;
class QPrintDialog;
class QPrinter;

// Every modal box, question, file and input dialog of the console goes
// through here, so tests can answer them without a person.
namespace platform {

// Kind of a message box by its icon and buttons (Error, Information and
// Warning with OK, Question with Yes/No, YesNoCancel with the question icon);
// Message is any other pairing; the rest are file and input dialogs.
enum class DialogKind { Error, Information, Warning, Question, YesNoCancel, OpenFile, SaveFile, Input, Message, Print, PrintPreview };
enum class DialogAnswer { Ok, Yes, No, Cancel };
// None is the plain message box.
enum class DialogIcon { None, Information, Warning, Error, Question };
enum class DialogButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct DialogRecord {
    DialogKind kind;
    QString title;
    QString text;
    // Message boxes only.
    DialogIcon icon = DialogIcon::None;
    DialogButtons buttons = DialogButtons::Ok;
    DialogAnswer defaultButton = DialogAnswer::Ok;
    // The window it belongs to: the one it was opened from.
    QPointer<QWidget> parent = {};
    // What "Show Details" opens under the text: all of something too long
    // for the box itself.
    QString details = {};
};

// What a dialog would have answered. Tests install one; the program leaves it unset.
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual DialogAnswer answer(const DialogRecord &shown) = 0;
    // For file and input dialogs: the chosen name or typed text; empty cancels.
    virtual QString text(const DialogRecord &shown) = 0;
};

// Records everything shown. Boxes with a choice take their answers from a
// queue (their default button when it is empty); file and input dialogs take
// texts (cancel when empty).
class ScriptedResponder : public DialogResponder {
public:
    DialogAnswer answer(const DialogRecord &shown) override;
    QString text(const DialogRecord &shown) override;

    void queueAnswer(DialogAnswer a) { m_answers.push_back(a); }
    // Runs while a box is up, before it is answered: a test's stand-in for
    // a despatcher who leaves it open (it may pump events meanwhile).
    std::function<void(const DialogRecord &shown)> whileOpen;
    void queueText(const QString &t) { m_texts.push_back(t); }
    void clear();

    const std::vector<DialogRecord> &shown() const { return m_shown; }
    QStringList shownTexts() const;
    bool wasShown(const QString &text) const;

private:
    std::vector<DialogRecord> m_shown;
    std::deque<DialogAnswer> m_answers;
    std::deque<QString> m_texts;
};

namespace Dialogs {

// The responder is not owned; pass nullptr to go back to real dialogs.
void setResponder(DialogResponder *responder);
DialogResponder *responder();

// The application's title, the caption of every box; "Despatch" until set.
void setTitle(const QString &title);
QString title();
// The program's windows carry their own titles: Qt is told of no display
// name, which it would otherwise append to every window title.
void clearApplicationDisplayName();

// How many message boxes and questions have been shown so far: a caller
// tells from it whether something was said while it ran.
unsigned boxesShown();

// Any icon with any buttons; the default button is the first one unless
// given (OK or Yes). Escape gives Cancel where there is one, else No, else OK.
DialogAnswer box(DialogIcon icon, DialogButtons buttons, const QString &text,
                 std::optional<DialogAnswer> defaultButton = std::nullopt, const QString &details = QString());

// While it lives, the boxes belong to window (see OpeningWindow(QWidget *)):
// what a late answer says speaks for the window that asked.
class SpeakingFor {
public:
    explicit SpeakingFor(QWidget *window);
    ~SpeakingFor();
    SpeakingFor(const SpeakingFor &) = delete;
    SpeakingFor &operator=(const SpeakingFor &) = delete;

private:
    QPointer<QWidget> m_was;
};

void error(const QString &text);
// The error said of what a box holds: the box then shows putBack (when
// given) and takes the keyboard with its text chosen, to be typed over.
// Without putBack it holds the text it refused, which stops its form from
// finishing until the text is changed (RefusedBoxes.h).
void errorIn(QLineEdit *box, const QString &text, const std::optional<QString> &putBack = std::nullopt);
// The error said at a box of what the form holds as a whole (a break longer
// than the time worked, a range that ends before it starts): the box takes
// the keyboard with its text chosen, and nothing is held against it, since
// the rest of the form may be put right instead.
void errorAt(QLineEdit *box, const QString &text);
void information(const QString &text);
// With details, shown on "Show Details" (none when empty).
void information(const QString &text, const QString &details);
void warning(const QString &text);
// The plain message box: no icon, OK.
void message(const QString &text);
// Yes/No with the question icon; true for Yes.
bool question(const QString &text);
// Yes/No with the warning icon; true for Yes.
bool warningQuestion(const QString &text);
// Every question whose Yes (or OK) deletes, un-allocates, completes,
// generates, moves or sends again work the server already holds: asked with
// its own buttons (Yes and No, or OK and Cancel) and the safe one ready (No,
// Cancel), so that a Return or Space meant for the window behind (or pressed
// twice) changes nothing. True for Yes or OK.
bool destructiveQuestion(const QString &text, DialogIcon icon = DialogIcon::Question,
                         DialogButtons buttons = DialogButtons::YesNo);
DialogAnswer yesNoCancel(const QString &text);

// Empty when cancelled. A file dialog starts where the despatcher last
// opened or saved a file, else in his documents folder (DialogFolder.h);
// dir may name the file, and a full path is kept as it is.
QString openFileName(const QString &caption, const QString &dir = QString(), const QString &filter = QString());
QString saveFileName(const QString &caption, const QString &dir = QString(), const QString &filter = QString());
// ok is false when cancelled.
QString inputText(const QString &caption, const QString &prompt, const QString &initial, bool *ok);
// The print dialog for printer; false when cancelled. A scripted responder
// answers with a PDF file name to print into (empty cancels).
bool printSetup(QPrinter &printer, const QString &caption = QString());

struct PreviewOptions {
    bool fitWidth = false; // else the whole page
    int width = 0;         // pixels; 0 leaves the size to Qt
    int height = 0;
    // A modeless preview leaves the other windows usable; the call still
    // returns only when it closes.
    bool modal = true;
    // Adds to the preview window before it shows (toolbar actions).
    std::function<void(QDialog &)> decorate;
};

// The print preview of a document that paint draws on the printer it is
// given; the despatcher prints from it. A scripted responder answers with a
// PDF file name to draw the previewed pages into (empty: closed unseen).
void printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint, const QString &caption,
                  const PreviewOptions &options = {});
// The widgets as shown when no responder is set. Their texts are plain,
// never markup: a box often carries the server's words, which must show as
// written and never load a picture or follow a link.
std::unique_ptr<QMessageBox> makeMessageBox(const DialogRecord &shown, QWidget *parent = nullptr);
// The width a window needs to show its whole title: the window manager draws
// the title in a font of its own (commonly bold, and larger than the
// window's), beside the window's icon and its buttons, and cuts what does not
// fit.
int TitleWidth(const QString &title, const QFont &font);

// The print dialog; its file, for a print into a file, starts where a file
// dialog would (DialogFolder.h).
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter &printer, const QString &caption = QString(),
                                              QWidget *parent = nullptr);
std::unique_ptr<QInputDialog> makeInputDialog(const QString &caption, const QString &prompt, const QString &initial,
                                              QWidget *parent = nullptr);

}
}
