#pragma once

#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QTime &t, std::ostream *os) { *os << t.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QDateTime &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }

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
        SetClockSkew(QDateTime::currentDateTime().msecsTo(kServerNow));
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
