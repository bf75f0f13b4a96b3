#pragma once

#include <QPlainTextEdit>

#include <tuple>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The text box of the windows that write to drivers: at most maxLength
// characters typed or pasted; Enter starts no new line (it does what its
// form's rule says: it sends, or moves on), Control-Enter does.
class DriverMessageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DriverMessageEdit(int maxLength, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the text and puts the caret at its end.
    void setText(const QString &text);
    int maxLength() const { return m_maxLength; }

signals:
    // A key that changes the text was typed.
    void typed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int room() const;
    int m_maxLength;
};

// A messaging window's title and object name, on its pale-blue ground.
void MessageWindowLook(QDialog *window, const QString &title, const QString &name);
// Under the caption "Message To Driver", the text box (with that stretch) and
// a row of the window's Send, Send-and-delete (its caption), Delete and Cancel
// buttons; the buttons in that order. Send is the window's default, which
// Enter in the box presses where the form's rule says so.
std::tuple<QPushButton *, QPushButton *, QPushButton *, QPushButton *>
AddMessageWriting(QVBoxLayout *column, DriverMessageEdit *message, int stretch, const QString &sendDelCaption);
// The window's bold heading, a fifth larger than its other text.
QLabel *MessageHeading(const QString &text);
// The messaging windows' look: the sky-blue panel of particulars on the left.
QWidget *MessageParticularsPanel(QWidget *parent);
// A bold caption and its value on the next row of a particulars grid; the value label.
QLabel *AddParticular(QGridLayout *grid, const QString &caption, const QString &value);
// The quick-message labels under their heading; the labels, F1 first.
QList<QLabel *> AddQuickLabels(QGridLayout *grid, const QStringList &labels);
// F1 onwards put the text of their quick label into message; false for
// another key, which the window handles itself.
bool TakeQuickMessage(QKeyEvent *event, const QList<QLabel *> &quickLabels, DriverMessageEdit *message);
// A message of no words goes to nobody: says so, puts the keyboard back in
// the box and returns true; false when the box holds a text to send.
bool RefuseBlankMessage(QPlainTextEdit *message);
