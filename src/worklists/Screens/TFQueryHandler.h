#pragma once

#include "jobs/TListJob.h"
#include "jobs/TQuery.h"
#include "link/UnansweredSend.h"
#include "worklists/QueryRequests.h"
#include "worklists/Screens/QueryDialogBase.h"

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// "Query Handler": answers a query of the Queries panel, with the job and
// the query's thread: reply to whoever raised it, forward it to bookings or
// to the job's driver, or delete it. A request that fails keeps the dialog
// open with what was typed.
class TFQueryHandler : public QueryDialogBase {
    Q_OBJECT
public:
    // Works on its own copies of the query and of its job in the live lists.
    explicit TFQueryHandler(const query::TQuery &query, QWidget *parent = nullptr);

    void FormShow();
    void LoadQueries();
    void SendClick();
    void DeleteClick();
    // The first forward button (keepOpen) or the second.
    void ForwardClick(bool keepOpen);
    void HistoryClick(int row);
    void HistoryDoubleClick(int row);

    query::TQuery replyQuery;
    std::optional<TListJob> j;
    std::vector<query::TQuery> queryList;
    bool toDriver = false;

    QLabel *driverNo = nullptr;
    QLabel *requiredPickup = nullptr;
    std::array<QLabel *, 12> keyLabels{};
    QTableWidget *History = nullptr;
    QLabel *fromLabel = nullptr;
    QueryMemo *QueryBox = nullptr;
    QueryMemo *Reply = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnForward1 = nullptr;
    QPushButton *btnForward2 = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool functionKey(int n) override;

private:
    // The query's text as shown: a clicked history line's, else its own.
    QString shownText() const;
    QString CreateQueryTextToDriver() const;
    // Closes after a request the server took; a failure is shown and the
    // dialog stays with what was typed.
    void finish(const CommandAnswer &outcome, const UnansweredSend &unanswered);
    // What the despatcher answered with, for the file.
    unanswered::Fields typedFields(const QString &typed) const;
    // The act's text to the driver, marked as it goes; why it did not go,
    // when that could not be put on file.
    static QString textDriver(UnansweredSend::Act &act, std::size_t part, const QString &driver, const QString &text);

    QString m_shownText;
    // A reply or forward left unanswered is asked about before either goes
    // again; a deletion is another act, asked about only before another
    // deletion, so that no Yes meant for one carries out the other.
    UnansweredSend m_unanswered;
    UnansweredSend m_unansweredDeletion;
};

// Opens the Query Handler for the query at (x, y). Always false.
bool RunReplyQuery(int x, int y, const query::TQuery &query);
