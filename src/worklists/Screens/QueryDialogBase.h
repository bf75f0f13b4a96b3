#pragma once

#include <QDialog>
#include <QPlainTextEdit>


class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TListJob;

// A memo of at most maxLength characters; Enter never starts a line in it
// (the dialogs take Enter to move on).
class QueryMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit QueryMemo(int maxLength, QWidget *parent = nullptr);
    // The text, and the caret to its end.
    void setTextAtEnd(const QString &text);
    void appendAtEnd(const QString &text);

private:
    int m_maxLength;
};

// What the query dialogs share: the light blue ground, the "Job Details"
// panel, where they open, and their keys. The dialog sees keys before its
// controls: Enter moves to the next control, and a released function key
// goes to functionKey().
class QueryDialogBase : public QDialog {
    Q_OBJECT
public:
    explicit QueryDialogBase(const QString &caption, QWidget *parent = nullptr);

    // The top-left corner at p, then up so that the bottom stays 30 pixels
    // above the screen's bottom and left so that it ends within its width;
    // the whole window, frame and all, on the screen's available area.
    void placeAt(const QPoint &p);
    // Centred on the window it belongs to, kept on the screen the same way.
    void placeCentred();

    // The job's particulars in the "Job Details" panel.
    QLabel *jobNumber = nullptr;
    QLabel *jobDate = nullptr;
    QLabel *pickupSuburb = nullptr;
    QLabel *pickupAddress = nullptr;
    QLabel *deliverySuburb = nullptr;
    QLabel *deliveryAddress = nullptr;

protected:
    // F1 to F12 released; true when taken.
    virtual bool functionKey(int n);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every child from now on sees keys through the dialog first.
    void watchKeys();

    // The panel of job particulars and its grid of caption and value pairs.
    QGroupBox *makeJobDetails(QGridLayout *&grid);
    // A "Caption :" and its value in the grid's next row, at column pair col.
    static QLabel *addDetail(QGridLayout *grid, int row, int col, const QString &caption);
    static QLabel *addHeading(QGridLayout *grid, int row, int col, const QString &text);
    // "Job Number :" and "Job Date :" in the grid's first row, and from row
    // addressRow the pickup and delivery headings over their suburbs and
    // addresses.
    void addJobRows(QGridLayout *grid, int addressRow);
    // A query needs words: a box left blank is refused in words and gets
    // the focus back. True when it holds some text.
    static bool HasQueryText(QPlainTextEdit *box);
    // A listed job's number, date, suburbs and addresses.
    void showListJob(const TListJob &job);

private:
    void keepOnScreen(QPoint at);
};
