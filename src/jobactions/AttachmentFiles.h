#pragma once

#include <QString>

// Where the job details keep their downloaded pictures and files, and which
// local files may be uploaded to a job.
namespace AttachmentFiles {

// The temporary folder, with a trailing separator.
QString TempFolder();
// "woxsignature<id>.gif" and "woxphoto<id>.jpg" in the temporary folder.
QString GetSignatureFilename(int id);
QString GetPhotoFilename(int id);
// The name of the local copy of an attachment of job book: the job number,
// then the name's last path part, so that two jobs' attachments of one name
// are two files and a name from the server or a note cannot point anywhere
// else ("Job 1001 POD.pdf"), shortened to what a folder takes. Empty when
// nothing of the name is left, or what is left can be no file's name.
QString LocalCopyName(int book, const QString &name);
// Only document and picture types the desktop opens as documents.
bool IsOpenableDocument(const QString &path);

// What an upload of the file would be: its content type, or an error text.
struct UploadCheck {
    QString error;       // empty when the file may go
    int contentType = 0; // zelMIXEDJPG, zelMIXEDPDF or zelMIXEDGIF
    QString flag;        // "photo", "pdf" or empty
};
// The content type and flag by the file's name alone, or the error for a type that may not go.
UploadCheck UploadTypeOf(const QString &path);
constexpr qint64 MaxUploadBytes = 5000000;
UploadCheck CheckUpload(const QString &path);

}
