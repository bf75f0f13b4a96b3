#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace corvane::test {

// The text of a PDF page by page, as poppler's pdftotext lays it out (each
// printed line on a line of its own, fields of a line in their order).
// Empty when the file cannot be read.
inline QStringList pdfPages(const QString &path)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                            path, QStringLiteral("-")});
    if (!run.waitForFinished(20000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A page's text with every run of blanks made one blank, for checks that
// should not depend on how far apart pdftotext sets the fields.
inline QString simplifiedLines(const QString &page)
{
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines.join(QLatin1Char('\n'));
}

}
