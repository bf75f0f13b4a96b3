/*
 * Lets the user pick one address from a customer's list or the global one. LoadAddresses fetches
 * and sorts the list and fillGrid copies it into the grid row for row, so a grid row is also an
 * index into addresses; the search while typing and take both depend on that. FindZELAddress loads
 * the list before showing the form and returns a copy of the chosen entry.
 */
#include "jobactions/Screens/TFAddressSearch.h"

#include "board/FormEscape.h"
#include "jobactions/PickerRequests.h"
#include "jobactions/PickerRules.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TFAddressSearch::TFAddressSearch(const QString &custcode, QWidget *parent)
    : QDialog(parent), clno(custcode)
{
    setWindowTitle(QStringLiteral("Frequent Address Search"));
    formescape::EscapeAlwaysCloses(this);
    auto *layout = new QVBoxLayout(this);
    companyName = new QLineEdit(this);
    // textEdited reports the user's typing only, so the setText below does not call this handler
    // again.
    connect(companyName, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            companyName->setText(t.toUpper());
        // Collected in grid order, so the position AddressRowFor finds can be used as a row.
        const QStringList names = [this] {
            QStringList n;
            for (const TAddress &a : addresses)
                n.append(a.name);
            return n;
        }();
        // Searches with the edit's present text, since t still holds what was typed before the
        // change to capitals. A negative result leaves the highlight where it was.
        const int row = AddressRowFor(names, companyName->text());
        if (row >= 0)
            StringGrid1->setCurrentCell(row, 0);
    });
    companyName->installEventFilter(this);
    layout->addWidget(companyName);
    showGlobal = new QCheckBox(QStringLiteral("Show Global Addresses (F5)"), this);
    // Runs for a click and for F5 alike, as both toggle the box. If the other list cannot be
    // loaded, the dialog closes as cancelled.
    connect(showGlobal, &QCheckBox::toggled, this, [this] {
        if (!LoadAddresses())
            reject();
    });
    layout->addWidget(showGlobal);
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setTextElideMode(Qt::ElideRight);
    for (int c = 0; c < 3; ++c)
        StringGrid1->setColumnWidth(c, 200);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
    layout->addWidget(StringGrid1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *select = buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Enter in the name edit therefore takes the highlighted row.
    select->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { take(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 400);
    companyName->setFocus();
}

bool TFAddressSearch::LoadAddresses()
{
    // Emptied before anything can fail, so a failed load leaves no earlier addresses to choose
    // from.
    addresses.clear();
    if (!FZELP)
        return false;
    std::optional<std::vector<TAddress>> loaded = LoadCommonAddresses(clno, showGlobal->isChecked());
    // No value means the load failed; an empty list is a valid result and shows an empty grid.
    if (!loaded) {
        platform::Dialogs::error(QStringLiteral("Unknown Customer Code"));
        fillGrid();
        return false;
    }
    addresses = std::move(*loaded);
    // The stable sort leaves entries whose names compare equal in the order they were received.
    std::stable_sort(addresses.begin(), addresses.end(),
                     [](const TAddress &a, const TAddress &b) { return CompareAsciiNoCase(a.name, b.name) < 0; });
    fillGrid();
    return true;
}

void TFAddressSearch::fillGrid()
{
    StringGrid1->setRowCount(int(addresses.size()));
    for (int i = 0; i < int(addresses.size()); ++i) {
        const TAddress &a = addresses[std::size_t(i)];
        const QStringList cells = {a.name, a.addr1, a.suburb};
        // The table owns its items and deletes the one a new item replaces, so refilling needs no
        // clearing first.
        for (int c = 0; c < 3; ++c)
            StringGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // The first row is highlighted at once, so Select has something to take before anything is
    // typed.
    if (!addresses.empty())
        StringGrid1->setCurrentCell(0, 0);
}

void TFAddressSearch::take()
{
    const int row = StringGrid1->currentRow();
    // An empty grid has current row -1, which stays -1 here although the dialog is still accepted.
    // With three addresses, rows 0 to 2 pass through unchanged.
    selected = row >= 0 && row < int(addresses.size()) ? row : -1;
    accept();
}

bool TFAddressSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == companyName) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
            showGlobal->toggle();
            return true;
        }
        // Down acts on its release: the press went to the edit, so the grid receives the focus
        // with its highlight unmoved.
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            StringGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<TAddress> FindZELAddress(const QString &custcode)
{
    TFAddressSearch form(custcode);
    if (!form.LoadAddresses())
        return std::nullopt;
    // Acceptance alone is not enough, because take also accepts when no row was chosen.
    if (form.exec() != QDialog::Accepted || form.selected < 0)
        return std::nullopt;
    return form.addresses[std::size_t(form.selected)];
}
