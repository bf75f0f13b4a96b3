#pragma once

#include <QString>

// The server's records hold texts in fixed-size fields; a longer value is cut
// to the field's length when stored, as the server itself would.
inline QString FieldText(const QString &text, int length)
{
    return text.size() > length ? text.left(length) : text;
}
