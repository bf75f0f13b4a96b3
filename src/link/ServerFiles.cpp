/*
 * Reads and writes the server's small XML files as requests to its file service, turning each
 * outcome into a bool and a reason text. Loading goes through FZELP directly and unwraps two
 * levels, the reply's first element and then the root stored inside it; listing and saving build a
 * DespatchCommand for "zelpsmallfiles". Saving tells apart a confirmed save, a refusal with its
 * reason and an unanswered send with an empty reason, and SaveServerFileSaying relies on that
 * empty text to stay silent.
 */
#include "link/ServerFiles.h"

#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "link/UnansweredSend.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"

namespace {

constexpr int FilesTimeout = 25;

// The result is false on every path, so a caller can set the reason and leave in one statement; a
// null error just drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool RequestServerList(const char *element, pugi::xml_document &list)
{
    // Emptied before sending, so a failed request leaves no list from an earlier call.
    list.reset();
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), element, QString(), FilesTimeout);
    request.reads();
    if (!request.send(DCConvention::Sent))
        return false;
    if (const pugi::xml_node reply = request.reply())
        list.append_copy(reply);
    return true;
}

bool LoadServerFile(const QString &filename, pugi::xml_document &file, QString *error)
{
    file.reset();
    if (!FZELP)
        return fail(error, QStringLiteral("No server connection"));
    pugi::xml_document holder;
    pugi::xml_node into = holder.append_child("reply");
    if (!FZELP->LoadFile(filename, into))
        return fail(error, QStringLiteral("No reply loading %1").arg(filename));
    const pugi::xml_node load = XMLFirstElement(into);
    if (!IsSuccess(load))
        return fail(error, QStringLiteral("The server could not load %1").arg(filename));
    const pugi::xml_node root = XMLFirstElement(load);
    if (!root)
        return fail(error, QStringLiteral("%1 is empty").arg(filename));
    // A deep copy, because holder and all nodes in it are destroyed on return.
    file.append_copy(root);
    return true;
}

bool SaveServerFile(const QString &filename, const pugi::xml_node &root, QString *error, bool *answered)
{
    // Set before the first early return, so the caller never reads a stale value.
    if (answered)
        *answered = false;
    if (!FZELP)
        return fail(error, QStringLiteral("No server connection"));
    DespatchCommand request(QStringLiteral("zelpsmallfiles"), FilesTimeout);
    request.addElement("xmlsave").attribute("filename", filename);
    // Copied into the request, so the caller's document stays unchanged; a null root sends xmlsave
    // without a child.
    if (root)
        request.element().append_copy(root);
    bool stopped = false;
    const bool sent = UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("File"), filename}},
                                                      .what = QStringLiteral("the server's file \"%1\"").arg(filename),
                                                      .happened = QStringLiteral("been saved"),
                                                      .verb = QStringLiteral("Save")},
                                                     [&] { return request.send(DCConvention::Sent); }, &stopped);
    // No answer, said as may have been saved, or not sent again: no reason to give.
    if (stopped)
        return fail(error, QString());
    if (!sent) {
        // Not sent at all: why, as an answer.
        if (!request.refusal().isEmpty() && answered)
            *answered = true;
        return fail(error, !request.refusal().isEmpty() ? request.refusal()
                                                        : QStringLiteral("No reply saving %1").arg(filename));
    }
    // Set before the status is looked at: a refusal by the server is an answer too.
    if (answered)
        *answered = true;
    const pugi::xml_node saved = request.reply();
    if (!IsSuccess(saved)) {
        const QString reason = XMLGetNodeString(saved, "ERROR");
        return fail(error, reason.isEmpty() ? QStringLiteral("The server did not save %1").arg(filename)
                                            : QStringLiteral("The server did not save %1: %2").arg(filename, reason));
    }
    return true;
}

bool SaveServerFileSaying(const QString &filename, const pugi::xml_node &root)
{
    QString error;
    if (SaveServerFile(filename, root, &error))
        return true;
    // Its missing answer said already, as may have been saved.
    if (error.isEmpty())
        return false;
    platform::Dialogs::error(QStringLiteral("Failed to save %1\r%2").arg(filename, error));
    return false;
}
