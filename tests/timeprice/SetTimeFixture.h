#pragma once

// A Set Time form of any kind against the development server's seeded day.

#include "devserver/JobDetailsServer.h"
#include "devserver/TimePriceServer.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "support/SeededServer.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

template <class Form>
class SetTimeFixture : public ::testing::Test, protected SeededServer {
protected:
    static QDate day() { return QDate(2021, 1, 7); }

    void SetUp() override
    {
        ASSERT_TRUE(startSeededServer(day(), [this] {
            details.install(server, store);
            timePrice.install(server, store);
        }));
        PrefGSTValue = 10;
        PrefGSTDivisor = 11;
        PrefTimeModPays = true;
    }
    void TearDown() override
    {
        stopSeededServer();
        ResetLayoutOptions();
    }

    std::unique_ptr<Form> open(int book)
    {
        auto f = std::make_unique<Form>();
        f->loadBook = book;
        f->loadbday = 1210107;
        EXPECT_TRUE(f->LoadJob());
        f->FormShow();
        return f;
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }

    // The last `pricepay` update the server received, as it parsed it.
    pugi::xml_node lastUpdate()
    {
        m_doc = std::make_shared<pugi::xml_document>();
        for (const devserver::Received &r : server.received())
            if (r.xmlText.contains(QLatin1String("\"update\""))) {
                const QByteArray text = r.xmlText.toUtf8();
                m_doc = std::make_shared<pugi::xml_document>();
                m_doc->load_buffer(text.constData(), std::size_t(text.size()));
            }
        return XMLFindChild(m_doc->document_element(), "pricepay");
    }

    devserver::JobDetailsServer details;
    devserver::TimePriceServer timePrice;

private:
    std::shared_ptr<pugi::xml_document> m_doc;
};
