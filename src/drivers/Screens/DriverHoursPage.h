#pragma once

#include "drivers/DriverHoursRules.h"
#include "drivers/GpsHistoryRules.h"
#include "link/UnansweredSend.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

template <class Item>
class DetailCells;
template <class Item>
class DetailGridModel;
class DriverDetailsDayPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class TFDriverDetails;

// The driver details window's "Driver Hours" page: the shown driver's
// hours of one day as the server's hours file keeps them (added and deleted
// here), his rostered start, and a day chart of his jobs, his hours and the
// stops in his positions, with the totals.
class DriverHoursPage : public QWidget {
    Q_OBJECT
public:
    explicit DriverHoursPage(TFDriverDetails *host);
    ~DriverHoursPage() override;

    // Reloads the whole page for the picked date.
    void ResetDriverHours();
    void showPickerText();
    // The entries and the totals again (after an add or a delete).
    void LoadHoursEntries();
    void ShowDriverHoursTotal();
    // The minimum stop length changed: the stop rows again.
    void StopMinutesChanged();
    void EntryClicked(int row);
    void ChartClicked(int row);
    // What was typed for a shift, for what an Add keeps on file.
    unanswered::Fields typedFields() const;
    void AddClick();
    void DeleteClick();
    // Leaving "Rostered Start Time :" (not towards "Close").
    void RosteredExit();
    // Leaving one of the four time edits (not towards "Close"): false when
    // its time does not read (the focus goes back to it).
    bool TimeEditExit(QLineEdit *edit);
    // The server is back after its lists were cut off: what the page showed
    // is read again and, where it differs, shown as the server holds it now.
    // What is typed stays. While the page waits on the server itself, once
    // that is over.
    void ReadAgain();

    const std::vector<driverhours::TDrHours> &entries() const;
    const std::vector<driverhours::ChartItem> &chartItems() const;
    const std::vector<gpshistory::TGPS> &gpsList() const { return m_gpsList; }

    DriverDetailsDayPicker *DatePicker = nullptr;
    QPushButton *btnDisplay = nullptr;
    QLineEdit *DriverStart = nullptr;
    QLineEdit *DriverFinish = nullptr;
    QLineEdit *Rego = nullptr;
    QLineEdit *BreakStart = nullptr;
    QLineEdit *BreakFinish = nullptr;
    QLineEdit *BreakMins = nullptr;
    QLabel *BreakLabel = nullptr;
    QLabel *Faults = nullptr;
    QLabel *Signature = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QLineEdit *RosteredStart = nullptr;
    QSpinBox *MinStop = nullptr;
    QLabel *TotalJobs = nullptr, *TotalPay = nullptr, *TotalCharge = nullptr, *TotalTime = nullptr;
    QLabel *TotalHourly = nullptr, *EarliestTime = nullptr, *LatestTime = nullptr, *TotalMins = nullptr;
    QTableView *HoursList = nullptr;
    QTableView *ChartList = nullptr;
    DetailGridModel<driverhours::TDrHours> *hoursModel = nullptr;
    DetailGridModel<driverhours::ChartItem> *chartModel = nullptr;

    static constexpr int HourColumnWidth = 44;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearEdits();
    // The edits emptied and nothing chosen: Add and Delete wait for a new entry.
    void emptyEdits();
    // An entry added or deleted: the edits emptied, and what they and the
    // lists hold now no work of the despatcher's for Escape to ask about.
    void entrySaved();
    // The times typed, checked and asked about; nothing when the despatcher
    // is to change them (the box that is wrong has the focus).
    std::optional<driverhours::AddTimes> typedTimes();
    void editsChanged(QLineEdit *changed);
    void rebuildChart();
    void markStops();
    void paintChart(QPainter &p, const QRect &cell, const driverhours::ChartItem &item, int column) const;
    std::optional<driverhours::TDrHours> listedEntry(const QDateTime &start) const;
    // The entries as read: shown when they differ from those listed, the
    // chosen one staying chosen while it is still there.
    void showEntries(std::vector<driverhours::TDrHours> entries);
    // The shift of that start a replacement deletes, as the server holds it
    // now (a fault the driver reported since the list was read included);
    // as listed when the server does not answer.
    std::optional<driverhours::TDrHours> shiftOnFile(const QDateTime &start);
    // The chart as the jobs, stops and entries make it.
    std::vector<driverhours::ChartItem> chartRows() const;
    // After an Add that got no answer: the list read again shows whether
    // the shift went in (its start and finish listed).
    UnansweredSend::Found listsShift(const driverhours::HoursElement &shift);
    // A shift whose delete, the first half of its replacement, got no
    // answer: the add was not sent, and once the server answers again the
    // shift goes back should the delete have taken it.
    void keepForPuttingBack(const driverhours::TDrHours &entry, const QString &owed);
    void putBackIfDeleted();
    // Nothing is owed of the shift kept for putting back any more.
    void dropPutBack();

    // While the page waits on the server (a reload, an Add, a Delete, a
    // signature, a question), a read owed waits for it.
    class Busy {
    public:
        explicit Busy(DriverHoursPage &page);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        QPointer<DriverHoursPage> m_page;
    };

    TFDriverDetails *m_host;
    int m_busy = 0;
    bool m_readOwed = false;
    // What was last read: whether the chart's jobs came from the completed
    // list, and for which day; the day of the entries.
    bool m_loaded = false;
    bool m_jobsFromCache = false;
    QDate m_chartDay;
    QDate m_entriesDay;
    std::unique_ptr<DetailCells<driverhours::TDrHours>> m_hoursCells;
    std::unique_ptr<DetailCells<driverhours::ChartItem>> m_chartCells;
    std::vector<driverhours::ChartItem> m_jobs;
    std::vector<driverhours::ChartItem> m_stops;
    std::vector<gpshistory::TGPS> m_gpsList;
    bool m_checking = false;
    UnansweredSend m_unanswered; // of Add
    struct PutBack {
        QString driver; // as the page sent it
        QDate day;
        driverhours::TDrHours entry;
        int seenOnFile = 0; // answered looks that found it still there
        QString owed;       // the replacement's entry on file, finished at the next start if not here
    };
    std::optional<PutBack> m_putBack;
    QTimer *m_putBackTimer = nullptr;
};
