#pragma once

// Box jobs as the drop box tests make them: from a job element as the
// job list pushes it.

#include "jobs/TListJob.h"

#include <QString>

#include <pugixml.hpp>

namespace corvane::test {

// A list job of job day 1260311 (11 March 2026) from the job element's
// further attributes; box and boxno as the server sends them (boxno counts
// hubs from 1).
inline TListJob BoxJob(int book, const QString &attrs)
{
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<job book=\"%1\" bday=\"1260311\" %2/>").arg(book).arg(attrs).toUtf8().constData());
    return TListJob(doc.document_element(), 0);
}

}
