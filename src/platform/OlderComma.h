#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// A decimal the console keeps as text (in its settings, in the files it
// saves on the server) is written with a point in every region; an older
// workstation of a comma region wrote its comma ("10,5"). The text with that
// comma as the point, where the text has no point and one comma; any other
// text as it is. What the server answers never passes here: a comma in an
// answer is no point.
QString PointForOlderComma(QStringView text);

}
