/*
 * Turns a finished command into a CommandAnswer and a failed answer into words for the despatcher.
 * SendCommand fills the answer, CommandFailureText picks the explanation from it, and
 * ReportCommandAnswer shows that text. An answer marked saidAlready yields no text.
 */
#include "link/CommandAnswer.h"

#include "link/DespatchCommand.h"
#include "platform/Dialogs.h"

CommandAnswer SendCommand(DespatchCommand &command, DCConvention convention)
{
    CommandAnswer a;
    a.accepted = command.send(convention);
    // Not sent, as it could not be put on file: why.
    if (!command.refusal().isEmpty()) {
        // Counted as answered though nothing was sent, so that CommandFailureText gives this
        // reason and not NoAnswerText.
        a.answered = true;
        a.accepted = false;
        a.reason = command.refusal();
        return a;
    }
    a.answered = command.answered();
    a.saidAlready = command.saidAlready();
    a.silent = a.answered && !command.reply();
    // Read whatever the convention: under DCConvention::Sent an accepted answer can still carry a
    // reason.
    if (command.refused())
        a.reason = command.replyText(u"ERROR");
    return a;
}

CommandAnswer GoneUnread()
{
    CommandAnswer gone;
    gone.answered = gone.accepted = true;
    return gone;
}

QString NoAnswerText()
{
    return QStringLiteral("The server did not answer.");
}

QString WithReason(const QString &what, const QString &reason)
{
    QString why = reason.trimmed();
    // A reason that sets itself apart already is set apart once.
    while (why.startsWith(QLatin1Char(':')))
        why = why.mid(1).trimmed();
    if (why.isEmpty())
        return what.trimmed();
    // Tested on the untrimmed words, since trimming would take off the very line break that sets
    // the reason apart.
    if (what.endsWith(QLatin1Char('\r')) || what.endsWith(QLatin1Char('\n')))
        return what + why;
    const QString words = what.trimmed();
    if (words.isEmpty())
        return why;
    if (words.endsWith(QLatin1Char(':')) || words.endsWith(QLatin1Char('.')) || words.endsWith(QLatin1Char('?'))
        || words.endsWith(QLatin1Char('!')))
        return words + QLatin1Char(' ') + why;
    return words + QStringLiteral(": ") + why;
}

QString CommandFailureText(const QString &what, const CommandAnswer &answer)
{
    if (answer.accepted || answer.saidAlready)
        return QString();
    // The order matters: without an answer any reason is passed over, and a blank reason still
    // gets words of its own.
    const QString why = !answer.answered               ? NoAnswerText()
                        : answer.reason.trimmed().isEmpty() ? QStringLiteral("The server refused it.")
                                                           : answer.reason;
    return what + QLatin1Char('\r') + why;
}

bool ReportCommandAnswer(const QString &what, const CommandAnswer &answer)
{
    if (!answer.accepted && !answer.saidAlready)
        platform::Dialogs::error(CommandFailureText(what, answer));
    return answer.accepted;
}
