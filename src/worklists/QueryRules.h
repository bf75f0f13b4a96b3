#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TListJob;
class TZELJob;
namespace query {
class TQuery;
}

// The rules of the query threads between despatch, bookings and drivers:
// plain functions over the query records, without widgets.

// The parties a query passes between, and its two states.
enum : int { Q_DRIVER = 0, Q_OPTR = 1, Q_RADIO = 2, Q_LOG = 3 };
enum : int { Q_STATCLOSED = 0, Q_STATOPEN = 1 };

// "Driver", "Bookings", "Radio", "Log"; empty for any other value.
QString GetQueryType(int party);

// Kept on the Queries panels: addressed to despatch or raised by it.
bool QueryConcernsDespatch(const query::TQuery &q);

// A sender "Drv " + a displayed driver number (any case).
bool SenderIsDriver(const QString &fromoptr);
// The text after "Drv ", trimmed; empty for any other sender.
QString SenderDriverText(const QString &fromoptr);
// That text as a number; 0 when the sender is not a driver or it is not one.
int SenderDriverNumber(const QString &fromoptr);

// A query time in a grid: empty when not set, "hh:nn" on the day of now,
// else "d/mm hh:nn" ("m/d hh:nn" with month-first dates).
QString QueryTimeText(const QDateTime &t, const QDateTime &now, bool usa);
// The same against the day of now alone, which a grid reads once, not per cell.
QString QueryTimeText(const QDateTime &t, const QDate &today, bool usa);

// ---- the Queries panel --------------------------------------------------------

enum QueryColumn : int { qcTime, qcFrom, qcJobno, qcDrno, qcMessage, qcCount };
QString QueryColumnHeading(int column);
// A cell of a query row; now is the server's time, today its day.
QString MessageGetText(int column, const query::TQuery &q, const QDateTime &now);
QString MessageGetText(int column, const query::TQuery &q, const QDate &today);

// Queries addressed to despatch first; then oldest (SortQueries) or newest
// (SortQueriesRecent) first, the query number breaking ties the same way.
bool SortQueries(const query::TQuery &a, const query::TQuery &b);
bool SortQueriesRecent(const query::TQuery &a, const query::TQuery &b);

// A panel's filters.
struct QueryFilter {
    bool hideJobQueries = false;
    bool hideNonJobQueries = false;
    bool showPending = true; // "Show queries awaiting response"
    bool onlyMine = false;   // "Show Only my queries"
};
// Whether a panel with these filters shows the query. driverShown answers
// whether this despatcher's driver panels show a driver; jobs and drivers
// come from the live caches, now is the local clock.
bool QueryVisible(const query::TQuery &q, const QueryFilter &filter, const std::function<bool(int drno)> &driverShown,
                  const QDateTime &now);
// What one pass over many queries reads once: the filters, the driver panels'
// answer and the clock, so that no query costs a reading of the local clock.
struct QueryVisibility {
    QueryVisibility(const QueryFilter &filter, std::function<bool(int drno)> driverShown, qint64 nowMSecs);
    QueryFilter filter;
    std::function<bool(int drno)> driverShown;
    // A job completed at or before this moment is past its half hour of grace.
    QDateTime graceEnded;
};
bool QueryVisible(const query::TQuery &q, const QueryVisibility &pass);

// The site's text highlights: the colour of the first highlight text found
// in the query text (case-sensitive), else the colour given. None apply while
// the first text is blank.
int GetQueryBGColor(const QString &text, int colour);
int GetQueryFGColor(const QString &text, int colour);

// Colours of a panel's grid (0x00BBGGRR; ColourNone for a party without one).
struct QueryLook {
    int gridColour = 0xF0FBFF; // cream
    int textColour = 0x000000;
    int despatchColour;
    int driverColour;
    int bookingColour;
    QueryLook();
};
struct QueryRowColours {
    int background = 0;
    int text = 0;
};
// A data row's colours; selectedActive: the selected row of the grid that
// has the main window's keyboard.
QueryRowColours QueryRowColour(const query::TQuery &q, const QueryLook &look, bool selectedActive);

// What the Delete key or "&Delete" may do with a query under
// PrefRestrictDeletes.
enum class QueryDeleteCheck { Delete, MustReply, NotForYou };
// The panel's Delete key: anything raised before today may go.
QueryDeleteCheck PanelDeleteCheck(const query::TQuery &q, const QDate &today);
// The handler's "&Delete".
QueryDeleteCheck HandlerDeleteCheck(const query::TQuery &q);
// The refusal's message; empty for Delete.
QString QueryDeleteRefusal(QueryDeleteCheck check);
// "**** DELETED BY <login> ****".
QString QueryDeletedText(const QString &login);
// A query as the panel shows it, for a sentence: by its sender, its job
// when it has one, and the start of its text ("the query from Drv 104 on
// job 10082 (\"eta please\")"); never by its number, which no row shows.
QString QueryInWords(const query::TQuery &q);

// The window a double-click on a query opens.
enum class QueryWindow { DriverLogOff, Notify, MobileInfo, Handler, MessageDriver };
QueryWindow QueryWindowFor(const query::TQuery &q);
// The driver of a query that opens Message Driver: the number after "Drv ",
// or the driver the driver list knows by that display number.
int QueryMessageDriver(const query::TQuery &q);
// The driver a click selects: the sender's when a driver sent it, else the
// record's driver text; 0 when unknown.
int QueryClickDriver(const query::TQuery &q);

// ---- texts to drivers -----------------------------------------------------------

// "![job:yyyymmdd:query]", with ">>" after it for the reply form.
QString QueryReference(int book, int yyyymmdd, int id, bool replyForm = false);
// The body of replies and forwards to drivers: the typed text, or the
// query's own text when nothing is typed; unless short messages are chosen,
// signed with the login and followed by the thread's lines.
QString CreateQueryTextToDriver(const QString &typed, const QString &queryText, const QString &login,
                                const std::vector<query::TQuery> &history, bool minimal);

// ---- Query Job --------------------------------------------------------------------

// A canned phrase and the phrases that may follow it.
struct QueryPhrase {
    QString text;
    std::vector<QueryPhrase> subs;
};
// The twelve categories; a site's "query%d" option replaces a category's
// text and drops its sub-phrases.
std::vector<QueryPhrase> QueryCategories(const std::array<QString, 13> &overrides);

// The function keys of Query Job: each appends a phrase of the list they act
// on and then shows that phrase's sub-phrases.
class QueryPhraseKeys {
public:
    explicit QueryPhraseKeys(std::vector<QueryPhrase> categories);
    // Fn (1 to 12): the phrase to append, or none when the list is shorter.
    std::optional<QString> press(int n);
    // The twelve labels, "F%d: %s" or empty.
    const QStringList &labels() const { return m_labels; }
    bool f7option() const { return m_f7; }

private:
    void show(const std::vector<QueryPhrase> &list);

    std::vector<QueryPhrase> m_categories;
    const std::vector<QueryPhrase> *m_list;
    QStringList m_labels;
    bool m_f7 = false;
};

// The day "&Send" sends: the booking day when the job has one, else its day.
QDate QueryJobSendDay(const TZELJob &job);
// The day "&Just Log" and the forward buttons send: the booking day only
// when it lies after the job's day.
QDate QueryJobLogDay(const TZELJob &job);

// ---- Query Handler ----------------------------------------------------------------

// Where a reply to a driver's query goes. job: the query's job in the live
// lists, or null; driverNoText: what "Driver No :" shows.
struct DriverReplyAddress {
    QString tooptr;
    int destination = Q_LOG;
    int messageDriver = 0; // the driver the text goes to; 0 for none
    int otherDriver = 0;   // a sender who is not the job's driver, shown in "Driver No :"
};
DriverReplyAddress ChooseDriverReplyAddress(const query::TQuery &q, const TListJob *job, const QString &driverNoText);

// ---- Notify Customer of Extra Charges ----------------------------------------------

// A field (its caption, name) left: blank stays blank; a whole number
// shows plainly, 0 empties the field; anything else is kept as typed and
// error says why it is refused.
QString NormaliseExtraField(const QString &name, const QString &text, QString *error);
// The text of the extras query.
QString FormatNotifyMessage(const QString &weight, const QString &pickupWait, const QString &deliveryWait,
                            const QString &details);

// ---- Queries for a job ------------------------------------------------------------

namespace QueryList {
// One row of the job's threads: a heading or a line.
struct TQuery {
    bool heading = false;
    int id = 0;
    int subid = 0;
    QString fromoptr;
    QString tooptr;
    QString data; // a heading's text
    QDateTime time;
    int raised = 0;
    int destination = 0;
};
}
// The lines by query number and line, latest first, each thread under a
// heading naming who opened it and when.
std::vector<QueryList::TQuery> BuildQueryThreads(const std::vector<query::TQuery> &lines, const QDateTime &now,
                                                 bool usa);
enum QueryThreadColumn : int { qtTime, qtOptr, qtFrom, qtTo, qtMessage, qtCount };
QString QueryThreadHeading(int column);
QString GetQueryText(int column, const QueryList::TQuery &row, const QDateTime &now, bool usa);
