#pragma once

#include "link/CommandAnswer.h"

#include <QString>

#include <functional>

#include <pugixml.hpp>

class TZELJob;

// The pricing requests of the Set Time form on the main connection.

// The return minutes a form adds to each saved line, after `cbreak`.
enum class LineReturns { None, DriverAndDrop, All };

// Writes the save of the job's times, quantities, prices and pays: the
// `pricepay` "update" element into zel, and the `multidriver` element after
// it when several drivers may share a job.
void WritePricePayUpdate(pugi::xml_node zel, const TZELJob &job, LineReturns returns = LineReturns::None,
                         bool multiDriver = true);

// Sends the `jobcosted` mask of the job; its answer is not read.
void MarkJobCosted(const TZELJob &job);
// Has the server e-mail the customer the job's costing (`email` "send"
// with the attachment); its answer is not read.
void SendCostingEmail(const QString &clno, int book, int jobDay);

// Sends the save and reads the answer: taken only when the server accepted
// it. The reason is the server's `message`, else its ERROR, or says that no
// answer came.
CommandAnswer SavePricePay(const TZELJob &job, LineReturns returns = LineReturns::None);
// The save with whatever the form adds after the pricepay element.
using SaveWriter = std::function<void(pugi::xml_node zel)>;
CommandAnswer SavePricePay(const SaveWriter &write);

// The rate-code check after a line was deleted: refused when the server
// answers "FAILURE", with its `message`. Nothing is sent for a job without
// delivery services.
CommandAnswer CheckRateCodes(const TZELJob &job);
