#pragma once

#include <QStringList>

#include <functional>

// A click the page reported: a driver, or a job by number and day.
struct TMapClick {
    int driver = 0;
    int book = 0;
    int bday = 0;
    bool taken() const { return driver > 0 || (book > 0 && bday > 0); }
};

// Reads a click report's parameters in order; the first that resolves ends
// the reading. despatchLookup turns a despatch number into a driver number (0: none).
TMapClick ParseMapClick(const QStringList &params, const std::function<int(const QString &despno)> &despatchLookup);
