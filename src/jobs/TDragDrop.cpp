#include "jobs/TDragDrop.h"

#include "jobs/TdriverDetails.h"
#include "link/TAsset.h"
#include "link/tman.h"

TDragDrop::TDragDrop()
{
    setData(MimeType(), QByteArray());
}

QString TDragDrop::MimeType()
{
    return QStringLiteral("application/x-corvane-dragdrop");
}

const TDragDrop *TDragDrop::From(const QMimeData *data)
{
    return qobject_cast<const TDragDrop *>(data);
}

std::vector<JobKey> TDragDrop::jobsCarried() const
{
    std::vector<JobKey> jobs;
    if (lj)
        jobs.push_back(JobKey{lj->book, lj->bday});
    for (const TMultijob &m : multiple)
        if (!(lj && m.book == lj->book && m.bday == lj->bday))
            jobs.push_back(JobKey{m.book, m.bday});
    return jobs;
}

void TDragDrop::carryDriver(TdriverDetails *driver)
{
    drv = driver;
    drvLoggedOff = driver && driver->drloggedon == dsLoggedOff;
}
