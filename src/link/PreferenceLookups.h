#pragma once

// What the job and driver lists ask of the highlight rules.

#include "link/Preferences.h"

#include <QAnyStringView>
#include <QString>

#include <chrono>

// The first rule of PrefHighlightServices (PrefHighlightVehicles) whose code
// equals the code without regard to case; false, with rule empty, when none.
bool HighlightService(QAnyStringView code, std::shared_ptr<const THighlightService> &rule);
bool HighlightVehicle(QAnyStringView code, std::shared_ptr<const THighlightService> &rule);

// How long a job of the service may wait for its pickup: the rule's
// puminutes when above 0, else PrefLatePUDefault; zero for none (and before
// the preferences were loaded).
std::chrono::minutes GetServicePickupTime(const QString &code);

// RRGGBB, upper case, of a 0x00BBGGRR colour value.
QString TColorToHex(int colour);

// ` style="background-color:#RRGGBB"` for the note code's rule; empty when none.
QString HighlightNoteColour(const QString &code);
