/*
 * Runs tests of the time forms against a local server and checks what they show and send. SetUp
 * starts the server on a fixed day, installs the two handler sets and sets the pricing
 * preferences, so it comes before a form is opened. From there a test opens a form, types into its
 * boxes and reads back the saved XML with lastUpdate. TimeFormKinds lets one test body run over
 * several form classes.
 */
#pragma once

// A Set Time form of any kind against the development server's seeded day.

#include "board/WindowPlacement.h"
#include "board/map/RouteMapPane.h"
#include "devserver/JobDetailsServer.h"
#include "devserver/TimePriceServer.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "support/SeededServer.h"
#include "timeprice/Screens/TFSetTime.h"
#include "timeprice/Screens/TFSetTimeOrvel.h"
#include "timeprice/Screens/TFSetTimeVKR.h"
#include "timeprice/Screens/TFSetTimeWithReturn.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Every kind of Set Time form, by the name it goes by.
struct TimeFormKind {
    const char *name;
    // Builds a new form at each call, and the caller owns it.
    std::function<std::unique_ptr<TFSetTime>()> make;
};
inline const std::vector<TimeFormKind> &TimeFormKinds()
{
    // Built once and kept until the program ends, so a test may hold a reference to an element in
    // a lambda it runs later.
    static const std::vector<TimeFormKind> kinds = {
        {"Set Time", [] { return std::make_unique<TFSetTime>(); }},
        {"Set Time Orvel", [] { return std::make_unique<TFSetTimeOrvel>(); }},
        {"Set Time VKR", [] { return std::make_unique<TFSetTimeVKR>(); }},
        {"Set Time with returns", [] { return std::make_unique<TFSetTimeWithReturn>(); }},
    };
    return kinds;
}

template <class Form>
class SetTimeFixture : public ::testing::Test, protected SeededServer {
protected:
    static QDate day() { return QDate(2021, 1, 7); }

    void SetUp() override
    {
        // A failure here leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown.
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
        // The handlers are members of this class and are destroyed before the SeededServer base,
        // so the server is stopped while they still exist.
        stopSeededServer();
        ResetLayoutOptions();
    }

    std::unique_ptr<Form> open(int book)
    {
        auto f = std::make_unique<Form>();
        f->loadBook = book;
        // The same day as day(), written as years since 1900, month, day: 121, 01, 07. Change both
        // together.
        f->loadbday = 1210107;
        EXPECT_TRUE(f->LoadJob());
        f->FormShow();
        return f;
    }

    // Shows the form and its route, as Show Route does: the whole window,
    // frame included, lies on its screen, the route within it beside or
    // under the form's own boxes, over none of them; Hide Route gives back
    // the form's own size.
    static void expectRouteBesideTheForm(Form &f, const RouteMapPane &route, const std::string &what)
    {
        // Taken before the route opens, to compare with the size after it is hidden.
        const QSize own = f.size();
        QPushButton *button = nullptr;
        for (QPushButton *b : f.template findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Show Route >>"))
                button = b;
        ASSERT_TRUE(button) << what;
        f.show();
        button->click();
        ASSERT_TRUE(route.isVisible()) << what;
        // geometry() leaves out the window frame, so its margins are added before comparing with
        // the screen.
        const QRect window = f.geometry().marginsAdded(WindowFrameMargins(&f));
        EXPECT_TRUE(f.screen()->availableGeometry().contains(window))
            << what << " at " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height();
        EXPECT_TRUE(f.rect().contains(route.geometry())) << what;
        EXPECT_TRUE(route.width() >= RouteMapPane::MinimumWidth && route.height() >= RouteMapPane::MinimumHeight)
            << what << " " << route.width() << "x" << route.height();
        for (const QLineEdit *box : f.template findChildren<QLineEdit *>())
            if (box->isVisibleTo(&f) && !route.isAncestorOf(box)) {
                // Puts the box in the form's coordinates, since its own position is relative to
                // its parent.
                EXPECT_FALSE(QRect(box->mapTo(&f, QPoint()), box->size()).intersects(route.geometry()))
                    << what << " " << box->objectName().toStdString();
            }
        button->click();
        EXPECT_EQ(f.size(), own) << what;
        EXPECT_FALSE(route.isVisible()) << what;
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // setText does not emit editingFinished, so it is emitted here for the form to take the
        // text.
        emit edit->editingFinished();
    }

    // The last `pricepay` update the server received, as it parsed it.
    pugi::xml_node lastUpdate()
    {
        m_doc = std::make_shared<pugi::xml_document>();
        for (const devserver::Received &r : server.received())
            if (r.xmlText.contains(QLatin1String("\"update\""))) {
                const QByteArray text = r.xmlText.toUtf8();
                // Each match replaces the one before, so the last stays.
                m_doc = std::make_shared<pugi::xml_document>();
                m_doc->load_buffer(text.constData(), std::size_t(text.size()));
            }
        return XMLFindChild(m_doc->document_element(), "pricepay");
    }

    devserver::JobDetailsServer details;
    devserver::TimePriceServer timePrice;

private:
    // Owns the tree behind the node lastUpdate returns; that node is good only until the next
    // call.
    std::shared_ptr<pugi::xml_document> m_doc;
};
