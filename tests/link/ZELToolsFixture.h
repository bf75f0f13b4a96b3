#pragma once

#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "support/QtPrinters.h"
#include "support/TestClock.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

// Australian regional formats, day-first dates, 12-hour rewrites and a server
// clock that reads Wednesday 11 March 2026 14:00 whatever the machine's date.
class ZELToolsTest : public ::testing::Test {
protected:
    static inline const QDateTime kServerNow{QDate(2026, 3, 11), QTime(14, 0)};

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
        ResetLayoutOptions();
        Pref24hour = false;
        PrefTimesDotIsColon = false;
        // Today's month and year for a date typed without them, whatever the
        // hour the test runs at.
        corvane::test::FixClockAt();
        SetClockSkew(LocalNow().msecsTo(kServerNow));
    }
    void TearDown() override
    {
        SetClockSkew(0);
        Pref24hour = false;
        PrefTimesDotIsColon = false;
        ResetLayoutOptions();
        QLocale::setDefault(QLocale::system());
    }
};
