#include "jobs/UnansweredSend.h"

#include "jobs/CommandAnswer.h"
#include "platform/Dialogs.h"
#include "platform/StateReset.h"

#include <map>

namespace {

std::map<QString, UnansweredSend> &recordSends()
{
    static std::map<QString, UnansweredSend> sends;
    return sends;
}

void forgetRecordSends()
{
    recordSends().clear();
}
const bool g_recordSendsReset = platform::addStateReset(platform::StateLayer::Jobs, &forgetRecordSends);

}

UnansweredSend &UnansweredSend::forRecord(const QString &record)
{
    return recordSends()[record];
}

bool UnansweredSend::noAnswer(const CommandAnswer &answer, const Words &words)
{
    return noAnswer(answer.answered, words);
}

bool UnansweredSend::noAnswer(bool answered, const Words &words)
{
    if (answered) {
        m_words.reset();
        return false;
    }
    m_words = words;
    tellNoAnswer(noAnswerText(words));
    return true;
}

UnansweredSend::Next UnansweredSend::beforeSending(const std::function<Found()> &find)
{
    if (!m_words)
        return Next::Send;
    const Words words = *m_words;
    switch (find ? find() : Found::CannotTell) {
    case Found::Yes:
        m_words.reset();
        platform::Dialogs::information(wentText(words));
        return Next::Done;
    case Found::No:
        m_words.reset();
        return Next::Send;
    case Found::CannotTell:
        break;
    }
    if (!askSendAgain(sendAgainText(words)))
        return Next::Hold;
    m_words.reset();
    return Next::Send;
}

void UnansweredSend::tellNoAnswer(const QString &text)
{
    platform::Dialogs::warning(text);
}

bool UnansweredSend::askSendAgain(const QString &question)
{
    return platform::Dialogs::box(platform::DialogIcon::Warning, platform::DialogButtons::YesNo, question,
                                  platform::DialogAnswer::No)
           == platform::DialogAnswer::Yes;
}

QString UnansweredSend::noAnswerText(const Words &words)
{
    const QString next = words.hint.isEmpty() ? QStringLiteral("It is not sent again unless you say so.") : words.hint;
    return QStringLiteral("No answer came in time, so %1 may have %2.\r%3").arg(words.what, words.happened, next);
}

QString UnansweredSend::sendAgainText(const Words &words)
{
    return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3")
        .arg(words.what, words.happened, words.again);
}

QString UnansweredSend::wentText(const Words &words)
{
    return QStringLiteral("No answer came for %1, but it had %2 all the same, so it was not sent again.")
        .arg(words.what, words.happened);
}

bool SaveAtPriceBeforeChange(bool booking)
{
    return platform::Dialogs::box(platform::DialogIcon::Warning, platform::DialogButtons::YesNo,
                                  QStringLiteral("No price came from the server for the changes made, so the job "
                                                 "still shows its price from before them.\r%1 it at that price?")
                                      .arg(booking ? QStringLiteral("Book") : QStringLiteral("Save")),
                                  platform::DialogAnswer::No)
           == platform::DialogAnswer::Yes;
}
