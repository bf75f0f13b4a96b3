#pragma once

#include <QImage>

// The hazard labels of the dangerous-goods classes, drawn once each: a
// diamond in the class's colours with its class number in the lower corner.
// Entries as DGManifestRules::PictogramIndex counts them; null outside.
QImage DGPictogram(int index);
