/*
 * Tries the parameters of a click report one after the other until one gives a driver or a job; a
 * parameter that gives neither is passed over, and when none does the caller gets a TMapClick that
 * is not taken().
 */
#include "board/map/MapClick.h"

namespace {

int Number(const QString &text, bool *ok)
{
    return text.toInt(ok);
}

}

TMapClick ParseMapClick(const QStringList &params, const std::function<int(const QString &despno)> &despatchLookup)
{
    // An empty despatchLookup counts as one that finds no driver.
    const auto lookup = [&](const QString &despno) { return despatchLookup ? despatchLookup(despno) : 0; };
    for (const QString &p : params) {
        TMapClick c;
        if (p.startsWith(QLatin1String("dot="))) {
            if (p.size() == 8) {
                c.driver = lookup(p.mid(4, 4));
                if (c.driver > 0)
                    return c;
                continue;
            }
            // Six digits of job number and seven of day, then perhaps a stop
            // index; a seven-digit job number makes the id one longer.
            const int value = int(p.size()) - 4;
            // 13 characters are 6 + 7 and 14 are 7 + 7; a two-character stop index makes them 15
            // and 16, so 14 and 16 mean the longer job number.
            const int bookDigits = (value == 14 || value == 16) ? 7 : 6;
            bool okBook = false, okDay = false;
            const int book = Number(p.mid(4, bookDigits), &okBook);
            const int bday = Number(p.mid(4 + bookDigits, 7), &okDay);
            if (okBook && okDay && book > 0 && bday > 0) {
                c.book = book;
                c.bday = bday;
                return c;
            }
            continue;
        }
        if (p.startsWith(QLatin1String("driver="))) {
            c.driver = lookup(p.mid(7, 10));
            // Without a match the first four characters are read as the driver number itself:
            // "driver=0042" gives 42.
            if (c.driver <= 0) {
                bool ok = false;
                const int n = Number(p.mid(7, 4), &ok);
                c.driver = ok ? n : 0;
            }
            if (c.driver > 0)
                return c;
        }
    }
    return {};
}
