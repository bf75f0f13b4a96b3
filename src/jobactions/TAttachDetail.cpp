/*
 * Builds attachment entries, either from separate values or from the text of a job note. FromNote
 * only cuts the values out of the text; Make decides whether there is an entry at all and fills in
 * blank names.
 */
#include "jobactions/TAttachDetail.h"

namespace {

// The text after the first occurrence of key up to the line's end, at most 999 characters.
QString noteValue(const QString &text, const QString &key)
{
    // The match is case sensitive, so "Name: " is not found inside "Filename: ".
    const int at = text.indexOf(key);
    if (at < 0)
        return QString();
    const int start = at + int(key.size());
    int end = int(text.size());
    for (int i = start; i < end; ++i)
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
            end = i;
            break;
        }
    return text.mid(start, qMin(end - start, 999));
}

}

std::optional<TAttachDetail> TAttachDetail::Make(const QString &id, const QString &name, const QDateTime &stamp,
                                                 const QString &filename)
{
    bool ok = false;
    const int sigid = id.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    TAttachDetail d;
    d.sigid = sigid;
    d.stamp = stamp;
    // With both texts empty the name stays empty, though filename gets a made-up one.
    d.name = name.isEmpty() && !filename.isEmpty() ? filename : name;
    // Only the last three digits of the id are used, without leading zeros: 12345 gives "Photo
    // 345.jpg" and 12005 gives "Photo 5.jpg".
    d.filename = filename.isEmpty() ? QStringLiteral("Photo %1.jpg").arg(sigid % 1000) : filename;
    return d;
}

std::optional<TAttachDetail> TAttachDetail::FromNote(const QString &detail, const QDateTime &stamp)
{
    return Make(noteValue(detail, QStringLiteral("Photo ID: ")), noteValue(detail, QStringLiteral("Name: ")), stamp,
                noteValue(detail, QStringLiteral("Filename: ")));
}
