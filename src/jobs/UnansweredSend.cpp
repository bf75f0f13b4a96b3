#include "jobs/UnansweredSend.h"

#include "jobs/CommandAnswer.h"
#include "jobs/UnansweredJournal.h"
#include "platform/Dialogs.h"
#include "platform/QuitSignals.h"
#include "platform/SendRefusal.h"
#include "platform/StateReset.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

// The despatcher cannot be told now: the console is ending.
bool ConsoleEnding()
{
    return platform::QuitRequested() || QCoreApplication::closingDown();
}

// The sends of this run that got no answer, the latest last, whichever
// window sent them; each kept until it is sent again and answered, or found
// or said to have gone.
std::vector<UnansweredSend::Send> &doubts()
{
    static std::vector<UnansweredSend::Send> kept;
    return kept;
}

void forgetDoubts()
{
    doubts().clear();
}
const bool g_doubtsReset = platform::addStateReset(platform::StateLayer::Jobs, &forgetDoubts);

// Enough for a day's worth of sends a dead server left unanswered.
constexpr std::size_t kDoubtsKept = 256;

bool Matches(const UnansweredSend::Send &kept, const UnansweredSend::Send &next, UnansweredSend::Scope scope)
{
    return scope == UnansweredSend::Scope::Record ? kept.sameRecordAs(next) : kept.sameAs(next);
}

std::optional<UnansweredSend::Send> DoubtAbout(const UnansweredSend::Send &next, UnansweredSend::Scope scope)
{
    // The latest first: the one the despatcher last saw go.
    for (auto it = doubts().rbegin(); it != doubts().rend(); ++it)
        if (Matches(*it, next, scope))
            return *it;
    return std::nullopt;
}

void SettleDoubts(const UnansweredSend::Send &send, UnansweredSend::Scope scope)
{
    std::erase_if(doubts(), [&](const UnansweredSend::Send &kept) { return Matches(kept, send, scope); });
}

void KeepDoubt(const UnansweredSend::Send &send)
{
    SettleDoubts(send, UnansweredSend::Scope::Send);
    if (doubts().size() >= kDoubtsKept)
        doubts().erase(doubts().begin());
    doubts().push_back(send);
}

bool SameFields(const unanswered::Fields &a, const unanswered::Fields &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const unanswered::Field &x, const unanswered::Field &y) {
        return x.label == y.label && x.value == y.value;
    });
}

}

bool UnansweredSend::Send::sameRecordAs(const Send &other) const
{
    return module == other.module && element == other.element && command == other.command && record == other.record;
}

bool UnansweredSend::Send::sameAs(const Send &other) const
{
    return sameRecordAs(other) && SameFields(fields, other.fields);
}

namespace {

unanswered::Entry EntryOf(const UnansweredSend::Send &send)
{
    unanswered::Entry e;
    e.kind = send.lookUp;
    e.what = send.inFull.isEmpty() ? send.what : send.inFull;
    e.happened = send.happened;
    e.record = send.readBack;
    e.fields = send.fields;
    e.parts = send.parts;
    return e;
}

}

UnansweredSend::Sending::Sending(Send send, QString onFileAs)
    : m_send(std::move(send))
{
    for (const unanswered::Part &p : m_send.parts)
        m_parts.push_back(p.state);
    if (!onFileAs.isEmpty())
        return;
    QString why;
    m_entry = unanswered::Write(EntryOf(m_send), &why);
    if (m_entry.isEmpty())
        hold(refusalText(why));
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

void UnansweredSend::Sending::hold(const QString &why)
{
    m_refusal = why;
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
    // The send has returned: what the console sends next is not held. A
    // part's refusal goes with it; an act's stays, to be said.
    m_holding.reset();
    if (!m_entry.isEmpty())
        m_refusal.clear();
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
        hold(refusalText(why));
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
    if (!m_entry.isEmpty() && !std::exchange(m_refusal, QString()).isEmpty())
        m_holding.reset();
}

void UnansweredSend::Sending::settle()
{
    unanswered::Settle(std::exchange(m_entry, QString()));
}

void UnansweredSend::Sending::sayNoAnswer(const QString &text)
{
    // Not while the console ends on a quit signal: what is on file is said
    // at the next start instead.
    if (ConsoleEnding())
        return;
    platform::Dialogs::warning(text);
    // Seen and answered: the despatcher knows. A box the console's end cut
    // was not.
    if (!ConsoleEnding())
        settle();
}

bool UnansweredSend::inDoubt(const Send &next) const
{
    if (m_scope == Scope::Window && m_mine && DoubtAbout(*m_mine, Scope::Send))
        return true;
    return DoubtAbout(next, m_scope == Scope::Record ? Scope::Record : Scope::Send).has_value();
}

bool UnansweredSend::pending() const
{
    return m_mine && DoubtAbout(*m_mine, Scope::Send);
}

void UnansweredSend::forget()
{
    if (m_mine)
        SettleDoubts(*m_mine, m_scope == Scope::Record ? Scope::Record : Scope::Send);
    m_mine.reset();
}

bool UnansweredSend::noAnswer(const CommandAnswer &answer, Sending &sending)
{
    return noAnswer(answer, sending, sending.send());
}

bool UnansweredSend::noAnswer(const CommandAnswer &answer, Sending &sending, const Send &unanswered)
{
    // Told once: here when the window did not tell it first.
    if (sending.m_state == Sending::State::Waiting)
        sending.tookAnswer(answer.answered);
    if (answer.answered) {
        SettleDoubts(unanswered, Scope::Send);
        forget();
        return false;
    }
    m_mine = unanswered;
    KeepDoubt(unanswered);
    sending.sayNoAnswer(noAnswerText(unanswered));
    return true;
}

UnansweredSend::Next UnansweredSend::beforeSending(const Send &next, const std::function<Found()> &find)
{
    // This window's own, while it is in doubt; else the same sent from
    // another window, or from this one before it was closed.
    std::optional<Send> doubt = m_scope == Scope::Window && m_mine ? DoubtAbout(*m_mine, Scope::Send) : std::nullopt;
    if (!doubt)
        doubt = DoubtAbout(next, m_scope == Scope::Record ? Scope::Record : Scope::Send);
    m_mine = doubt;
    if (!doubt)
        return Next::Send;
    switch (find ? find() : Found::CannotTell) {
    case Found::Yes:
        forget();
        platform::Dialogs::information(wentText(*doubt));
        return Next::Done;
    case Found::No:
        forget();
        return Next::Send;
    case Found::CannotTell:
        break;
    }
    // One of several sent at once is named in full among them.
    Send asked = *doubt;
    if (m_scope == Scope::Send && !asked.inFull.isEmpty())
        asked.what = asked.inFull;
    if (!askSendAgain(sendAgainText(asked, next)))
        return Next::Hold;
    forget();
    return Next::Send;
}

bool UnansweredSend::askSendAgain(const QString &question)
{
    return platform::Dialogs::destructiveQuestion(question, platform::DialogIcon::Warning);
}

QString UnansweredSend::noAnswerText(const Send &send)
{
    const QString next = send.hint.isEmpty() ? QStringLiteral("It is not sent again unless you say so.") : send.hint;
    return QStringLiteral("No answer came in time, so %1 may have %2.\r%3").arg(send.what, send.happened, next);
}

namespace {

QString VerbOf(const UnansweredSend::Send &send)
{
    return send.verb.isEmpty() ? QStringLiteral("Send") : send.verb;
}

}

QString UnansweredSend::sendAgainText(const Send &send)
{
    return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3 it again?")
        .arg(send.what, send.happened, VerbOf(send));
}

QString UnansweredSend::sendAgainText(const Send &unanswered, const Send &next)
{
    if (unanswered.inFull.isEmpty() || next.inFull.isEmpty() || unanswered.inFull == next.inFull)
        return sendAgainText(unanswered);
    return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3 %4 now?")
        .arg(unanswered.inFull, unanswered.happened, VerbOf(next), next.inFull);
}

QString UnansweredSend::wentText(const Send &send)
{
    return QStringLiteral("No answer came for %1, but it had %2 all the same, so it was not sent again.")
        .arg(send.what, send.happened);
}

