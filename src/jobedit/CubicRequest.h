#pragma once

#include <QString>

#include <optional>

// The customer's default cubic conversion for a rate (kg per cubic metre);
// nothing on a time-out or a lost connection.
std::optional<double> RequestDefaultCubic(const QString &custcode, const QString &rate);
