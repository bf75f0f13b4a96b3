#pragma once

#include <vector>

class TListJob;
class TdriverDetails;
namespace pugi {
class xml_node;
}

// The handlers of the pushed driver lists; each (func, item, id) as the list
// channel calls them. They change the records of dlHandler and tell the
// driver listeners, the map and the main window.
void driverListHandler(int func, const pugi::xml_node &item, int id);           // "drloc"
void driverListVacHandler(int func, const pugi::xml_node &item, int id);        // "drvac"
void driverListPayHandler(int func, const pugi::xml_node &item, int id);        // "counter"
void driverMyDrvsHandler(int func, const pugi::xml_node &item, int id);         // "mydrvs"
void driverMyDrvsLastMessHandler(int func, const pugi::xml_node &item, int id); // "lastmess"
void driverMobileHandler(int func, const pugi::xml_node &item, int id);         // "driver"
void driverRegoHandler(int func, const pugi::xml_node &item, int id);           // "drrego"

// The driver records were read again (ReloadDrivers): every driver is told
// to his listeners and shown again on the map, the drivers gone leave the
// map, and the main window refreshes its available-driver displays.
void DriversReloaded(const std::vector<TdriverDetails *> &gone);

// The driver cache's job listener on the active list: keeps the index of
// allocated jobs, each driver's drJobs and where he heads to.
void DriverListJobHandler(int action, int book, int bday, TListJob *item);

// Where the driver heads: the last stop of his latest allocated job (job
// counts as one of his).
void RefigureDriversFromToSuburb(TdriverDetails *driver, const TListJob *job);
// Adds the job's late and lateish counts to its driver.
void CalcLateJob(const TListJob &job);

// Brings every driver's late counts up to date now (see LateCounts.h); they
// otherwise follow the job changes and the late minutes by themselves.
void RefigureLateCounts();
