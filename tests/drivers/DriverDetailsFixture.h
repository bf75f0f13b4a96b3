#pragma once

// What the driver details window's tests share: the development server with
// the driver's day (trail, messages, dockets, hours, files), the request
// connection pointed at it, drivers in the cache and completed work in the
// job cache, and the window's hooks installed.

#include "devserver/DespatchCommandServer.h"
#include "devserver/DevServer.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "devserver/TrailDayServer.h"
#include "devserver/TrailServer.h"
#include "drivers/DriverDetailsInstall.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "link/DespatchCommand.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"
#include "platform/Shell.h"
#include "support/TestMain.h"
#include "support/TimeOutWhenHeld.h"

#include "DriverFixtures.h"

#include <QFile>
#include <QLocale>
#include <QUrl>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

class DriverDetailsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        FixClock();
        days.install(server);
        trails.install(server);
        despatch.install(server);
        jobDetails.install(server, store);
        details.install(server);
        ASSERT_TRUE(server.listen());
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
        __global_zelusername = QStringLiteral("anna");
        __global_mapping = true;
        __global_driverfiles = true;
        PrefReturnPaperwork = true;
        driver12 = AddDriver(12, QStringLiteral("12"));
        driver12->drname = QStringLiteral("Ann Lee");
        driver12->drmobile = QStringLiteral("0412345678");
        driver12->payBasis = QStringLiteral("H");
        driver12->payQty = 3000;
        driver13 = AddDriver(13, QStringLiteral("B13"));
        driver13->drname = QStringLiteral("Bo Chan");
        platform::Shell::setOpener([this](const QUrl &url) {
            opened << url.toLocalFile();
            return true;
        });
        InstallDriverDetails();
    }
    void TearDown() override
    {
        ResetDriverDetails();
        platform::Shell::setOpener(nullptr);
        // The exports' workbooks go to the temporary folder; leave none behind.
        for (const QString &file : std::as_const(opened))
            QFile::remove(file);
        FZELP = nullptr;
        zelp.reset();
        ResetLoginGlobals();
        ResetPreferences();
        ResetLayoutOptions();
        QLocale::setDefault(QLocale::c());
    }

    // A completed job of the day pushed into the job cache.
    static void CompleteJob(int book, int drno, const QString &more = QString(), int func = 0)
    {
        pugi::xml_document doc;
        const QString job = QStringLiteral("<item><job book='%1' bday='%2' driver='%3' timea='%4' timep='%5' timec='%6' "
                                           "froms='FROM%1' tos='TO%1' client='C%1' cname='Customer %1' serv='STD' %7/></item>")
                                .arg(book)
                                .arg(Day())
                                .arg(drno)
                                .arg(Stamp(At(8, 0)), Stamp(At(8, 30)), Stamp(At(9, book % 50)), more);
        doc.load_string(job.toUtf8().constData());
        jlHandler->CompletedJobListHandler(func, doc.document_element(), 0);
    }

    // The window for driver 12, shown.
    TFDriverDetails *OpenWindow(int drno = 12)
    {
        ShowDriverDetails(drno);
        return FDriverDetails.data();
    }

    // The requests of one element (and command, when given) the server received, as parsed.
    std::vector<std::shared_ptr<pugi::xml_document>> Requests(const QString &element, const QString &command = QString()) const
    {
        std::vector<std::shared_ptr<pugi::xml_document>> out;
        for (const devserver::Received &r : server.received()) {
            if (r.element.compare(element, Qt::CaseInsensitive) != 0
                || (!command.isEmpty() && r.command.compare(command, Qt::CaseInsensitive) != 0))
                continue;
            auto doc = std::make_shared<pugi::xml_document>();
            const QByteArray text = r.xmlText.toUtf8();
            doc->load_buffer(text.constData(), size_t(text.size()));
            out.push_back(doc);
        }
        return out;
    }
    // The first element of a request: under `zel`, or the root itself. The
    // node is the document's: keep the documents while it is read.
    static pugi::xml_node Element(const std::shared_ptr<pugi::xml_document> &doc)
    {
        const pugi::xml_node root = doc->document_element();
        return QString::fromUtf8(root.name()) == QLatin1String("zel") ? root.first_child() : root;
    }
    static QString Attr(const pugi::xml_node &e, const char *name) { return QString::fromUtf8(e.attribute(name).value()); }
    // The texts of the message boxes shown (not the file dialogs).
    static QStringList BoxTexts()
    {
        QStringList out;
        for (const platform::DialogRecord &r : dialogs().shown())
            if (r.kind != platform::DialogKind::OpenFile && r.kind != platform::DialogKind::SaveFile)
                out << r.text;
        return out;
    }

    devserver::DevServer server;
    devserver::ListServer lists;
    devserver::TrailDayServer days{lists};
    devserver::TrailServer trails;
    devserver::DespatchCommandServer despatch{lists};
    devserver::JobStore store;
    devserver::JobDetailsServer jobDetails;
    devserver::DriverDetailsServer details{lists};
    std::unique_ptr<TFZELP> zelp;
    TdriverDetails *driver12 = nullptr;
    TdriverDetails *driver13 = nullptr;
    QStringList opened;
};

}
