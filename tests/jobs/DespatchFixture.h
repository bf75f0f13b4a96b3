#pragma once

#include "devserver/DevServer.h"
#include "jobs/DespatchCommands.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "support/QtPrinters.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ostream>

// The despatch commands against the development server's request port, with
// the caches, preferences and site values fresh for every test. Unless a test
// scripts otherwise, the server accepts every command.
class DespatchTest : public ::testing::Test {
protected:
    static constexpr int kBook = 1234;
    static constexpr int kDay = 1210107; // 7 January 2021

    void SetUp() override
    {
        // Every library's state is fresh already (the test main resets it).
        // Today's drivers and jobs, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        __global_zelusername = QStringLiteral(" kate ");

        ASSERT_TRUE(server.listen());
        zelp.setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &zelp;
        answerAll(QStringLiteral("SUCCESS"));
    }
    void TearDown() override
    {
        FZELP = nullptr;
        ResetDespatchCommands();
        ResetLoginGlobals();
        ResetPreferences();
        ResetLayoutOptions();
        ResetReferenceData();
        QLocale::setDefault(QLocale::system());
    }

    // ---- the server's answers ----

    // Every request answered by an element of its own name with this STATUS.
    void answerAll(const QString &status, const QString &error = QString(), const QString &extra = QString())
    {
        server.setFallbackHandler([=](const devserver::Request &r) { return statusReply(r, status, error, extra); });
    }
public:
    static devserver::Reply statusReply(const devserver::Request &r, const QString &status, const QString &error = QString(),
                                        const QString &extra = QString())
    {
        return devserver::Reply::zel(
            QStringLiteral("<%1 command=\"%2\" STATUS=\"%3\" ERROR=\"%4\" %5/>").arg(r.element, r.command(), status, error, extra));
    }
    // A reply without the element: the server's "ERROR" child.
    static devserver::Reply errorChild(const devserver::Request &r) { return devserver::DevServer::unhandled(r); }

protected:

    // ---- what the server received ----

    // Requests to "despatch", oldest first.
    QList<devserver::Received> commands() const
    {
        QList<devserver::Received> out;
        for (const auto &r : server.received())
            if (r.module == QLatin1StringView("despatch"))
                out << r;
        return out;
    }
    // "element a=1 b=2 | element ..." in wire order; a time within two minutes
    // of the server clock reads "NOW".
    static QString describe(const devserver::Received &r)
    {
        pugi::xml_document doc;
        doc.load_string(r.xmlText.toUtf8().constData());
        QStringList elements;
        for (pugi::xml_node e : doc.document_element().children()) {
            QString text = QString::fromUtf8(e.name());
            for (pugi::xml_attribute a : e.attributes())
                text += QLatin1Char(' ') + QString::fromUtf8(a.name()) + QLatin1Char('=') + showValue(a);
            elements << text;
        }
        return elements.join(QStringLiteral(" | "));
    }
    QStringList describedCommands() const
    {
        QStringList out;
        for (const auto &r : commands())
            out << describe(r);
        return out;
    }
    QString lastCommand() const
    {
        const auto c = commands();
        return c.isEmpty() ? QString() : describe(c.last());
    }

    // ---- jobs and drivers ----

    // Job 1234 of 7 January 2021, NEWTOWN to MARLFORD, allocated to driver 12, service area 5.
    static TListJob listJob()
    {
        TListJob j;
        j.book = kBook;
        j.bday = kDay;
        j.drno = 12;
        j.servarea = 5;
        j.client = QStringLiteral("ACME");
        j.fromsub = QStringLiteral("NEWTOWN");
        j.tosub = QStringLiteral("MARLFORD");
        j.time = LocalNow();
        j.time_a = LocalNow();
        return j;
    }
    // A job item pushed into the active list: attrs go on the job element.
    static void holdJob(const QString &attrs)
    {
        pugi::xml_document doc;
        doc.load_string(QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job %1/></item>").arg(attrs).toUtf8().constData());
        jlHandler->JobListHandler(lcInsert, doc.document_element(), 0);
    }
    static TdriverDetails *addDriver(int number, const QString &despno)
    {
        pugi::xml_document doc;
        doc.load_string(QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%2\" dr_fname=\"Fred\" dr_sname=\"Smith\"/>")
                            .arg(number)
                            .arg(despno)
                            .toUtf8()
                            .constData());
        TdriverDetails *d = dlHandler->AddDriver(std::make_unique<TdriverDetails>(doc.document_element()));
        d->despno = despno;
        d->drname = QStringLiteral("Fred Smith");
        return d;
    }

    static platform::ScriptedResponder &dialogs() { return corvane::test::dialogs(); }

    devserver::DevServer server;
    TFZELP zelp;

private:
    static QString showValue(const pugi::xml_attribute &a)
    {
        const QString v = QString::fromUtf8(a.value());
        static const QRegularExpression twelveDigits(QStringLiteral("^\\d{12}$"));
        if (QString::fromUtf8(a.name()) == QLatin1StringView("time") && twelveDigits.match(v).hasMatch()) {
            const QDateTime t = QDateTime::fromString(v, QStringLiteral("ddMMyyyyHHmm"));
            if (t.isValid() && qAbs(t.secsTo(GetTimeNow())) < 120)
                return QStringLiteral("NOW");
        }
        return v;
    }
};
