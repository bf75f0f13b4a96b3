#pragma once

// Queries, jobs and drivers as the query tests make them.

#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TQuery.h"
#include "jobs/TdriverDetails.h"
#include "link/JobDay.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <memory>

namespace corvane::test {

// A query record as the list item gives it.
inline query::TQuery Query(int id, int raised, int destination, int jobno = 0, const QString &msg = QStringLiteral("text"))
{
    query::TQuery q;
    q.id = id;
    q.raised = raised;
    q.destination = destination;
    q.jobno = jobno;
    q.date = jobno ? 1260311 : 0;
    q.data = msg;
    q.fromoptr = QStringLiteral("bookings");
    q.time = QDateTime(QDate(2026, 3, 11), QTime(9, 0));
    return q;
}

// The attributes of a `query` record, in list item form.
inline QString QueryRecordXml(int id, int raised, int destination, const QString &more = QString())
{
    return QStringLiteral("<query id=\"%1\" subid=\"0\" raised=\"%2\" destination=\"%3\" %4/>")
        .arg(id)
        .arg(raised)
        .arg(destination)
        .arg(more);
}

// One pushed item holding the record.
struct QueryItem {
    explicit QueryItem(const QString &record)
    {
        doc.load_string((QStringLiteral("<item type=\"Insert\" list=\"query\">") + record + QStringLiteral("</item>"))
                            .toUtf8()
                            .constData());
    }
    pugi::xml_node node() const { return doc.document_element(); }
    pugi::xml_document doc;
};

inline query::TQuery QueryFromRecord(const QString &record)
{
    const QueryItem item(record);
    return query::TQuery::fromXML(item.node().first_child());
}

// A job of the active list, or of the completed list when completed is valid.
inline void PutListJob(int book, int bday, const QString &attributes, bool completed = false)
{
    pugi::xml_document d;
    d.load_string(QStringLiteral("<item type=\"Insert\"><job book=\"%1\" bday=\"%2\" %3/></item>")
                      .arg(book)
                      .arg(bday)
                      .arg(attributes)
                      .toUtf8()
                      .constData());
    if (completed)
        jlHandler->CompletedJobListHandler(lcInsert, d.document_element(), 0);
    else
        jlHandler->JobListHandler(lcInsert, d.document_element(), 0);
}

// A driver of the driver file in dlHandler.
inline TdriverDetails *PutDriver(int drno, const QString &despno, int loggedOn = 3)
{
    pugi::xml_document doc;
    doc.load_string(QStringLiteral("<record dr_number=\"%1\" dr_despno=\"%2\" dr_fname=\"Fred\" dr_sname=\"Smith\"/>")
                        .arg(drno)
                        .arg(despno)
                        .toUtf8()
                        .constData());
    TdriverDetails *d = dlHandler->AddDriver(std::make_unique<TdriverDetails>(doc.document_element()));
    d->drloggedon = loggedOn;
    d->visible = true;
    return d;
}

}
