#pragma once

#include <QStringList>
#include <QTableWidget>

#include <functional>

// One of the late jobs window's code lists ("Only these service codes",
// "Only these customer codes"): one always editable column that starts with
// one blank row. Service codes take three letters or digits.
class LateCodeList : public QTableWidget {
    Q_OBJECT
public:
    LateCodeList(bool serviceCodes, QWidget *parent = nullptr);

    // The rows' texts in order.
    QStringList codes() const;
    // The rows; an empty list leaves one blank row.
    void setCodes(const QStringList &codes);
    // "Add": to the first blank row, else to a new last row.
    void addRow();
    // "Delete": the current row goes, the rows below move up and the row
    // above is selected; the only row left is blanked instead.
    void deleteRow();
    // Every code trimmed and in capitals (leaving the list).
    void normalise();

    // Runs after every change of the codes.
    std::function<void()> edited;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setRowText(int row, const QString &text);
    bool m_service;
};
