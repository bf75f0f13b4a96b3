#pragma once

#include "devserver/DevServer.h"
#include "devserver/JobHandlers.h"
#include "devserver/JobStore.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/TFZELP.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <memory>

// The development server on loopback seeded with one day's jobs and their
// handlers, FZELP pointed at it and "anna" logged in. A fixture derives
// from it beside its gtest base, calls startSeededServer() from SetUp under
// ASSERT_TRUE and stopSeededServer() from TearDown.
class SeededServer {
protected:
    // installMore registers the suite's own handlers before the port opens.
    // False when the port would not open.
    bool startSeededServer(const QDate &day, const std::function<void()> &installMore = {})
    {
        store.seed(day);
        devserver::installJobHandlers(server, store);
        if (installMore)
            installMore();
        if (!server.listen())
            return false;
        zelp = std::make_unique<TFZELP>();
        zelp->setServer(QStringLiteral("127.0.0.1"), server.requestPort());
        FZELP = zelp.get();
        __global_zelusername = QStringLiteral("anna");
        return true;
    }
    void stopSeededServer()
    {
        FZELP = nullptr;
        zelp.reset();
        ResetLoginGlobals();
        ResetPreferences();
    }

    // The last request the server received, as it parsed it.
    pugi::xml_node lastRequest()
    {
        m_last = std::make_shared<pugi::xml_document>();
        const QByteArray text = server.received().last().xmlText.toUtf8();
        m_last->load_buffer(text.constData(), std::size_t(text.size()));
        return m_last->document_element();
    }

    devserver::DevServer server;
    devserver::JobStore store;
    std::unique_ptr<TFZELP> zelp;

private:
    std::shared_ptr<pugi::xml_document> m_last;
};
