#pragma once

#include "jobs/TListJob.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace completedwork {

// The driver's completed jobs of one day from the server's docket file: a
// search, then further batches while the server answers "Success" with a
// full batch. Stops early (with what came so far) when a request fails or
// going on returns false after a wait. driverText is the number as the
// window's label shows it ("%.4d"). answered, when given, tells whether
// every batch asked for was answered (an empty list then means none).
std::vector<TListJob> SearchDockets(const QString &driverText, const QDate &day, bool usePodTime,
                                    const std::function<bool()> &goOn = {}, bool *answered = nullptr);

}
