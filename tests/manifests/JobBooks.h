#pragma once

#include "jobs/TListJob.h"

#include <QList>

#include <vector>

namespace corvane::test {

// The job numbers of a list of jobs, in order.
inline QList<int> Books(const std::vector<TListJob> &jobs)
{
    QList<int> out;
    for (const TListJob &j : jobs)
        out << j.book;
    return out;
}

}
