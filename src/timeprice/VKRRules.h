#pragma once

#include "link/Currency.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

#include <pugixml.hpp>

class TCustomer;
class TZELJob;

// The VKR site's rules: hourly lines charged and paid from the depot and back.
namespace vkr {

// The return modes, by their index in the form's lists; None: nothing chosen.
enum class ReturnMode { None = -1, DepotToDepot = 0, NoReturn = 1, ReturnDepot = 2 };

// Whole minutes between two moments whichever comes first; 0 unless both are set.
int WholeMinutesBetween(const QDateTime &a, const QDateTime &b);
// The return minutes of the mode: depot to the first stop plus the last stop
// back to the depot, the way back alone, or none.
int ReturnMinutes(ReturnMode mode, const QDateTime &leaveDepot, const QDateTime &firstArrive,
                  const QDateTime &lastLeave, const QDateTime &arriveDepot);
// Gives every 'T' line of the delivery the return and, when its times are
// set, the quantity that follows (customer or driver side).
void ApplyReturn(TZELJob &job, const TCustomer *customer, int returnMinutes, bool driver);

// minutes / 60 x rate, to the cent.
Currency HourlyAmount(Currency minutes, Currency rate);
// GST of an amount at PrefGSTValue, to the cent.
Currency Gst(Currency amount);
// After the server's re-price: the lines' own hourly rates replace its charge
// (always) and its pay (when the line is priced by hand).
void ApplyHourlyRates(TZELJob &job);

// The fuel levy: price x percent / 100, to the cent.
Currency FuelLevy(Currency price, Currency percent);
// The line (1..6) that takes the levy: the first shown line whose code is
// empty or "FL"; 0 when there is none. codes: lines 1..6, null for hidden.
int FuelLevyLine(const QStringList &codes, const QList<bool> &shown);

// The stored hourly rates after the save's pricepay element.
void WriteHourlyRates(pugi::xml_node zel, const TZELJob &job);

}
