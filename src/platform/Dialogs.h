#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class QPrinter;
class QWidget;

// Every modal box, question, file and input dialog of the console goes
// through here, so tests can answer them without a person.
namespace platform {

enum class DialogKind { Error, Information, Warning, Question, YesNoCancel, OpenFile, SaveFile, Input, Print };
enum class DialogAnswer { Ok, Yes, No, Cancel };

struct DialogRecord {
    DialogKind kind;
    QString title;
    QString text;
};

// What a dialog would have answered. Tests install one; the program leaves it unset.
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual DialogAnswer answer(const DialogRecord &shown) = 0;
    // For file and input dialogs: the chosen name or typed text; empty cancels.
    virtual QString text(const DialogRecord &shown) = 0;
};

// Records everything shown. Questions take their answers from a queue (Yes
// when it is empty); file and input dialogs take texts (cancel when empty).
class ScriptedResponder : public DialogResponder {
public:
    DialogAnswer answer(const DialogRecord &shown) override;
    QString text(const DialogRecord &shown) override;

    void queueAnswer(DialogAnswer a) { m_answers.push_back(a); }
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

void setParentWindow(QWidget *parent);
QString title();

void error(const QString &text);
void information(const QString &text);
void warning(const QString &text);
// Yes/No with the question icon; true for Yes.
bool question(const QString &text);
DialogAnswer yesNoCancel(const QString &text);

// Empty when cancelled.
QString openFileName(const QString &caption, const QString &dir = QString(), const QString &filter = QString());
QString saveFileName(const QString &caption, const QString &dir = QString(), const QString &filter = QString());
// ok is false when cancelled.
QString inputText(const QString &caption, const QString &prompt, const QString &initial, bool *ok);
// The print dialog for printer; false when cancelled. A scripted responder
// answers with a PDF file name to print into (empty cancels).
bool printSetup(QPrinter &printer, const QString &caption = QString());

}
}
