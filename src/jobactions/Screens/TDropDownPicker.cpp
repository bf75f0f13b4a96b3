#include "jobactions/Screens/TDropDownPicker.h"

#include "jobactions/PickerRules.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

TDropDownPicker::TDropDownPicker(QSize clientSize, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    resize(clientSize);
    StringGrid = new QTableWidget(0, 2, this);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setDefaultSectionSize(18);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid);
    connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this] { AcceptSelection(); });
    setWindowOpacity(210 / 255.0);
}

void TDropDownPicker::HideSearch()
{
    if (isVisible())
        hide();
}

void TDropDownPicker::Move(bool force)
{
    if (!force && !isVisible())
        return;
    if (!MyControl)
        return;
    const QPoint p = MyControl->mapToGlobal(QPoint(0, MyControl->height()));
    QSize desktop(1 << 20, 1 << 20);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->virtualSize();
    move(DropDownPosition(p, MyControl->height(), size(), desktop));
}

int TDropDownPicker::selectedRow() const
{
    return StringGrid->currentRow();
}

void TDropDownPicker::selectRow(int row)
{
    if (row >= 0 && row < StringGrid->rowCount())
        StringGrid->setCurrentCell(row, 0);
}

void TDropDownPicker::setCell(int row, int column, const QString &text)
{
    auto *item = StringGrid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        StringGrid->setItem(row, column, item);
    }
    item->setText(text);
}

void TDropDownPicker::showUnder(QLineEdit *edit)
{
    MyControl = edit;
    Move(true);
    show();
    setColumnWidths();
    if (edit) {
        edit->activateWindow();
        edit->setFocus();
    }
}

bool TDropDownPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AcceptSelection();
            return true;
        }
    }
    if (watched == StringGrid && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TDropDownPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange)
        setWindowOpacity(isActiveWindow() ? 1.0 : 210 / 255.0);
    QWidget::changeEvent(event);
}

void TDropDownPicker::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
    else
        QWidget::keyReleaseEvent(event);
}
