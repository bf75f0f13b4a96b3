#pragma once

#include <QPlainTextEdit>

class QGridLayout;
class QLabel;
class QWidget;

// The text box of the windows that write to drivers: at most maxLength
// characters typed or pasted; Enter starts no new line (it tells the window,
// which may send), Control-Enter does.
class DriverMessageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DriverMessageEdit(int maxLength, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Replaces the text and puts the caret at its end.
    void setText(const QString &text);
    int maxLength() const { return m_maxLength; }

signals:
    void enterPressed();
    // A key that changes the text was typed.
    void typed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int room() const;
    int m_maxLength;
};

// The messaging windows' look: the sky-blue panel of particulars on the left.
QWidget *MessageParticularsPanel(QWidget *parent);
// A bold caption and its value on the next row of a particulars grid; the value label.
QLabel *AddParticular(QGridLayout *grid, const QString &caption, const QString &value);
// The quick-message labels under their heading; the labels, F1 first.
QList<QLabel *> AddQuickLabels(QGridLayout *grid, const QStringList &labels);
// Keeps a window of that size with its top-left corner at p inside the
// screen (work area or whole) nearest to p.
QPoint KeepOnMonitor(const QPoint &p, const QSize &size, bool workArea);
