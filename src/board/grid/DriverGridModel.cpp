/*
 * Fills a driver grid from driver numbers and reports changes in the driver cache. setDrivers
 * makes rows that hold just the number, and the lookup given to the base class finds the driver by
 * it through dlHandler. DriverListFeed listens on the same handler, gathers the changed numbers in
 * m_touched and lets its GridFeed hand them to the flush together. Nothing is heard until
 * subscribe is called.
 */
#include "board/grid/DriverGridModel.h"

#include "board/grid/GridFeed.h"
#include "board/grid/ItemGridModelImpl.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"

template class ItemCells<DriverRow, TdriverDetails>;
template class ItemGridModel<DriverRow, TdriverDetails>;

DriverGridModel::DriverGridModel(const DriverGridCells *cells, QObject *parent)
    : ItemGridModel(cells, [](const int &drno) { return dlHandler ? dlHandler->GetDriverDetails(drno) : nullptr; },
                    parent)
{
}

void DriverGridModel::setDrivers(const std::vector<int> &drivers)
{
    std::vector<DriverRow> rows;
    rows.reserve(drivers.size());
    QSet<int> keys;
    for (int drno : drivers) {
        DriverRow r;
        r.key = drno;
        rows.push_back(r);
        // A number given twice makes two rows but one key.
        keys.insert(drno);
    }
    setRows(std::move(rows), keys);
}

DriverListFeed::DriverListFeed(FlushFn flush, QObject *parent)
    : QObject(parent), m_flush(std::move(flush)), m_turns(new GridFeed(
                                                        [this] {
                                                            // Taken out before the flush runs, so a driver that
                                                            // changes during it is kept for the next one. A
                                                            // moved-from set has no promised content, hence the
                                                            // clear.
                                                            const QSet<int> touched = std::move(m_touched);
                                                            m_touched.clear();
                                                            if (m_flush)
                                                                m_flush(touched);
                                                        },
                                                        this))
{
}

DriverListFeed::~DriverListFeed()
{
    // The listener captures this, so it has to be removed before the feed goes.
    unsubscribe();
}

void DriverListFeed::subscribe()
{
    // Without a driver cache the feed stays unsubscribed, and a later call can try again.
    if (m_listening || !dlHandler)
        return;
    m_listener = dlHandler->AddDriverListHandler([this](TdriverDetails *d) {
        if (!d)
            return;
        m_touched.insert(d->drNumber);
        m_turns->changed();
    });
    m_listening = true;
}

void DriverListFeed::unsubscribe()
{
    if (m_listening && dlHandler)
        dlHandler->RemoveDriverListHandler(m_listener);
    m_listening = false;
}

void DriverListFeed::changed()
{
    m_turns->changed();
}

void DriverListFeed::flushNow()
{
    m_turns->flushNow();
}
