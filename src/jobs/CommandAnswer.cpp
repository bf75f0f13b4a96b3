#include "jobs/CommandAnswer.h"

#include "link/DespatchCommand.h"
#include "platform/Dialogs.h"

CommandAnswer ReadCommandAnswer(const DespatchReply &reply)
{
    CommandAnswer a;
    a.answered = reply.answered();
    if (!a.answered)
        return a;
    a.accepted = !reply.refused();
    if (!a.accepted)
        a.reason = reply.replyText(u"ERROR");
    return a;
}

QString NoAnswerText()
{
    return QStringLiteral("The server did not answer.");
}

QString CommandFailureText(const QString &what, const CommandAnswer &answer)
{
    if (answer.accepted)
        return QString();
    const QString why = !answer.answered               ? NoAnswerText()
                        : answer.reason.trimmed().isEmpty() ? QStringLiteral("The server refused it.")
                                                           : answer.reason;
    return what + QLatin1Char('\r') + why;
}

bool ReportCommandAnswer(const QString &what, const CommandAnswer &answer)
{
    if (!answer.accepted)
        platform::Dialogs::error(CommandFailureText(what, answer));
    return answer.accepted;
}
