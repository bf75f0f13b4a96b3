#pragma once

#include "jobs/TRate.h"
#include "link/Currency.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include <pugixml.hpp>

// One customer's details as the server keeps them, with its references and rates.
class TCustomer {
public:
    // A customer of the reply's `customer` element.
    static TCustomer fromXML(const pugi::xml_node &xml);

    // The first rate whose code equals code trimmed, without regard to case;
    // nullptr when none. The pointer lasts until rates changes.
    const TRate *GetRate(const QString &code) const;

    QString name;
    QString clno;    // at most 10
    QString company; // at most 10
    std::array<QString, 3> iaddr;
    int ipcode = 0;
    std::array<QString, 3> daddr; // the customer's address lines
    QString dsuburb;
    int dsubno = 0;
    QString bphone, bcont;
    QString dphone, dcont;
    QString ephone, econt;
    Currency bf;
    QString billto;  // at most 10
    std::array<Currency, 9> cbal;
    QString cbank, cbranch;
    // At most 10; a first character 2 to 7 makes the booking form refuse the customer.
    QString crstat;
    QStringList references;
    std::vector<TRate> rates;
};

// Loads a customer's details from the server; nothing when there was no reply
// or the reply holds no customer. Waits while FZELP is busy with another request.
std::optional<TCustomer> LoadCustomer(const QString &clno);
