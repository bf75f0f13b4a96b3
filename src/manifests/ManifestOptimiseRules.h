#pragma once

#include <QString>

#include <pugixml.hpp>

#include <optional>
#include <vector>

class TListJob;

// One stop sent to the server's address check.
struct AddressCheckStop {
    int book = 0, bday = 0;
    int driver = 0; // 0: left out (the job is not allocated to a driver)
    int servarea = 0;
    int stopno = 0, stopid = 0;
    QString address1, address2, address3, suburb, postcode;
};

// Stops of uncertain position (a confidence of 80 or less) of every job of
// several stops, in list order. postcodeOf gives a stop's postcode text from
// the job's company and the stop's suburb number.
std::vector<AddressCheckStop> UncertainStops(const std::vector<TListJob> &jobs,
                                             QString (*postcodeOf)(int company, int subno));
// The main stop of one job (its pickup when pickup-only, else its first
// delivery) with its own postcode; none for a job of fewer than two stops.
std::optional<AddressCheckStop> MainStop(const TListJob &job);

// The server's pay for the job in cents from a driverpay reply element (or
// the element inside it); none when it names another job.
std::optional<int> ReadDriverPay(const pugi::xml_node &reply, int book, int bday);
// Cents as "12.34".
QString PayText(int cents);
