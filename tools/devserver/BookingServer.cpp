#include "devserver/BookingServer.h"

#include "devserver/DaySeeder.h"
#include "devserver/DespatchCommandServer.h"
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/JobStore.h"
#include "devserver/PayCounter.h"
#include "devserver/XmlText.h"
#include "link/XMLValues.h"

#include <QTimer>

#include <set>

namespace devserver {

namespace {

// The list item of a stored booking: the fields the boards show.
ListRecord listRecordOf(const pugi::xml_node &b, int book, int bday)
{
    ListRecord r = DespatchListStore::job(book, bday);
    std::vector<pugi::xml_node> stops;
    for (pugi::xml_node n = b.first_child(); n; n = n.next_sibling())
        if (JobStore::isStop(n))
            stops.push_back(n);
    qint64 charge = 0, pay = 0, levy = 0;
    int pieces = 0, weight = 0;
    QString serv, basis;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        pieces += XMLGetNodeInteger(stops[i], "pieces");
        weight += XMLGetNodeInteger(stops[i], "weight");
        for (pugi::xml_node s = XMLFindChild(stops[i], "service"); s; s = XMLNextSibling(s, "service")) {
            charge += XMLGetNodeInteger(s, "fee");
            pay += XMLGetNodeInteger(s, "pay");
            levy += XMLGetNodeInteger(s, "levy");
            if (serv.isEmpty()) {
                serv = XMLGetNodeString(s, "code");
                basis = XMLGetNodeString(s, "basis");
            }
        }
    }
    const QString ready = XMLGetNodeString(b, "reqtime");
    const QString booked = XMLGetNodeString(b, "btime");
    // The store keeps year-first stamps; the list carries day-first ones.
    auto dayFirst = [](const QString &yearFirst) {
        const QDateTime t = XMLTextToZELDateTime(yearFirst);
        return t.isValid() ? XMLGetStringDateTime(t) : QString();
    };
    r.set(QStringLiteral("ready"), dayFirst(ready.isEmpty() ? booked : ready))
        .set(QStringLiteral("timeb"), dayFirst(booked))
        .set(QStringLiteral("client"), XMLGetNodeString(b, "cust"))
        .set(QStringLiteral("cname"), XMLGetNodeString(b, "name"))
        .set(QStringLiteral("serv"), serv)
        .set(QStringLiteral("basis"), basis)
        .set(QStringLiteral("froms"), stops.empty() ? QString() : XMLGetNodeString(stops.front(), "suburb"))
        .set(QStringLiteral("tos"), stops.size() < 2 ? QString() : XMLGetNodeString(stops.back(), "suburb"))
        .set(QStringLiteral("pu"), stops.empty() ? 0 : XMLGetNodeInteger(stops.front(), "subno"))
        .set(QStringLiteral("dp"), stops.size() < 2 ? 0 : XMLGetNodeInteger(stops.back(), "subno"))
        .set(QStringLiteral("sa"), qMax(1, XMLGetNodeInteger(b, "sa")))
        .set(QStringLiteral("company"), XMLGetNodeInteger(b, "company"))
        .set(QStringLiteral("timesup"), DaySeeder::TimesUp(serv))
        .set(QStringLiteral("qty"), 1)
        .set(QStringLiteral("chg"), QString::number(charge))
        .set(QStringLiteral("pay"), QString::number(pay))
        .set(QStringLiteral("levy"), QString::number(levy))
        .set(QStringLiteral("pcs"), pieces)
        .set(QStringLiteral("wgt"), weight)
        .set(QStringLiteral("userno"), XMLGetNodeString(b, "userno"))
        .set(QStringLiteral("cref1"), XMLGetNodeString(b, "ref1"))
        .set(QStringLiteral("cref2"), XMLGetNodeString(b, "ref2"))
        .set(QStringLiteral("caller"), XMLGetNodeString(b, "caller"))
        .set(QStringLiteral("vehicle"), XMLGetNodeString(b, "vehicle"))
        .set(QStringLiteral("despnote"), XMLGetNodeString(b, "despnote"));
    // The stops' first two lines are the name and the street, as the boards show them.
    const auto line = [](const pugi::xml_node &stop, int n) {
        return XMLGetNodeText(stop).trimmed().section(QLatin1Char('\n'), n, n).trimmed();
    };
    if (!stops.empty())
        r.set(QStringLiteral("fname"), line(stops.front(), 0))
            .set(QStringLiteral("faddr"), line(stops.front(), 1))
            .set(QStringLiteral("fromp"), XMLGetNodeString(stops.front(), "postcode"));
    if (stops.size() > 1)
        r.set(QStringLiteral("tname"), line(stops.back(), 0))
            .set(QStringLiteral("taddr"), line(stops.back(), 1))
            .set(QStringLiteral("top"), XMLGetNodeString(stops.back(), "postcode"));
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const QString text = XMLGetNodeText(stops[i]).trimmed();
        r.children << QStringLiteral("<stop sub=\"%1\" subno=\"%2\" name=\"%3\" addr=\"%4\"/>")
                          .arg(XmlEscaped(XMLGetNodeString(stops[i], "suburb")))
                          .arg(XMLGetNodeInteger(stops[i], "subno"))
                          .arg(XmlEscaped(text.section(QLatin1Char('\n'), 0, 0)),
                               XmlEscaped(text.section(QLatin1Char('\n'), 1, 1)));
    }
    return r;
}

// The booking element as text, to see whether it changed.
QString bookingText(const pugi::xml_node &b)
{
    return XmlOf(b);
}

// The held list job with what changed in its booking since it was last
// pushed: what the despatch commands did to the list's job (the driver, the
// box, a despatch note, a delay) stays unless the booking itself changed it.
// Its stops are the booking's.
ListRecord mergedRecord(const QString &held, const ListRecord &fresh, const ListRecord *before)
{
    std::optional<ListRecord> merged = ListRecord::read(held);
    if (!merged)
        return fresh;
    for (const auto &[name, value] : fresh.attributes)
        if (!before || before->value(name) != value)
            merged->set(name, value);
    merged->children = fresh.children;
    return *merged;
}

// A job's key in what was published and pushed.
QString bookingKey(int book, int day)
{
    return QStringLiteral("%1/%2").arg(book).arg(day);
}

const QStringList JobLists = {QStringLiteral("joblist"), QStringLiteral("complete")};

PayShare completedShare(const QString &jobXml)
{
    pugi::xml_document doc;
    doc.load_string(jobXml.toUtf8().constData());
    return PayShare::of(doc.document_element());
}

}

BookingServer::BookingServer(DevServer &server, JobStore &store, DespatchListStore &lists)
    : m_store(store), m_lists(lists)
{
    for (int day : m_store.jobDays())
        for (int book : m_store.jobNumbers(day)) {
            const QString key = bookingKey(book, day);
            const pugi::xml_node b = m_store.booking(book, day);
            m_published.insert(key, bookingText(b));
            m_pushed.insert(key, listRecordOf(b, book, day));
        }
    // Any request may change a booking (a booking, a replace, a Set Time
    // save, a note). The handler answers right after this signal; publish
    // once it has, once for a burst of requests.
    connect(&server, &DevServer::requestReceived, this, [this](const QString &, const QString &) {
        if (m_publishPending)
            return;
        m_publishPending = true;
        QTimer::singleShot(0, this, [this] {
            m_publishPending = false;
            publishBookings();
        });
    });
}

void BookingServer::publishBookings()
{
    // Only a booking handed out since the last look can have changed: a
    // site of fifty thousand jobs is not written out again after every request.
    bool all = false;
    const std::set<std::pair<int, int>> touched = m_store.takeTouched(&all);
    const auto look = [&](int book, int day) {
        const pugi::xml_node b = m_store.booking(book, day);
        if (!b)
            return;
        const QString key = bookingKey(book, day);
        const QString text = bookingText(b);
        const auto was = m_published.constFind(key);
        if (was != m_published.constEnd() && *was == text)
            return;
        const bool isNew = was == m_published.constEnd();
        m_published.insert(key, text);
        publish(book, day, b, isNew);
    };
    // Every day a booking is taken for is listed, as a real server lists old
    // work: a booking made on yesterday's day after midnight (a form left
    // open over it) and advanced work of any later day reach the lists.
    if (all) {
        for (int day : m_store.jobDays())
            for (int book : m_store.jobNumbers(day))
                look(book, day);
    } else {
        for (const auto &[book, day] : touched)
            look(book, day);
    }
    // What was handed out here is not a change.
    m_store.takeTouched(&all);
}

void BookingServer::publish(int book, int day, const pugi::xml_node &booking, bool isNew)
{
    const ListRecord fresh = listRecordOf(booking, book, day);
    const QString key = bookingKey(book, day);
    const auto before = m_pushed.constFind(key);
    const ListRecord *was = before == m_pushed.constEnd() ? nullptr : &*before;
    for (const QString &list : JobLists) {
        const QString held = m_lists.heldJob(list, book, day);
        if (!held.isEmpty()) {
            const ListRecord merged = mergedRecord(held, fresh, was);
            m_lists.putJob(list, merged);
            // A completed job priced again changes its driver's pay counter.
            if (list == QLatin1StringView(DespatchCommandServer::CompletedList))
                m_lists.movePay(completedShare(held), completedShare(merged.xml()));
            m_pushed.insert(key, fresh);
            return;
        }
    }
    m_pushed.insert(key, fresh);
    // A job the lists no longer hold (a cancelled one) does not come back.
    if (isNew)
        m_lists.putJob(JobLists.front(), fresh);
}

}
