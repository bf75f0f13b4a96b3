#pragma once

#include "jobactions/JobDetailsOptions.h"
#include "jobactions/TAttachDetail.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include <pugixml.hpp>

class TZELJob;

// The job details page: HTML built from a `booking` element and the full job
// made from it. Every text from the server or a driver is escaped before it
// goes into the page.
class JobDetailsPage {
public:
    struct Result {
        QStringList lines;                    // the page, one entry per line
        QStringList sigfiles, photofiles;     // picture ids the page shows
        std::vector<TAttachDetail> attachments;
        int hiddenPictures = 0;               // pictures left out with Signatures off
        int currentDriver = 0;
        bool remoteFeesLocked = false;        // a remote job the site may not modify
        QString mainServiceCode;

        QString html() const { return lines.join(QLatin1Char('\n')); }
    };

    static Result Build(const pugi::xml_node &booking, const TZELJob &job, const JobDetailsOptions &options);

    // Shared rules of the page, exposed for the panel and tests.
    // "hh:nn" (or "h:nn am/pm") today, else with day and month.
    static QString ShowDate(const QDateTime &d);
    // Escaped text with line feeds as <BR>; a "Signature ID: n" line is cut
    // off and its number handed back.
    static QString GetNoteDetails(const QString &text, int &sigid);
    // Escaped text with its line ends (line feed, carriage return or both) as <BR>.
    static QString Html(const QString &text);
    // The face picture of a rating row: "smile<n>.bmp" in the temporary folder.
    static QString GetStarFilename(int face, int rating);
    // Writes the ten face pictures, once a run, over whatever had their names.
    static void EnsureFacePictures();
};
