/*
 * Sends a command, gathers its outcome into a CommandAnswer and words a failure for the
 * despatcher.
 */
#include "jobs/CommandAnswer.h"

#include "link/DespatchCommand.h"
#include "platform/Dialogs.h"

CommandAnswer SendCommand(DespatchCommand &command, DCConvention convention)
{
    CommandAnswer a;
    a.accepted = command.send(convention);
    a.answered = command.answered();
    a.silent = a.answered && !command.reply();
    // Filled only on a refusal, so a time-out leaves the reason empty.
    if (command.refused())
        a.reason = command.replyText(u"ERROR");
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
    // The missing answer is tested first: its reason is empty too and would otherwise read as a
    // refusal.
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
