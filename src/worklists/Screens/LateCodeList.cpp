/*
 * Keeps a one-column list of codes that the user edits in place and reports changes through the
 * edited callback. Typing reaches the callback by way of itemChanged, while code that alters
 * several rows blocks the table's signals and then calls edited itself at most once. Filling the
 * list and adding blank rows call nothing. The table keeps at least one row, which the row
 * arithmetic relies on. Codes are trimmed and capitalised when focus leaves, not while they are
 * typed.
 */
#include "worklists/Screens/LateCodeList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace latecodelist {

// Service codes are at most three letters or digits.
class ServiceCodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        // The validator limits typing only; setCodes puts in texts of any length. Small letters
        // pass because normalise raises them later. The editor owns the validator, so both go
        // together.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,3}")), edit));
        return w;
    }
};

}

LateCodeList::LateCodeList(bool serviceCodes, QWidget *parent) : QTableWidget(1, 1, parent), m_service(serviceCodes)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(18);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    if (m_service)
        setItemDelegate(new latecodelist::ServiceCodeDelegate(this));
    // The first row is made before the connection below, so building the list reports no edit.
    setRowText(0, QString());
    setCurrentCell(0, 0);
    connect(this, &QTableWidget::itemChanged, this, [this] {
        if (edited)
            edited();
    });
}

void LateCodeList::setRowText(int row, const QString &text)
{
    QTableWidgetItem *it = item(row, 0);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, 0, it);
    }
    it->setText(text);
}

QStringList LateCodeList::codes() const
{
    QStringList out;
    // A row without an item yields an empty string, so positions in the result match row numbers.
    for (int r = 0; r < rowCount(); ++r)
        out << (item(r, 0) ? item(r, 0)->text() : QString());
    return out;
}

void LateCodeList::setCodes(const QStringList &codes)
{
    // Loading codes is not a user's edit, so edited must stay silent here.
    const QSignalBlocker quiet(this);
    setRowCount(std::max<int>(1, int(codes.size())));
    for (int r = 0; r < rowCount(); ++r)
        setRowText(r, r < codes.size() ? codes[r] : QString());
    setCurrentCell(0, 0);
}

void LateCodeList::addRow()
{
    const QStringList all = codes();
    for (int r = 0; r < all.size(); ++r)
        if (all[r].trimmed().isEmpty()) {
            setCurrentCell(r, 0);
            return;
        }
    {
        const QSignalBlocker quiet(this);
        setRowCount(rowCount() + 1);
        setRowText(rowCount() - 1, QString());
    }
    setCurrentCell(rowCount() - 1, 0);
}

void LateCodeList::deleteRow()
{
    // Blanking goes through itemChanged, which calls edited, so this branch needs no call of its
    // own.
    if (rowCount() <= 1) {
        setRowText(0, QString());
        return;
    }
    // currentRow() is -1 when nothing is current; the clamp then deletes row 0.
    const int row = std::clamp(currentRow(), 0, rowCount() - 1);
    {
        const QSignalBlocker quiet(this);
        removeRow(row);
    }
    setCurrentCell(std::max(0, row - 1), 0);
    if (edited)
        edited();
}

void LateCodeList::normalise()
{
    bool changed = false;
    {
        // Without the blocker, edited would run once for each altered row, with later rows not yet
        // normalised.
        const QSignalBlocker quiet(this);
        for (int r = 0; r < rowCount(); ++r) {
            const QString was = item(r, 0) ? item(r, 0)->text() : QString();
            const QString now = was.trimmed().toUpper();
            if (now != was) {
                setRowText(r, now);
                changed = true;
            }
        }
    }
    if (changed && edited)
        edited();
}

void LateCodeList::keyPressEvent(QKeyEvent *event)
{
    // Down on the last service code opens a new row even when that row is blank, unlike addRow.
    if (m_service && event->key() == Qt::Key_Down && currentRow() == rowCount() - 1) {
        {
            const QSignalBlocker quiet(this);
            setRowCount(rowCount() + 1);
            setRowText(rowCount() - 1, QString());
        }
        setCurrentCell(rowCount() - 1, 0);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void LateCodeList::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    // Going into the list's own editor is not leaving it.
    if (!isAncestorOf(QApplication::focusWidget()))
        normalise();
}
