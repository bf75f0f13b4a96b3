#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of the job details' attachment list: a photo or document the
// server keeps for the job.
class TAttachDetail {
public:
    int sigid = 0;      // the photo or document id on the server
    QString name;       // as attached; the file name when that was empty
    QDateTime stamp;    // when it was attached
    QString filename;   // without folder

    // An attachment from a photo of the page; nothing when the id is no number.
    static std::optional<TAttachDetail> Make(const QString &id, const QString &name, const QDateTime &stamp,
                                             const QString &filename);
    // An attachment described by a job note's "Name: ", "Filename: " and
    // "Photo ID: " lines; nothing when the id is no number.
    static std::optional<TAttachDetail> FromNote(const QString &detail, const QDateTime &stamp);
};
