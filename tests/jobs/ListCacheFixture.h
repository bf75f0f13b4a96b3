#pragma once

#include "support/ListChannelFixture.h"
#include "support/QtPrinters.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include "jobs/DriverListHandlers.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/ListRefData.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/WorkListsServices.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <ostream>

// A pushed list item as the channel hands it over: an element whose first
// child is the record.
class Item {
public:
    explicit Item(const QString &xml) { m_doc.load_string(xml.toUtf8().constData()); }
    pugi::xml_node node() const { return m_doc.document_element(); }
    operator pugi::xml_node() const { return node(); }

private:
    pugi::xml_document m_doc;
};

// ddmmyyyyhhnn, the pushed items' date-time form.
inline QString At(const QDateTime &t)
{
    return XMLGetStringDateTime(t);
}

// Fresh caches, hooks and reference values for every test, the server clock
// on the workstation's, which stands at midday.
class ListCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every library's state is fresh already (the test main resets it).
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        InitSuburbs();
        Pref24hour = false;
    }
    void TearDown() override
    {
        RefigureLateCounts(); // nothing left scheduled for the next test
        listref::ResetLoginValues();
        ResetPreferences();
        ResetReferenceData();
        InitSuburbs();
        ResetListCacheHooks();
        ResetWorkListsServices();
        QLocale::setDefault(QLocale::system());
    }

    // A job item of "joblist"/"complete": attrs go on the job element.
    static QString JobXml(const QString &attrs, const QString &children = QString())
    {
        return QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job %1>%2</job></item>").arg(attrs, children);
    }
    static void Push(int func, const QString &attrs, const QString &children = QString())
    {
        Item item(JobXml(attrs, children));
        jlHandler->JobListHandler(func, item, 0);
    }
    static void PushCompleted(int func, const QString &attrs)
    {
        Item item(JobXml(attrs));
        jlHandler->CompletedJobListHandler(func, item, 0);
    }
    static void Clear() { jlHandler->JobListHandler(lcClear, pugi::xml_node(), 0); }

    // Loaded preferences with these service rules (code, pickup minutes).
    static void ServiceRules(std::initializer_list<std::pair<const char *, int>> rules)
    {
        pugi::xml_document none;
        ReadPreferences(none.append_child("prefs"));
        for (const auto &[code, minutes] : rules) {
            auto r = std::make_shared<THighlightService>();
            r->code = QLatin1String(code);
            r->puminutes = minutes;
            PrefHighlightServices.push_back(r);
        }
    }
    static void AddSuburb(int company, int code, const QString &abbrev, double lat = 0, double lng = 0)
    {
        auto s = std::make_unique<TSuburb>();
        s->code = code;
        s->name = abbrev;
        s->abbrev = abbrev;
        s->slat = lat;
        s->slong = lng;
        AddCompanySuburb(company, std::move(s));
    }

    static TdriverDetails *AddDriver(int number, const QString &extra = QString())
    {
        Item rec(QStringLiteral("<record dr_number=\"%1\" dr_fname=\"Fred\" dr_sname=\"Driver%1\" %2/>")
                     .arg(number)
                     .arg(extra));
        return dlHandler->AddDriver(std::make_unique<TdriverDetails>(rec.node()));
    }

    // The clock at midday, before a fixture's member reads the day.
    const QDateTime m_midday = corvane::test::FixClockAt();
};

// The caches against the development server and the console's list channels.
class ListCacheServerTest : public ListCacheTest, protected ListChannelFixture {
protected:
    void SetUp() override
    {
        ListCacheTest::SetUp();
        ASSERT_TRUE(startServers());
    }
    void TearDown() override
    {
        stopServers();
        ListCacheTest::TearDown();
    }
};
