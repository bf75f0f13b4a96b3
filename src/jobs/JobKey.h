#pragma once

#include <QHashFunctions>

// A job's identity wherever jobs are listed: its number and its job day.
struct JobKey {
    int book = 0;
    int bday = 0;

    friend bool operator==(const JobKey &a, const JobKey &b) { return a.book == b.book && a.bday == b.bday; }
    friend bool operator!=(const JobKey &a, const JobKey &b) { return !(a == b); }
};

inline size_t qHash(const JobKey &k, size_t seed = 0)
{
    return qHash((quint64(quint32(k.book)) << 32) | quint32(k.bday), seed);
}
