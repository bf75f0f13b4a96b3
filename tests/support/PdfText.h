#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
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

// The pages of a PDF that Qt wrote, read from its page objects: their
// number and the first one's size in millimetres (empty when unreadable).
struct PdfPageFacts {
    int count = 0;
    QSizeF firstMm;
};

inline PdfPageFacts pdfPageFacts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString pdf = QString::fromLatin1(file.readAll());
    PdfPageFacts facts;
    facts.count = int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
    const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]")).match(pdf);
    if (box.hasMatch()) {
        const double mmPerPoint = 25.4 / 72;
        facts.firstMm = QSizeF(box.captured(1).toDouble() * mmPerPoint, box.captured(2).toDouble() * mmPerPoint);
    }
    return facts;
}

}
