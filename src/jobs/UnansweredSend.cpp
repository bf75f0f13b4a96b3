#include "jobs/UnansweredSend.h"

#include "jobs/CommandAnswer.h"
#include "jobs/UnansweredJournal.h"
#include "platform/Dialogs.h"
#include "platform/QuitSignals.h"
#include "platform/SendRefusal.h"
#include "platform/StateReset.h"

#include <QCoreApplication>

#include <algorithm>

#include <map>
#include <utility>

namespace {

// The despatcher cannot be told now: the console is ending.
bool ConsoleEnding()
{
    return platform::QuitRequested() || QCoreApplication::closingDown();
}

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

// The sends of this run that got no answer, the latest last.
std::vector<UnansweredSend::Words> &doubts()
{
    static std::vector<UnansweredSend::Words> kept;
    return kept;
}

void forgetDoubts()
{
    doubts().clear();
}
const bool g_doubtsReset = platform::addStateReset(platform::StateLayer::Jobs, &forgetDoubts);

// A send is the same as another when it says the same in full.
QString DoubtKey(const UnansweredSend::Words &words)
{
    return words.inFull.isEmpty() ? words.what : words.inFull;
}

// Enough for a day's worth of sends a dead server left unanswered.
constexpr std::size_t kDoubtsKept = 256;

}

namespace {

unanswered::Entry EntryOf(const UnansweredSend::Words &words, std::vector<unanswered::Part> parts = {})
{
    unanswered::Entry e;
    e.kind = words.lookUp;
    e.what = words.inFull.isEmpty() ? words.what : words.inFull;
    e.happened = words.happened;
    e.record = words.record;
    e.fields = words.fields;
    e.parts = std::move(parts);
    return e;
}

}

UnansweredSend::Sending::Sending(Words words)
    : m_words(std::move(words))
{
    write();
}

UnansweredSend::Sending::Sending(Words words, std::vector<unanswered::Part> parts)
    : m_words(std::move(words))
{
    for (const unanswered::Part &p : parts)
        m_parts.push_back(p.state);
    write(std::move(parts));
}

UnansweredSend::Sending::Sending(Words words, const QString &onFileAs)
    : m_words(std::move(words))
{
    if (onFileAs.isEmpty())
        write();
}

UnansweredSend::Sending::~Sending()
{
    // Unanswered and untold (the window went meanwhile, or the console is
    // ending): the next start says it. So is an act cut between its
    // requests, some gone and some never sent, for the next start to finish.
    using unanswered::PartState;
    const auto any = [this](PartState s) { return std::find(m_parts.begin(), m_parts.end(), s) != m_parts.end(); };
    const bool cut = m_state == State::Waiting && any(PartState::NotSent)
                     && (any(PartState::Answered) || any(PartState::Refused) || any(PartState::Sending));
    if (m_state != State::Unanswered && !cut)
        settle();
}

void UnansweredSend::Sending::write(std::vector<unanswered::Part> parts)
{
    QString why;
    m_entry = unanswered::Write(EntryOf(m_words, std::move(parts)), &why);
    if (!m_entry.isEmpty())
        return;
    m_refusal = refusalText(why);
    m_holding = std::make_unique<platform::SendRefusal>(m_refusal);
}

QString UnansweredSend::Sending::refusalText(const QString &why)
{
    return QStringLiteral("It was not sent: whatever the console sends is first put on file, to be kept until its "
                          "answer comes, and this could not be (%1).")
        .arg(why.trimmed().isEmpty() ? QStringLiteral("the file could not be written") : why.trimmed());
}

void UnansweredSend::Sending::tookAnswer(bool answered)
{
    // The send has returned: what the console sends next is not held.
    m_holding.reset();
    m_partRefusal.clear();
    m_state = answered ? State::Answered : State::Unanswered;
    if (answered)
        settle();
}

bool UnansweredSend::Sending::goes(std::size_t part)
{
    if (!m_refusal.isEmpty())
        return false;
    // On file under another's entry, which is that one's to mark.
    if (m_entry.isEmpty())
        return true;
    // Not known on file to be going, it would be offered at the next start
    // as never sent, and could go twice.
    QString why;
    if (!unanswered::MarkPart(m_entry, part, unanswered::PartState::Sending, QString(), &why)) {
        m_partRefusal = refusalText(why);
        m_holding = std::make_unique<platform::SendRefusal>(m_partRefusal);
        return false;
    }
    if (part < m_parts.size())
        m_parts[part] = unanswered::PartState::Sending;
    return true;
}

void UnansweredSend::Sending::tookPartAnswer(std::size_t part, bool answered, bool accepted, const QString &reason,
                                             const QJsonObject &kept)
{
    if (!answered) {
        tookAnswer(false);
        return;
    }
    const unanswered::PartState state = accepted ? unanswered::PartState::Answered : unanswered::PartState::Refused;
    if (part < m_parts.size())
        m_parts[part] = state;
    unanswered::MarkPart(m_entry, part, state, accepted ? QString() : reason, nullptr, kept);
    // The part has returned: the next one may go. An act not on file holds
    // every part until it is told its answer.
    if (m_refusal.isEmpty() && !std::exchange(m_partRefusal, QString()).isEmpty())
        m_holding.reset();
}

void UnansweredSend::Sending::settle()
{
    unanswered::Settle(std::exchange(m_entry, QString()));
}

void UnansweredSend::Sending::sayNoAnswer(const QString &text)
{
    tookAnswer(false);
    tellNoAnswer(text);
    // Seen and answered: the despatcher knows. A box the console's end cut
    // was not.
    if (!ConsoleEnding())
        settle();
}

void UnansweredSend::forget()
{
    if (m_words)
        settleDoubt(*m_words);
    m_words.reset();
}

std::optional<UnansweredSend::Words> UnansweredSend::inDoubt(const Words &next)
{
    const QString key = DoubtKey(next);
    for (const Words &w : doubts())
        if (DoubtKey(w) == key)
            return w;
    return std::nullopt;
}

void UnansweredSend::keepInDoubt(const Words &words)
{
    settleDoubt(words);
    if (doubts().size() >= kDoubtsKept)
        doubts().erase(doubts().begin());
    doubts().push_back(words);
}

void UnansweredSend::settleDoubt(const Words &words)
{
    const QString key = DoubtKey(words);
    std::erase_if(doubts(), [&key](const Words &w) { return DoubtKey(w) == key; });
}

UnansweredSend &UnansweredSend::forRecord(const QString &record)
{
    return recordSends()[record];
}

bool UnansweredSend::noAnswer(const CommandAnswer &answer, Sending &sending)
{
    return noAnswer(answer.answered, sending);
}

bool UnansweredSend::noAnswer(bool answered, Sending &sending)
{
    sending.tookAnswer(answered);
    if (answered) {
        settleDoubt(sending.words());
        forget();
        return false;
    }
    m_words = sending.words();
    keepInDoubt(sending.words());
    sending.sayNoAnswer(noAnswerText(sending.words()));
    return true;
}

UnansweredSend::Next UnansweredSend::beforeSending(const std::function<Found()> &find, const std::optional<Words> &next)
{
    // Sent from another window, or from this one before it was closed.
    if (!m_words && next)
        m_words = inDoubt(*next);
    if (!m_words)
        return Next::Send;
    const Words words = *m_words;
    switch (find ? find() : Found::CannotTell) {
    case Found::Yes:
        forget();
        platform::Dialogs::information(wentText(words));
        return Next::Done;
    case Found::No:
        forget();
        return Next::Send;
    case Found::CannotTell:
        break;
    }
    if (!askSendAgain(next ? sendAgainText(words, *next) : sendAgainText(words)))
        return Next::Hold;
    forget();
    return Next::Send;
}

void UnansweredSend::tellNoAnswer(const QString &text)
{
    if (ConsoleEnding())
        return;
    platform::Dialogs::warning(text);
}

bool UnansweredSend::askSendAgain(const QString &question)
{
    return platform::Dialogs::destructiveQuestion(question, platform::DialogIcon::Warning);
}

QString UnansweredSend::noAnswerText(const Words &words)
{
    const QString next = words.hint.isEmpty() ? QStringLiteral("It is not sent again unless you say so.") : words.hint;
    return QStringLiteral("No answer came in time, so %1 may have %2.\r%3").arg(words.what, words.happened, next);
}

namespace {

QString VerbOf(const UnansweredSend::Words &words)
{
    return words.verb.isEmpty() ? QStringLiteral("Send") : words.verb;
}

}

QString UnansweredSend::sendAgainText(const Words &words)
{
    return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3 it again?")
        .arg(words.what, words.happened, VerbOf(words));
}

QString UnansweredSend::sendAgainText(const Words &unanswered, const Words &next)
{
    if (unanswered.inFull.isEmpty() || next.inFull.isEmpty() || unanswered.inFull == next.inFull)
        return sendAgainText(unanswered);
    return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3 %4 now?")
        .arg(unanswered.inFull, unanswered.happened, VerbOf(next), next.inFull);
}

QString UnansweredSend::wentText(const Words &words)
{
    return QStringLiteral("No answer came for %1, but it had %2 all the same, so it was not sent again.")
        .arg(words.what, words.happened);
}

bool SaveAtPriceBeforeChange(bool booking)
{
    return platform::Dialogs::destructiveQuestion(
        QStringLiteral("No price came from the server for the changes made, so the job still shows its price from "
                       "before them.\r%1 it at that price?")
            .arg(booking ? QStringLiteral("Book") : QStringLiteral("Save")),
        platform::DialogIcon::Warning);
}
