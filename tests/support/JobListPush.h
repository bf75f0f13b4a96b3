#pragma once

#include "jobs/TJobListHandler.h"

#include <QString>

#include <pugixml.hpp>

namespace corvane::test {

// An item of the job list (or the completed list) handed to the job cache as
// the list channel hands it over: func is lcInsert, lcDelete, lcClear,
// lcStart or lcFinish; bday the integer job day. Clear, start and finish
// carry no job.
inline void PushListJob(int func, int book, int bday, bool completed = false)
{
    pugi::xml_document d;
    if (book != 0)
        d.load_string(QStringLiteral("<item><job book=\"%1\" bday=\"%2\"/></item>").arg(book).arg(bday).toUtf8().constData());
    if (completed)
        jlHandler->CompletedJobListHandler(func, d.document_element(), 0);
    else
        jlHandler->JobListHandler(func, d.document_element(), 0);
}

}
