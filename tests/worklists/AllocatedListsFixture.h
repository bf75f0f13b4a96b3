#pragma once

// What the work list tests share: jobs of today as the panels see them, and
// the development server's despatch module with both list connections, the
// active list on the first and the completed list on the second, as the
// console has them.

#include "board/DespatchBoardFixture.h"
#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include "board/Frames/AllocatedHooks.h"
#include "board/Frames/JobActionHooks.h"
#include "devserver/AllocatedListsServer.h"
#include "devserver/PrintServer.h"
#include "link/Clock.h"
#include "link/DespatchCommand.h"
#include "jobs/DespatchCommands.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TdriverDetails.h"
#include "link/LoginGlobals.h"
#include "link/JobDay.h"
#include "link/XMLValues.h"

#include <QLocale>

#include <pugixml.hpp>

namespace corvane::test {

// Today as the clock reads it (the work panel tests put it at midday).
inline QDateTime TodayAt(int h, int m, int days = 0)
{
    return QDateTime(LocalToday().addDays(days), QTime(h, m));
}

inline int TodayJobDay()
{
    return JobDayFromDate(LocalToday());
}

// A job of today allocated to the driver at 09:05, ready at 09:00.
inline TListJob WorkJob(int book, int drno = 7)
{
    TListJob j;
    j.book = book;
    j.bday = TodayJobDay();
    j.drno = drno;
    j.time = TodayAt(9, 0);
    j.time_a = TodayAt(9, 5);
    return j;
}

// The request elements the server received, each as "element command a=v …"
// with the attributes in the order sent (bday left out unless asked).
inline QStringList ReceivedElements(const devserver::DevServer &server, bool withDay = false)
{
    QStringList out;
    for (const auto &r : server.received()) {
        pugi::xml_document doc;
        doc.load_string(r.xmlText.toUtf8().constData());
        for (pugi::xml_node e : doc.document_element().children()) {
            QStringList parts{QString::fromUtf8(e.name())};
            for (pugi::xml_attribute a : e.attributes())
                if (withDay || QLatin1String(a.name()) != QLatin1String("bday"))
                    parts << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
            out << parts.join(QLatin1Char(' '));
        }
    }
    return out;
}

}

// The despatch module on loopback with the work lists' commands, and both
// list connections feeding the job cache.
class AllocatedListsServerFixture : public DespatchJobsServer {
protected:
    bool startListsServer()
    {
        const bool started = startDespatchServer([this] {
            allocatedLists.install(server);
            devserver::installPrintHandlers(server);
        });
        if (!started)
            return false;
        comms2.RegisterList(QStringLiteral("complete"), &completed, true);
        comms2.StartComms();
        return corvane::test::waitFor([&] { return lists.subscriberCount(QStringLiteral("complete")) == 1; });
    }
    void stopListsServer()
    {
        comms2.FinishComms();
        stopDespatchServer();
    }

    // What every work panel test starts from: Australian dates, no commands
    // or hooks left over, the clock at midday, despatcher "kate" on service
    // areas 1 to 5.
    static void prepareListsState()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetDespatchCommands();
        ResetListCacheHooks();
        corvane::test::ResetBoardState();
        allocatedHooks() = AllocatedHooks{};
        jobActionHooks() = JobActionHooks{};
        __global_zelusername = QStringLiteral("kate");
        corvane::test::SelectServiceAreas();
    }
    // Stops the server and leaves the state as prepareListsState() found it.
    void finishListsState()
    {
        stopListsServer();
        corvane::test::ClearBoardState();
        ResetDespatchCommands();
        allocatedHooks() = AllocatedHooks{};
        jobActionHooks() = JobActionHooks{};
        QLocale::setDefault(QLocale::system());
    }
    // Driver Fred Smith, the number also his despatch number; worked false
    // puts him on a channel the despatcher does not work.
    static TdriverDetails *addListDriver(int number, bool worked = true)
    {
        TdriverDetails *d = corvane::test::AddVisibleDriver(
            QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%1\" dr_fname=\"Fred\" dr_sname=\"Smith\"/>").arg(number));
        d->despno = QString::number(number);
        d->visible = worked;
        return d;
    }

    // A job of today on the server's active list, in the cache once pushed.
    void serverJob(int book, const QString &attrs)
    {
        despatch.addJob(QStringLiteral("book=\"%1\" bday=\"%2\" %3").arg(book).arg(corvane::test::TodayJobDay()).arg(attrs));
        ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->GetJob(book, corvane::test::TodayJobDay()); }));
    }
    // A completed job of today on the server's completed list.
    void completedJob(int book, const QString &attrs)
    {
        devserver::ListItem item;
        item.id = book;
        item.subid = corvane::test::TodayJobDay();
        item.content = QStringLiteral("<job book=\"%1\" bday=\"%2\" %3/>").arg(book).arg(item.subid).arg(attrs);
        lists.push(QStringLiteral("complete"), item);
        ASSERT_TRUE(corvane::test::waitFor([&] { return jlHandler->GetCompletedJob(book, item.subid); }));
    }
    static QString Stamp(const QDateTime &t) { return XMLGetStringDateTime(t); }

    devserver::AllocatedListsServer allocatedLists{lists, despatch};
    TDListComms comms2;
    TListCommsFunction completed{
        [](int f, const pugi::xml_node &item, int id) { jlHandler->CompletedJobListHandler(f, item, id); }};
};
