#pragma once

#include "link/Currency.h"

#include <QChar>
#include <QString>
#include <QTime>

#include <array>

#include <pugixml.hpp>

// One priced service line of a stop. Money is Currency; the quantities are the
// same fixed point with four decimals (minutes for a time-based line).
class TService {
public:
    static constexpr int DriverSlots = 51;

    TService() = default;
    // A line of a booking reply's `service` element; amounts there are cents.
    // withpay changes nothing: the pay is always read.
    static TService fromXML(const pugi::xml_node &xml, bool withpay = true);

    // Basis H, M or T.
    bool IsTimeBased() const;

    int rateno = 0;
    QString Code;   // at most 10
    QString desc;   // at most 20
    Currency charge;   // ex GST
    Currency scharge;  // standard (scheduled) charge
    Currency gst;
    Currency dpay;
    Currency qty;      // customer quantity
    Currency dqty;     // driver quantity
    Currency overridePayRate;
    Currency overrideChargeRate;
    QChar basis; // rate basis letter: P, W, D, F, V, H, M, T, E
    Currency levy;
    Currency levygst;
    QTime cstart, cfinish; // customer times of day; invalid when not set
    QTime dstart, dfinish; // driver times of day
    int cbreak = 0;
    int dbreak = 0;
    int creturn = 0; // drop-end return minutes
    int preturn = 0; // pickup-end return minutes
    int dreturn = 0; // driver return minutes
    int drno = 0;
    // The amount was typed by hand: a re-price keeps the line's charges.
    bool f10 = false;
    std::array<float, DriverSlots> perc{};
    std::array<QChar, DriverSlots> kind{};
    std::array<float, DriverSlots> fixed{};
};
