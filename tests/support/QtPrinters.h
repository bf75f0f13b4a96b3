#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// Failed expectations show Qt values as text, not as bytes.
void PrintTo(const QString &s, std::ostream *os);
void PrintTo(const QStringList &l, std::ostream *os);
void PrintTo(const QDate &d, std::ostream *os);
void PrintTo(const QTime &t, std::ostream *os);
void PrintTo(const QDateTime &t, std::ostream *os);
