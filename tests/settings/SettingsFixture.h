/*
 * Runs a settings test against a server in the same process, so a test can set the stored files,
 * drive a window and then check what was asked for and what was stored. SetUp starts the server,
 * points both links and the globals at it, then loads the reference lists; a test may change data
 * or failing before it opens its window. Requests are read back through received, saves and loads,
 * stored files through fileLines. The links and lists are globals shared by the whole process, so
 * TearDown resets them.
 */
#pragma once

// The settings windows against an in-process development server seeded
// from its data folder: the small files, the settings requests and the
// suburb locate service, with the site's reference lists loaded.

#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include "devserver/DataDir.h"
#include "devserver/DevServer.h"
#include "devserver/LocateHttpServer.h"
#include "devserver/RefDataServer.h"
#include "devserver/SettingsServer.h"
#include "jobs/Suburbs.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "settings/SettingsInstall.h"

#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

class SettingsFixture : public ::testing::Test {
protected:
    // The order matters: the links take their port from the listening server, and FZELP and
    // FDD2ZELP must be set before the Init and Load calls that follow. A failed ASSERT leaves
    // SetUp at once and googletest skips the test's body, but TearDown still runs and meets
    // whatever was set up by then.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        InstallSettings();
        QString error;
        ASSERT_TRUE(data.load(&error)) << error.toStdString();
        data.install(server);
        settings.install(server);
        // Files named in failing answer as a server that cannot read them.
        server.registerHandler(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload"),
                               [this](const devserver::Request &r) {
                                   // Looked up at each request, so a test can make a file fail and
                                   // later clear it on the same server. The requested name is
                                   // lower-cased first, so an entry holding a capital would not
                                   // match. Saves do not pass through here: one would still be
                                   // recorded, which lets a test show that a window held back.
                                   if (failing.contains(r.attribute(QStringLiteral("filename")).toLower()))
                                       return devserver::Reply::zel(
                                           QStringLiteral("<xmlload STATUS=\"FAILED\" ERROR=\"disk error\"/>"));
                                   return data.loadFile(r);
                               });
        ASSERT_TRUE(server.listen());
        for (TFZELP *c : {&mainLink, &filesLink})
            c->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = &mainLink;
        FDD2ZELP = &filesLink;
        __global_zelusername = QStringLiteral("anna");
        ASSERT_TRUE(InitServAreas());
        ASSERT_TRUE(InitZones());
        ASSERT_TRUE(LoadVehicles());
        ASSERT_TRUE(LoadHubsAndPrinters());
        const char *companies[] = {"Brelvin Couriers Sydney", "Brelvin Couriers Melbourne", "Brelvin Freight Brisbane"};
        for (int c = 0; c < 3; ++c)
            __global_companies[size_t(c)] = QString::fromLatin1(companies[c]);
        __global_companycount = 3;
        // The source list counts from 0 and __global_servareas from 1, so area 1 takes the name at
        // index 0.
        for (int n = 1; n <= __global_Winservareas.size(); ++n)
            __global_servareas[size_t(n)] = __global_Winservareas[n - 1].name;
        // Tests rely on these five suburbs by count and by number: an editor with no groups must
        // show 5 available.
        InitSuburbs();
        // number, name, postcode, latitude, longitude
        const std::tuple<int, const char *, int, double, double> suburbs[] = {
            {1, "KENFORD", 2048, -33.66564, 151.41382}, {2, "MARLFORD", 2100, 0, 0},
            {150, "OLD PIER", 2000, -33.8, 151.2},      {201, "LANGWOOD", 2107, 0, 0},
            {202, "CLAREWOOD", 2176, -34.1, 151.5},
        };
        for (const auto &[code, name, postcode, lat, lng] : suburbs) {
            auto s = std::make_unique<TSuburb>();
            s->code = code;
            s->name = QString::fromLatin1(name);
            s->postcode = postcode;
            s->slat = lat;
            s->slong = lng;
            AddSuburb(0, std::move(s));
        }
    }
    void TearDown() override
    {
        // The globals point at members of this object, which is destroyed soon after, so they must
        // not outlive it.
        FZELP = nullptr;
        FDD2ZELP = nullptr;
        InitSuburbs();
        ResetPreferences();
        ResetReferenceData();
        QLocale::setDefault(QLocale::system());
    }

    // The requests of one module and element the server received.
    QList<devserver::Received> received(const QString &module, const QString &element) const
    {
        QList<devserver::Received> out;
        for (const devserver::Received &r : server.received())
            if (r.module.compare(module, Qt::CaseInsensitive) == 0 && r.element.compare(element, Qt::CaseInsensitive) == 0)
                out << r;
        return out;
    }
    // How often a small file was written.
    int saves(const QString &file) const
    {
        // The search is in the request's raw text, so the name must be spelled as the window sends
        // it, case included.
        int n = 0;
        for (const devserver::Received &r : received(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlsave")))
            if (r.xmlText.contains(QStringLiteral("filename=\"%1\"").arg(file)))
                ++n;
        return n;
    }
    // How often a small file was read.
    int loads(const QString &file) const
    {
        int n = 0;
        for (const devserver::Received &r : received(QStringLiteral("zelpsmallfiles"), QStringLiteral("xmlload")))
            if (r.xmlText.contains(QStringLiteral("filename=\"%1\"").arg(file)))
                ++n;
        return n;
    }
    // A request as the server parsed it (its root).
    pugi::xml_node parsed(const devserver::Received &r)
    {
        // A pugi node is only a handle into its document. m_docs keeps the document until the
        // fixture goes; otherwise the returned root would dangle as soon as this method ended.
        auto doc = std::make_shared<pugi::xml_document>();
        const QByteArray text = r.xmlText.toUtf8();
        doc->load_buffer(text.constData(), size_t(text.size()));
        m_docs.push_back(doc);
        return doc->document_element();
    }
    // The stored file's elements as "name: attributes | text" lines.
    QStringList fileLines(const QString &file) const
    {
        QStringList out;
        for (const pugi::xml_node &e : XMLChildElements(data.file(file))) {
            QStringList attrs;
            // Attributes keep the file's order, and a space, not a colon, follows the element's
            // name: a map element from 3 to 7 gives "map from=3 to=7". The bar appears only when
            // there is text.
            for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
                attrs << XMLToQString(a.name()) + u'=' + XMLToQString(a.value());
            const QString text = QString::fromUtf8(e.child_value());
            out << XMLNodeName(e) + u' ' + attrs.join(u' ') + (text.isEmpty() ? QString() : QStringLiteral(" | ") + text);
        }
        return out;
    }

    // Members are destroyed in reverse order, so both links go before the server they were pointed
    // at.
    devserver::DevServer server;
    devserver::RefDataServer data{devserver::DataDir()};
    devserver::SettingsServer settings;
    QSet<QString> failing; // lower-case file names whose loads fail
    TFZELP mainLink;
    TFZELP filesLink;

private:
    std::vector<std::shared_ptr<pugi::xml_document>> m_docs;
};
