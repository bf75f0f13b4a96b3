#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <optional>

// A home position written in a driver's comment as "LAT:" and "LONG:"
// values; false when the comment lacks either marker. A value that is not a
// finite number on the globe reads as 0.
bool HomeFromComment(const QString &comment, double &lat, double &lon);

// The address lookup's reply: lat and lon of the document element's first
// child (x = lat, y = lon), each 0 when it is not a finite number on the
// globe; (0, 0) when there is no child; nothing when the reply is not XML.
std::optional<QPointF> ParseAddressReply(const QByteArray &xml);

// Asks the address lookup service (setting "AddressLookupURL" under the
// machine key) for an address; nothing when no service is set up, the
// request fails or the reply cannot be read. Blocks while the window paints.
std::optional<QPointF> LookupAddress(const QString &address);
