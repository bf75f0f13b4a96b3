#include "jobs/ListCacheChannels.h"

#include "jobs/DriverListHandlers.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/ScannedXml.h"

namespace {

const QString kJobList = QStringLiteral("joblist");
const QString kComplete = QStringLiteral("complete");

}

ListCacheChannels::ListCacheChannels()
    : m_joblist(
          [](int f, const pugi::xml_node &item, int id) {
              if (jlHandler)
                  jlHandler->JobListHandler(f, item, id);
          },
          [](int f, const ScannedElement &item, int id) {
              if (jlHandler)
                  jlHandler->JobListHandler(f, item, id);
          }),
      m_complete(
          [](int f, const pugi::xml_node &item, int id) {
              if (jlHandler)
                  jlHandler->CompletedJobListHandler(f, item, id);
          },
          [](int f, const ScannedElement &item, int id) {
              if (jlHandler)
                  jlHandler->CompletedJobListHandler(f, item, id);
          }),
      m_drloc(driverListHandler), m_drvac(driverListVacHandler), m_counter(driverListPayHandler),
      m_mydrvs(driverMyDrvsHandler), m_lastmess(driverMyDrvsLastMessHandler), m_driver(driverMobileHandler),
      m_drrego(driverRegoHandler)
{
}

ListCacheChannels::~ListCacheChannels()
{
    if (jlHandler && m_jobListener)
        jlHandler->RemoveJobListHandler(m_jobListener);
}

TListCommsHandler *ListCacheChannels::DriverList(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"drloc")
        return &m_drloc;
    if (n == u"drvac")
        return &m_drvac;
    if (n == u"counter")
        return &m_counter;
    if (n == u"mydrvs")
        return &m_mydrvs;
    if (n == u"lastmess")
        return &m_lastmess;
    if (n == u"driver")
        return &m_driver;
    if (n == u"drrego")
        return &m_drrego;
    return nullptr;
}

void ListCacheChannels::RegisterLists(TDListComms &first, TDListComms &second)
{
    if (jlHandler && !m_jobListener)
        m_jobListener = jlHandler->AddJobListHandler(DriverListJobHandler, true);
    first.RegisterList(kJobList, &m_joblist, true);
    for (const char *list : {"drvac", "counter", "mydrvs", "lastmess", "driver", "drrego"})
        first.RegisterList(QLatin1String(list), DriverList(QLatin1String(list)), true);
    second.RegisterList(kComplete, &m_complete, true);
    second.RegisterList(QStringLiteral("drloc"), &m_drloc, true);
}

void ListCacheChannels::UnregisterLists(TDListComms &first, TDListComms &second)
{
    if (jlHandler && m_jobListener)
        jlHandler->RemoveJobListHandler(m_jobListener);
    m_jobListener = 0;
    first.UnregisterList(kJobList);
    for (const char *list : {"drvac", "counter", "mydrvs", "lastmess", "driver", "drrego"})
        first.UnregisterList(QLatin1String(list));
    second.UnregisterList(kComplete);
    second.UnregisterList(QStringLiteral("drloc"));
}
