#pragma once

#include "link/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <set>
#include <unordered_map>
#include <memory>
#include <utility>

#include <pugixml.hpp>

namespace devserver {

// The development server's full jobs, customers, rates, job times and queries:
// a small seeded day kept in memory. Jobs are held as `booking` elements in
// the form the server answers a booking load with; the console's written
// bookings are turned into that form when they are added or replaced.
class JobStore {
public:
    // One line of the rate table; every customer is priced by it.
    struct Rate {
        QString code;
        QString desc;
        QChar basis;  // F flat, E extra, W weight, T time (minutes)
        int rateno = 0;
        int cents = 0; // per job (F, E), per unit (W) or per hour (T)
    };
    // The server's price of one line, all in cents.
    struct Price {
        const Rate *rate = nullptr; // none for an unknown code
        qint64 fee = 0, gst = 0, pay = 0, levy = 0, levygst = 0;
    };
    // One open query line, as the list "query" carries it.
    struct QueryRecord {
        int id = 0;
        int subid = 0;
        QString xml; // the item's record element
    };

    JobStore();
    JobStore(const JobStore &) = delete;
    JobStore &operator=(const JobStore &) = delete;

    // Replaces everything with the seeded day: jobs 1001 to 1004 on day,
    // customers ACME and BETA, three query lines.
    void seed(const QDate &day);
    void clear();
    QDate day() const { return m_day; }

    // The job's booking element in reply form; empty when there is none.
    // Handing a booking out counts as touching it (the caller may change it).
    pugi::xml_node booking(int book, int jobDay) const;
    // The bookings touched (handed out, added, replaced) since the last
    // call, as (book, job day); all is set when the whole store changed
    // (seeded or cleared), when every booking must be looked at.
    std::set<std::pair<int, int>> takeTouched(bool *all);
    QList<int> jobNumbers(int jobDay) const;
    // Every job day the store holds a booking for, earliest first.
    QList<int> jobDays() const;
    // A new job from the console's written booking; its number.
    int addBooking(const pugi::xml_node &written, int jobDay, const QString &operatorName, const QString &despnote);
    // The console's written booking over a kept job; false when there is none.
    bool replaceBooking(int book, int jobDay, const pugi::xml_node &written);
    // A note on a kept job, after its other notes; false when there is none.
    bool addNote(int book, int jobDay, const QString &code, const QString &optr, const QDateTime &created,
                 const QString &text);

    // The job's price ex GST, GST and levies from its lines, as the job
    // details read them; a job without lines keeps its own.
    static void totalPrice(pugi::xml_node booking);

    pugi::xml_node customer(const QString &clno) const;
    // Every customer element, in seeded order.
    const pugi::xml_document &customers() const { return m_customers; }
    const Rate *rate(const QString &code) const;
    // units: pieces or kilograms, minutes for time lines; payPercent of the fee.
    Price price(const QString &code, double units, int payPercent = 60) const;
    // The site's levy of a line's fee and its GST, in cents: 2 % of the fee,
    // none on an extra (basis E).
    static std::pair<qint64, qint64> levyOf(QChar basis, qint64 fee);
    // A stored line given a fee: a fee other than feeBefore (its fee until
    // now, in cents) takes the levy of the new fee; the same fee keeps its levy.
    static void relevy(pugi::xml_node line, const QString &feeBefore);

    // Job start and finish times by stop id and kind ("startjob", ...).
    QDateTime extraTime(int stopid, const QString &kind) const;
    void setExtraTime(int stopid, const QString &kind, const QDateTime &time);
    // The job whose stop has that id; empty when none.
    pugi::xml_node bookingOfStop(int stopid) const;

    const QList<QueryRecord> &queries() const { return m_queries; }

    // ---- a generated day adds its own records beside the seeded ones
    // A rate line, replacing one of the same code.
    void addRate(const Rate &rate);
    // A customer element; its rate codes in "codes" of its `rates` child, as seeded.
    void addCustomer(const QString &xml);
    // A booking element in reply form, replacing one of that key; later
    // bookings and stops are numbered after it.
    void putBooking(int book, int jobDay, const QString &xml);
    void addQuery(const QString &xml);
    void clearQueries() { m_queries.clear(); }
    int takeStopId() { return m_nextStopId++; }
    int takeBookNumber() { return m_nextBook++; }

    // A booking's stops are its `puaddress` and `stopaddress` elements.
    static bool isStop(const pugi::xml_node &n);

private:
    using Key = std::pair<int, int>; // book, job day

    pugi::xml_node newStoredBooking(int book, int jobDay);
    void applyWritten(pugi::xml_node stored, const pugi::xml_node &written);
    pugi::xml_node findStop(const pugi::xml_node &booking, int stopid) const;
    // The customer's "codes" become one `rate` element per known code.
    void expandRates(pugi::xml_node customer) const;

    QDate m_day;
    std::map<Key, std::unique_ptr<pugi::xml_document>> m_jobs;
    mutable std::set<Key> m_touched;
    bool m_touchedAll = true;
    // The booking of each stop id as last seen; checked on use, as a booking
    // handed out may have changed its stops since.
    mutable std::unordered_map<int, Key> m_stopOwners;
    void indexStops(const Key &key, const pugi::xml_node &booking) const;
    pugi::xml_document m_customers;
    QList<Rate> m_rates;
    std::map<std::pair<int, QString>, QDateTime> m_extraTimes;
    QList<QueryRecord> m_queries;
    int m_nextBook = 2001;
    int m_nextStopId = 5001;
};

}
