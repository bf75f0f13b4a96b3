#pragma once

// The site's assets and the day's jobs in the caches for the asset suites:
// the clock stands at noon of the test day, assets go into the asset lists as
// the login loads them, jobs are pushed into the job cache as the list
// channel pushes them.

#include "TrailAssetTestValues.h"

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/XMLValues.h"
#include "support/TestMain.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        SetLocalClockForTest(TrailAt(12, 0));
        ResetReferenceData();
        ResetPreferences();
        InitJobListHandler();
        ResetDriverListHandler();
    }
    void TearDown() override
    {
        SetLocalClockForTest(QDateTime());
        ResetReferenceData();
        ResetPreferences();
        ResetDriverListHandler();
    }

    // An asset of the site, in the list of its category as well (by code).
    static std::shared_ptr<TAsset> AddAsset(int id, const QString &code, const QString &category,
                                            const QString &name = QString(), int colour = ColourNone)
    {
        auto a = std::make_shared<TAsset>();
        a->id = id;
        a->code = code;
        a->acat = category;
        a->name = name.isEmpty() ? code + QStringLiteral(" asset") : name;
        a->colour = colour;
        __global_assets.append(a);
        TAssetList &of = category == QLatin1String("TRUCK")     ? __global_atruck
                         : category == QLatin1String("TRAILER") ? __global_atrailer
                                                                : __global_amisc;
        of.append(a);
        std::sort(of.begin(), of.end(), [](const auto &x, const auto &y) { return x->code < y->code; });
        return a;
    }

    // A job on the active list: attrs on its element (book and bday among
    // them), carrying the assets of those ids.
    static void PushJob(const QString &attrs, const QList<int> &assetIds = {})
    {
        QString children;
        for (int id : assetIds)
            children += QStringLiteral("<asset id=\"%1\"/>").arg(id);
        const QString xml =
            QStringLiteral("<item type=\"Insert\" list=\"joblist\"><job %1>%2</job></item>").arg(attrs, children);
        pugi::xml_document doc;
        doc.load_string(xml.toUtf8().constData());
        jlHandler->JobListHandler(0, doc.document_element(), 0);
    }
    static QString Ready(const QDateTime &t) { return QStringLiteral("ready=\"%1\"").arg(XMLGetStringDateTime(t)); }

    static TdriverDetails *AddDriver(int drno, const QString &despno)
    {
        auto d = std::make_unique<TdriverDetails>();
        d->drNumber = drno;
        d->drno = QString::number(drno);
        d->despno = despno;
        d->drname = QStringLiteral("Driver %1").arg(drno);
        d->visible = true;
        return dlHandler->AddDriver(std::move(d));
    }
};
