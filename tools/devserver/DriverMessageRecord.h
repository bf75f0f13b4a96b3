#pragma once

#include "devserver/DespatchListStore.h"

#include <QString>

namespace devserver {

// A driver message's line (`mtype`) and body (`data`) as a mobile sends
// them: a status report goes in the body under a line of its own, a free
// text ("MESSAGE: ...") keeps its line and carries its text as the body, and
// a report of work or place is all line.
inline void SetMessageText(ListRecord &m, const QString &text)
{
    if (text.startsWith(QLatin1String("Unit Status:"), Qt::CaseInsensitive)) {
        m.set(QStringLiteral("mtype"), QStringLiteral("Status Reply")).set(QStringLiteral("data"), text);
        return;
    }
    m.set(QStringLiteral("mtype"), text);
    if (text.startsWith(QLatin1String("MESSAGE:"), Qt::CaseInsensitive))
        m.set(QStringLiteral("data"), text.mid(8).trimmed());
}

}
