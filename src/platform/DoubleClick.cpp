/*
 * Compares two event times in milliseconds against the interval Qt's style hints report, that
 * interval itself still counting.
 */
#include "platform/DoubleClick.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>

namespace platform {

bool WithinDoubleClick(quint64 earlier, quint64 at)
{
    const quint64 since = at >= earlier ? at - earlier : 0;
    return since <= quint64(std::max(0, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}

}
