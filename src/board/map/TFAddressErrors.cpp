/*
 * Fills a dialog once, in its constructor, with a row for each listed driver whose number is in
 * the given set; the rows are not refreshed while it is open.
 */
#include "board/map/TFAddressErrors.h"

#include "jobs/TDriverListHandler.h"
#include "platform/DefaultButton.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFAddressErrors::TFAddressErrors(const QSet<int> &failed, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Driver Address Errors"));
    platform::NameNoFinishingButton(this);
    auto *layout = new QVBoxLayout(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Driver Number"), QStringLiteral("Driver Name"), QStringLiteral("Address")});
    layout->addWidget(ListView1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Without a driver list the dialog still opens, with headings and no rows.
    if (dlHandler) {
        for (const auto &d : dlHandler->driverList()) {
            if (!failed.contains(d->drNumber))
                continue;
            // The trimmed postcode only decides whether there is one; a blank one adds nothing, so
            // the address gets no trailing space.
            const QString pcode = d->drpcode.trimmed();
            const QString address = pcode.isEmpty() ? d->drAddress : d->drAddress + u' ' + d->drpcode;
            new QTreeWidgetItem(ListView1, {QString::number(d->drNumber), d->drname, address});
        }
    }
    resize(560, 320);
}
