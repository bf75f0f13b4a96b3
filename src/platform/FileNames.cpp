/*
 * Fits file names into a limit counted in encoded bytes, keeping a short extension whole, and says
 * in words why a name cannot be used. SplitName decides what counts as the extension; Fitted and
 * Numbered then give Shortened the stem and the bytes its tail needs. The functions work on the
 * text alone and never look in a folder, so a caller trying numbers must find out for itself which
 * names are taken.
 */
#include "platform/FileNames.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform::FileNames {
namespace {

// An extension is short and plain: "xlsx", "gz", "JPG", "7z".
bool PlainExtension(QStringView ext)
{
    if (ext.isEmpty() || ext.size() > 10)
        return false;
    for (QChar c : ext)
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

int BytesOf(const QString &name)
{
    return int(QFile::encodeName(name).size());
}

}

QString Shortened(const QString &text, int restBytes)
{
    // No character takes less than a byte: what lies beyond cannot fit.
    qsizetype end = std::min(text.size(), qsizetype(MaxNameBytes));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(end);
    if (!graphemes.isAtBoundary())
        end = graphemes.toPreviousBoundary();
    // Measured again after each character dropped, since one character may take several bytes.
    while (end > 0 && BytesOf(text.left(end)) + restBytes > MaxNameBytes)
        end = graphemes.toPreviousBoundary();
    // toPreviousBoundary gives -1 when no boundary is left, as for an empty text.
    return text.left(std::max<qsizetype>(end, 0));
}

Parts SplitName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || !PlainExtension(QStringView(name).mid(dot + 1)))
        return {name, QString()};
    qsizetype from = dot;
    // Archives keep their two parts together: "a.tar.gz".
    const qsizetype tar = dot - 4;
    // For "a.tar.gz" dot is 5 and tar is 1, so the extension starts at 1. ".tar.gz" has tar at 0
    // and splits into ".tar" and ".gz", as the stem may not be empty.
    if (tar > 0 && QStringView(name).mid(tar, 4).compare(QLatin1String(".tar"), Qt::CaseInsensitive) == 0)
        from = tar;
    return {name.left(from), name.mid(from)};
}

QString Fitted(const QString &name)
{
    if (BytesOf(name) <= MaxNameBytes)
        return name;
    const Parts parts = SplitName(name);
    const int extensionBytes = BytesOf(parts.extension);
    if (parts.extension.isEmpty() || extensionBytes >= MaxNameBytes / 2)
        return Shortened(name, 0);
    return Shortened(parts.stem, extensionBytes) + parts.extension;
}

QString Numbered(const QString &name, int n)
{
    if (n <= 1)
        return Fitted(name);
    const Parts parts = SplitName(name);
    const QString mark = QStringLiteral(" (%1)").arg(n);
    const QString tail = mark + parts.extension;
    if (BytesOf(tail) >= MaxNameBytes / 2)
        return Shortened(parts.stem + parts.extension, BytesOf(mark)) + mark;
    // With n at 2, " (2).tar.gz" takes 11 bytes and leaves the stem 244 of the 255.
    return Shortened(parts.stem, BytesOf(tail)) + tail;
}

QString Refusal(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("a file needs a name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" names a folder, not a file").arg(name);
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("\"%1\" holds a \"/\", which no file name may hold").arg(name);
    if (name.contains(QChar(0)))
        return QStringLiteral("\"%1\" holds a null character, which no file name may hold").arg(QString(name).replace(QChar(0), QLatin1Char(' ')));
    if (BytesOf(name) > MaxNameBytes)
        return QStringLiteral("\"%1…\" is longer than the %2 bytes a file name may take").arg(name.left(40)).arg(MaxNameBytes);
    return QString();
}

}
