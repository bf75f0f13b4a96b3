#pragma once

// Fresh caches, preferences and reference values for the driver map's tests,
// with helpers that put drivers and jobs into the caches.

#include "support/TestClock.h"
#include "support/TestMain.h"

#include "jobs/ListCacheHooks.h"
#include "jobs/Suburbs.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        // Today's jobs and drivers' reports, whatever the hour the test runs at.
        corvane::test::FixClockAt();
        ResetPreferences();
        ResetReferenceData();
        InitSuburbs();
        ResetListCacheHooks();
        ResetLayoutOptions();
        SetClockSkew(0);
        InitJobListHandler();
        ResetDriverListHandler();
        PrefDriverVacantColour = QStringLiteral("Blue");
        PrefDriverGrayMin = 9999;
        PrefDriverBlackMin = 9999;
    }
    void TearDown() override
    {
        ResetPreferences();
        ResetReferenceData();
        InitSuburbs();
        ResetListCacheHooks();
        ResetLayoutOptions();
    }

    static TdriverDetails *AddDriver(int drno, const QString &despno = QString())
    {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = drno;
        d->drno = QString::number(drno);
        d->despno = despno;
        d->drname = QStringLiteral("Driver %1").arg(drno);
        d->visible = true;
        return dlHandler->AddDriver(std::move(d));
    }

    // A job pushed on "joblist": attrs on the job element, stops as children.
    static void PushJob(const QString &attrs, const QString &stops = QString())
    {
        const QString xml =
            QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job %1>%2</job></item>").arg(attrs, stops);
        pugi::xml_document doc;
        doc.load_string(xml.toUtf8().constData());
        jlHandler->JobListHandler(0, doc.document_element(), 0);
    }
    static QString At(const QDateTime &t) { return XMLGetStringDateTime(t); }

    // A list job with its pickup at lat, lon.
    static TListJob Job(int book, double lat, double lon)
    {
        TListJob j;
        j.book = book;
        j.bday = 1260311;
        TListJobStop pickup;
        pickup.slat = lat;
        pickup.slong = lon;
        j.stops.push_back(pickup);
        return j;
    }
};
