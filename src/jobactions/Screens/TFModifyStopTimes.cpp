/*
 * Lets a despatcher correct the arrival and departure times of a job's stops in a grid and sends
 * the differences to the server. Two copies of the stops drive it: backupList keeps the opening
 * values, while displayList takes the edits. Text typed in a cell goes through the delegate to
 * editValidation, which updates displayList and has fillGrid redraw the whole table from it.
 * Saving compares the two lists index by index, so their order and length have to stay alike. The
 * job passed in is read but not written.
 */
#include "jobactions/Screens/TFModifyStopTimes.h"

#include "jobactions/ActionRequests.h"
#include "jobactions/ActionRules.h"
#include "jobactions/StopTimesOnFile.h"
#include "jobs/TStop.h"
#include "jobs/TZELJob.h"
#include "link/Globals.h"
#include "link/JobDay.h"
#include "link/LoginGlobals.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm");

// A date or time cell's editor starts with what was last typed into that
// cell, empty the first time, never with the value shown, and what is typed
// is applied to the stop as the editor closes.
class TypedCellDelegate : public QStyledItemDelegate {
public:
    // The map of typed texts is the form's own, held by reference, so clearing it in Button3Click
    // also empties what the next editor starts with.
    TypedCellDelegate(TFModifyStopTimes *form, std::map<std::pair<int, int>, QString> &typed)
        : QStyledItemDelegate(form), m_form(form), m_typed(typed)
    {
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const auto kept = m_typed.find({index.row(), index.column()});
            line->setText(kept == m_typed.end() ? QString() : kept->second);
        }
    }
    // The base class is not called, so the text does not go into the table model from here. The
    // cell gets its new content when editValidation refills the grid.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        // Stored before the text is checked, so an entry that is refused comes back for correction
        // the next time this cell is edited.
        m_typed[{index.row(), index.column()}] = line->text();
        m_form->editValidation(index.column(), index.row(), line->text());
    }

private:
    TFModifyStopTimes *m_form;
    std::map<std::pair<int, int>, QString> &m_typed;
};

platform::Registry sizeKey() { return DespatchUserKey().subKey(QStringLiteral("FModifyStopTimes")); }

// An invalid QDateTime stands for a time that is not set and shows as an empty cell or label.
QString printed(const QDateTime &d, const QString &format) { return d.isValid() ? d.toString(format) : QString(); }

}

TFModifyStopTimes::TFModifyStopTimes(const TZELJob &job, QWidget *parent)
    : QDialog(parent), m_book(job.book), m_bday(job.bday), m_driver(job.driver)
{
    setWindowTitle(QStringLiteral("Modify stop times"));
    auto *layout = new QVBoxLayout(this);
    auto *details = new QGroupBox(QStringLiteral("Job Details"));
    auto *grid = new QGridLayout(details);
    // The caption goes into the given column and the value into the next one, which is why the
    // calls below use columns 0 and 2.
    const auto pair = [&](int row, int col, const QString &caption, const QString &value) {
        grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(caption)), row, col);
        grid->addWidget(new QLabel(value), row, col + 1);
    };
    const QString full = QStringLiteral("dd/MM/yyyy HH:mm");
    pair(0, 0, QStringLiteral("Job :"), QString::number(job.book));
    pair(0, 2, QStringLiteral("Book date :"), QDateTime(job.bday, QTime(0, 0)).toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    pair(1, 0, QStringLiteral("Customer :"), job.clno);
    pair(1, 2, QStringLiteral("Driver :"), job.driver > 0 ? QString::number(job.driver) : QString());
    pair(2, 0, QStringLiteral("Allocated :"), printed(job.timeA, full));
    pair(2, 2, QStringLiteral("Completed :"), printed(job.timeC, full));
    pair(3, 0, QStringLiteral("Start suburb:"), job.GetFromSub());
    pair(3, 2, QStringLiteral("Finish suburb:"), job.GetToSub());
    layout->addWidget(details);

    auto *times = new QGroupBox(QStringLiteral("Modify Times"));
    auto *timesLayout = new QVBoxLayout(times);
    modTimeGrid = new QTableWidget(0, 7);
    modTimeGrid->setHorizontalHeaderLabels({QStringLiteral("STOP"), QStringLiteral("ADDRESS"), QStringLiteral("SUBURB"),
                                            QStringLiteral("ARRIVE\nDATE"), QStringLiteral("ARRIVE\nTIME"),
                                            QStringLiteral("DEPART\nDATE"), QStringLiteral("DEPART\nTIME")});
    modTimeGrid->horizontalHeader()->setDefaultSectionSize(130);
    modTimeGrid->verticalHeader()->hide();
    timesLayout->addWidget(modTimeGrid);
    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("Discard Changes"));
    saveBtn = new QPushButton(QStringLiteral("Save"));
    platform::NameFinishingButton(saveBtn);
    Button1 = new QPushButton(QStringLiteral("Close"));
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(saveBtn);
    buttons->addWidget(Button1);
    timesLayout->addLayout(buttons);
    layout->addWidget(times, 1);

    // Both lists start as copies of the job's stops. Discarding copies this one back over
    // displayList, and the yellow marks and the save are worked out against it.
    backupList = job.Stops;
    displayList = job.Stops;
    fillGrid();

    // A view does not take ownership of its delegate, so the form is made its parent and deletes
    // it.
    modTimeGrid->setItemDelegate(new TypedCellDelegate(this, m_typed));
    // A cell's text set otherwise than by the form's own filling is applied too.
    connect(modTimeGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            editValidation(item->column(), item->row(), item->text());
    });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(saveBtn, &QPushButton::clicked, this, [this] { saveBtnClick(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    resize(1000, 420);
    // The fixed size above stays when no width has been stored. A stored width without a height
    // falls back to the current height.
    const platform::Registry key = sizeKey();
    if (key.valueExists(QStringLiteral("FModifyStopTimesWidth")))
        resize(key.readInteger(QStringLiteral("FModifyStopTimesWidth"), width()),
               key.readInteger(QStringLiteral("FModifyStopTimesHeight"), height()));
}

TFModifyStopTimes::~TFModifyStopTimes() = default;

// Rebuilds every cell from displayList, so it also serves to undo a rejected entry. Setting items
// makes the table emit itemChanged; m_filling keeps those signals out of editValidation, which
// would otherwise call back in here without end.
void TFModifyStopTimes::fillGrid()
{
    m_filling = true;
    modTimeGrid->setRowCount(int(displayList.size()));
    for (std::size_t i = 0; i < displayList.size(); ++i) {
        const TStop &s = displayList[i];
        const TStop &b = backupList[i];
        const int row = int(i);
        const QString texts[7] = {
            QString::number(row + 1),
            s.SAddress.section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("%1, %2").arg(s.SSuburb).arg(s.SPostcode),
            printed(s.SArrive, kDateFormat),
            printed(s.SArrive, kTimeFormat),
            printed(s.SLeave, kDateFormat),
            printed(s.SLeave, kTimeFormat),
        };
        // A value differs from the opening one: its date or its time of day.
        const bool changed[7] = {false, false, false,
                                 s.SArrive.date() != b.SArrive.date(), s.SArrive.time() != b.SArrive.time(),
                                 s.SLeave.date() != b.SLeave.date(), s.SLeave.time() != b.SLeave.time()};
        for (int col = 0; col < 7; ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            item->setTextAlignment(Qt::AlignCenter);
            if (col < 3)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Date and time of day are compared apart: an arrival moved from 10:00 to 10:30 on the
            // same day turns the time cell in column 4 yellow and leaves the date cell in column 3
            // white.
            item->setBackground(changed[col] ? QBrush(Qt::yellow) : QBrush(Qt::white));
            modTimeGrid->setItem(row, col, item);
        }
    }
    m_filling = false;
}

// Reached from the cell delegate and from itemChanged. Each way out refills the grid, so a cell
// ends up showing the value held in displayList rather than the raw text. Blank text changes
// nothing: a time cannot be cleared by emptying its cell.
void TFModifyStopTimes::editValidation(int col, int row, const QString &text)
{
    if (col < 3 || col > 6 || row < 0 || std::size_t(row) >= displayList.size() || text.trimmed().isEmpty()) {
        fillGrid();
        return;
    }
    const QDateTime entered = ValidateDateTime(text, false);
    if (!entered.isValid()) {
        platform::Dialogs::error(QStringLiteral("Invalid date format please enter a valid format such as DD/MM/YYYY"));
        fillGrid();
        return;
    }
    TStop &stop = displayList[std::size_t(row)];
    // Columns 3 and 4 are the arrival's date and time, 5 and 6 the departure's. Text typed in
    // column 5 therefore goes to SLeave as its date part, and text in column 4 to SArrive as its
    // time part. The reference makes the assignment below write straight into displayList.
    QDateTime &value = col <= 4 ? stop.SArrive : stop.SLeave;
    value = ApplyStopTime(value, col == 3 || col == 5 ? StopTimePart::Date : StopTimePart::Time, entered);
    fillGrid();
}

void TFModifyStopTimes::Button3Click()
{
    // Discarded, what was typed comes back into no cell.
    m_typed.clear();
    displayList = backupList;
    fillGrid();
}

// Collects one change per differing time, sends them together and closes on acceptance. A refusal
// or a stopped send leaves the window open with displayList untouched, so the same changes can be
// sent again.
void TFModifyStopTimes::saveBtnClick()
{
    std::vector<StopTimeChange> changes;
    // Stop numbers count from 1 like the STOP column, so index 0 is sent as stop 1.
    const auto add = [&](std::size_t i, const QDateTime &time, const QString &kind) {
        changes.push_back({int(i) + 1, displayList[i].stopid, time, kind});
    };
    // Arrival and departure are tested separately, so a stop with both changed gives two entries,
    // "arrive" before "leave".
    for (std::size_t i = 0; i < displayList.size(); ++i) {
        if (displayList[i].SArrive != backupList[i].SArrive)
            add(i, displayList[i].SArrive, QStringLiteral("arrive"));
        if (displayList[i].SLeave != backupList[i].SLeave)
            add(i, displayList[i].SLeave, QStringLiteral("leave"));
    }
    // With nothing to send the dialog closes as accepted, without a request.
    if (changes.empty()) {
        accept();
        return;
    }
    // The window may be destroyed while the send is waiting. The pointer then turns null, and it
    // has to be tested before any member is touched, m_unanswered included.
    const QPointer<TFModifyStopTimes> self(this);
    // The full wording lists each change, for example "stop 2 arrive 10:30, stop 2 leave cleared".
    // An invalid time is worded as cleared, and the date is left out even where it is the part
    // that changed.
    QStringList typed;
    for (const StopTimeChange &c : changes)
        typed << QStringLiteral("stop %1 %2 %3")
                     .arg(c.stopno)
                     .arg(c.kind, c.time.isValid() ? c.time.toString(QStringLiteral("HH:mm")) : QStringLiteral("cleared"));
    UnansweredSend::Send words{.what = QStringLiteral("the change to the stop times of job %1").arg(m_book),
                               .happened = QStringLiteral("gone through"),
                               .verb = QStringLiteral("Save"),
                               .inFull = QStringLiteral("the change to the stop times of job %1 (%2)")
                                             .arg(m_book)
                                             .arg(typed.join(QStringLiteral(", ")))};
    StopTimesOnFile(words, m_book, m_bday, changes);
    // The window stays open with the changes when the server did not take them all.
    const CommandAnswer answer = m_unanswered.send(words,
                                                   [&] { return SaveStopTimes(m_book, m_bday, m_driver, changes); });
    if (!self || m_unanswered.stopped())
        return;
    if (!answer.accepted) {
        platform::Dialogs::error(QStringLiteral("Failed to save the stop times: %1")
                                     .arg(answer.reason.isEmpty() ? QStringLiteral("refused by the server") : answer.reason));
        return;
    }
    accept();
}

void CreateModifyStopTimes(const TZELJob &job)
{
    TFModifyStopTimes form(job);
    form.exec();
    // The size is written however the dialog ended, Close included, and the constructor reads it
    // back the next time.
    platform::Registry key = sizeKey();
    key.writeInteger(QStringLiteral("FModifyStopTimesWidth"), form.width());
    key.writeInteger(QStringLiteral("FModifyStopTimesHeight"), form.height());
}
