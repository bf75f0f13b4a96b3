/*
 * Shows one device's changes in a small modal window. The constructor turns each DeviceEvent into
 * one row, in the order given, and sizes the columns after that; ShowDeviceHistory puts the window
 * on the stack over its parent and returns once it is closed.
 */
#include "drivers/Screens/TFDeviceHistory.h"

#include "platform/DefaultButton.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TFDeviceHistory::TFDeviceHistory(const std::vector<DeviceEvent> &events, QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Device Modification History"));
    platform::NameNoFinishingButton(this);
    setSizeGripEnabled(true);
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Modified"), QStringLiteral("By"), QStringLiteral("Dr No"),
                           QStringLiteral("Dr Name"), QStringLiteral("Dr Config")});
    const int widths[] = {120, 60, 60, 150, 100};
    // Grid lines between the rows and columns, as the report list had.
    list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"));
    for (const DeviceEvent &e : events)
        list->addTopLevelItem(new QTreeWidgetItem({e.timestamp, e.op, e.driverNumber, e.driverName, e.configfile}));
    // A column as wide as its design, or as its longest text needs.
    for (int c = 0; c < 5; ++c) {
        // Measured after the rows are in, as the width comes from their texts: a name needing 210
        // pixels widens its column from 150 to 210, a shorter one leaves it at 150.
        list->resizeColumnToContents(c);
        list->setColumnWidth(c, std::max(widths[c], list->columnWidth(c)));
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    resize(520, 300);
}

void ShowDeviceHistory(const std::vector<DeviceEvent> &events, QWidget *parent)
{
    TFDeviceHistory window(events, parent);
    if (parent) {
        const QRect p = parent->frameGeometry();
        // The constructor has already set 520 by 300, so the corner lies 260 left of and 150 above
        // the parent's centre.
        window.move(p.center() - QPoint(window.width() / 2, window.height() / 2));
    }
    window.exec();
}
