#include "jobs/ListCacheChannels.h"

#include "jobs/DriverListHandlers.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TJobListHandler.h"
#include "link/ScannedXml.h"
#include "link/TFZELP.h"

namespace {

const QString kJobList = QStringLiteral("joblist");
const QString kComplete = QStringLiteral("complete");

}

ListCacheChannels::ListCacheChannels()
    : m_joblist(
          [this](int f, const pugi::xml_node &item, int id) {
              linkEvent(f, bool(item));
              if (jlHandler)
                  jlHandler->JobListHandler(f, item, id);
          },
          [](int f, const ScannedElement &item, int id) {
              if (jlHandler)
                  jlHandler->JobListHandler(f, item, id);
          }),
      m_complete(
          [this](int f, const pugi::xml_node &item, int id) {
              linkEvent(f, bool(item));
              if (jlHandler)
                  jlHandler->CompletedJobListHandler(f, item, id);
          },
          [](int f, const ScannedElement &item, int id) {
              if (jlHandler)
                  jlHandler->CompletedJobListHandler(f, item, id);
          }),
      m_drloc(driverListHandler), m_drvac(driverListVacHandler), m_counter(driverListPayHandler),
      m_mydrvs([this](int f, const pugi::xml_node &item, int id) {
          // Before the board asks for the messages of the drivers just loaded.
          if (f == lcFinish && item && m_driversStale)
              reloadDrivers();
          driverMyDrvsHandler(f, item, id);
      }),
      m_lastmess(driverMyDrvsLastMessHandler), m_driver(driverMobileHandler), m_drrego(driverRegoHandler)
{
}

ListCacheChannels::~ListCacheChannels()
{
    if (jlHandler && m_jobListener)
        jlHandler->RemoveJobListHandler(m_jobListener);
}

void ListCacheChannels::linkEvent(int func, bool withItem)
{
    if (withItem)
        return;
    if (func == lcFinish)
        m_driversStale = true;
    else if (func == lcStart && m_driversStale)
        // Back after an outage, before the channel asks for any list: the
        // server may be back with another driver file, and the lists that
        // follow should land on the drivers it has now.
        reloadDrivers();
}

void ListCacheChannels::reloadDrivers()
{
    // A request waiting for its answer, or the connection-lost window, must
    // not hold the lists up: the drivers are read once the connection is
    // free, at the latest when the despatch lists have come back whole.
    if (!FZELP || FZELP->busy() || FZELP->offline)
        return;
    m_driversStale = false;
    ReloadDrivers();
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
