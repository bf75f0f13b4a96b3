#include "link/UnansweredSend.h"

#include "link/UnansweredJournal.h"
#include "link/UnansweredWords.h"
#include "platform/Dialogs.h"
#include "platform/QuitSignals.h"
#include "platform/RequestDoor.h"
#include "platform/StateReset.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <optional>
#include <utility>

// "corvane.sends.info=true" in QT_LOGGING_RULES names every change sent
// with no window's words around it: the roads still to be given words.
Q_LOGGING_CATEGORY(lcSends, "corvane.sends", QtWarningMsg)

namespace {

using Send = UnansweredSend::Send;
using Scope = UnansweredSend::Scope;
using Found = UnansweredSend::Found;

// The despatcher cannot be told now: the console is ending.
bool ConsoleEnding()
{
    return platform::QuitRequested() || QCoreApplication::closingDown();
}

// One change that went through the door: what it is, and what it carried.
struct SentRequest {
    platform::RequestKey key;
    QString content; // in memory only
    bool answered = false;
    int part = -1; // the part of its act it was sent for; -1: none
};

// A send of this run that got no answer, kept until it is sent again and
// answered, or found or said to have gone, whichever window sent it.
struct Doubt {
    quint64 id = 0;
    std::vector<SentRequest> sent;
    Send words;
};

std::vector<Doubt> &Doubts()
{
    static std::vector<Doubt> kept;
    return kept;
}
quint64 g_lastDoubt = 0;

// Enough for a day's worth of sends a dead server left unanswered.
constexpr std::size_t kDoubtsKept = 256;

bool Touches(const Doubt &doubt, const SentRequest &next, Scope scope)
{
    return std::any_of(doubt.sent.begin(), doubt.sent.end(), [&](const SentRequest &s) {
        return s.key == next.key && (scope == Scope::Record || s.content == next.content);
    });
}

void SettleDoubts(const SentRequest &request, Scope scope)
{
    std::erase_if(Doubts(), [&](const Doubt &d) { return Touches(d, request, scope); });
}

void SettleDoubt(quint64 id)
{
    std::erase_if(Doubts(), [id](const Doubt &d) { return d.id == id; });
}

const Doubt *DoubtOf(quint64 id)
{
    const auto at = std::find_if(Doubts().begin(), Doubts().end(), [id](const Doubt &d) { return d.id == id; });
    return id == 0 || at == Doubts().end() ? nullptr : &*at;
}

QString VerbOf(const Send &send)
{
    return send.verb.isEmpty() ? QStringLiteral("Send") : send.verb;
}

QString SendAgainText(const Send &unanswered, const Send &next)
{
    if (unanswered.inFull.isEmpty() || next.inFull.isEmpty() || unanswered.inFull == next.inFull)
        return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3 it again?")
            .arg(unanswered.what, unanswered.happened, VerbOf(unanswered));
    return QStringLiteral("No answer came when %1 was sent, so it may have %2 already.\r%3 %4 now?")
        .arg(unanswered.inFull, unanswered.happened, VerbOf(next), next.inFull);
}

QString NoAnswerText(const Send &send)
{
    const QString next = send.hint.isEmpty() ? QStringLiteral("It is not sent again unless you say so.") : send.hint;
    return QStringLiteral("No answer came in time, so %1 may have %2.\r%3").arg(send.what, send.happened, next);
}

// An act's missing answer, part by part: what went, what may have gone
// through, and what was never sent.
QString ActNoAnswerText(const Send &send, std::vector<unanswered::Part> parts)
{
    const QString next = send.hint.isEmpty() ? QStringLiteral("It is not sent again unless you say so.") : send.hint;
    return QStringLiteral("No answer came in time, so %1 may have %2.\r%3 %4")
        .arg(send.what, send.happened, unanswered::PartStatesSentence(parts), next);
}

// A part of an act said and asked about in its own words.
Send PartWords(const Send &act, const unanswered::Part &part)
{
    // The part that is the act's own request keeps the window's words.
    if (part.what == act.inFull)
        return act;
    return {.fields = act.fields,
            .what = part.name,
            .happened = QStringLiteral("gone through"),
            .verb = act.verb,
            .inFull = part.what};
}

// Whether two acts send the same: every part the same request to the same end.
bool SameAct(const std::vector<unanswered::Part> &a, const std::vector<unanswered::Part> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const unanswered::Part &x, const unanswered::Part &y) {
        return x.name == y.name && x.what == y.what && x.kind == y.kind && x.request == y.request && x.after == y.after
               && x.ifDeclined == y.ifDeclined;
    });
}

QString WentText(const Send &send)
{
    return QStringLiteral("No answer came for %1, but it had %2 all the same, so it was not sent again.")
        .arg(send.what, send.happened);
}

QString RefusalText(const QString &why)
{
    return QStringLiteral("It was not sent: whatever the console sends is first put on file, to be kept until its "
                          "answer comes, and this could not be (%1).")
        .arg(why.trimmed().isEmpty() ? QStringLiteral("the file could not be written") : why.trimmed());
}

// A change sent with no window's words: said in the request's own terms.
Send WordsOfRequest(const platform::RequestKey &key)
{
    QString what = QStringLiteral("the request \"%1\"")
                       .arg(key.command.isEmpty() ? key.element : key.element + QLatin1Char(' ') + key.command);
    if (!key.record.isEmpty())
        what += QStringLiteral(" for ") + key.record;
    return {.what = what, .happened = QStringLiteral("gone through")};
}

unanswered::Entry EntryOf(const Send &send)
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

// A window's memory of its sends: kept apart from it, so that a send under
// way outlives a window closed while it waits.
struct UnansweredSend::State {
    Scope scope = Scope::Window;
    quint64 mine = 0;     // this window's send in doubt; 0 while none is
    bool gone = false;    // the window went
    bool stopped = false; // its last send stopped short of an answer
    QString refusal;      // why its last send did not go
    bool noAnswer = false; // its last send got no answer
    bool went = false;     // its last send was found to have gone before
    QStringList kept;     // entries left on file once said, until found
    // Its last act, cut after some of its parts were answered: pressed again
    // as it was, it goes on from there.
    struct Cut {
        std::vector<unanswered::Part> parts; // as sent, each in the state it was left in
        std::vector<std::any> answers;       // each answered part's answer
    };
    std::optional<Cut> cut;
};

// One send under way, from the window's press until its answer: the door
// takes every change it sends as this send's.
struct UnansweredSend::Run {
    std::shared_ptr<State> owner; // null for a change sent with no window's words
    Scope scope = Scope::Send;
    Send words;
    std::function<Found()> find;
    QString entry;            // on file; empty until its first change went
    bool asked = false;       // what may have gone through already was asked about (or nothing was)
    bool held = false;        // the despatcher said not to send it again: nothing of it goes
    bool done = false;        // it was found to have gone: nothing of it goes
    quint64 askedAbout = 0;   // the doubt asked about
    QString refusal;          // not on file: nothing of it goes
    QString partRefusal;      // the part about to go could not be marked as going
    QString lastPartRefusal;  // the part just sent could not be
    std::vector<SentRequest> sent; // the changes that went
    bool unanswered = false;  // a change went and no answer came
    bool partUnanswered = false;
    std::optional<std::size_t> part; // the part of the act being sent
    std::vector<unanswered::PartState> parts;
    // Under an entry on file already (a part sent again at a start): the
    // start says what became of it, and settles it.
    bool underEntry = false;
    bool saidHere = false; // its missing answer was said by the window
    std::optional<Send> saidAs; // in these words, kept in doubt as them
    bool kept = false;     // the window keeps its entry on file until it settles it
    // Only asking whether it would be asked about: nothing goes.
    bool probe = false;
    bool probeFound = false;
    quint64 probeDoubt = 0;
    // A look-up at a start: it only reads.
    bool readsOnly = false;
    // The requests sent for the part under way: its first is the one that
    // says on file whether it left the console.
    int partRequests = 0;
    // Each part's answer once it came, and the act cut before this send
    // that it goes on from.
    std::vector<std::any> answers;
    std::optional<UnansweredSend::State::Cut> resumed;
};

namespace {

using Run = UnansweredSend::Run;

// The sends under way, the innermost last: a send begun within another's
// wait (a second window pressed meanwhile) ends before it. A null stands for
// a request's wait: what is sent from within it, but for a send begun
// there, is of no send under way.
std::vector<std::shared_ptr<Run>> &Runs()
{
    static std::vector<std::shared_ptr<Run>> runs;
    return runs;
}

void ForgetSends()
{
    Doubts().clear();
    Runs().clear();
}
const bool g_sendsReset = platform::addStateReset(platform::StateLayer::Link, &ForgetSends);

// The send left unanswered that a send's next change touches: the
// window's own, or the latest of the very same request (of any to its
// record, for a record's).
const Doubt *DoubtBefore(const Run &run, const SentRequest &next)
{
    const Doubt *doubt = nullptr;
    if (run.owner && run.scope == Scope::Window)
        doubt = DoubtOf(run.owner->mine);
    for (auto it = Doubts().rbegin(); it != Doubts().rend() && !doubt; ++it)
        if (Touches(*it, next, run.scope))
            doubt = &*it;
    return doubt;
}

// Before the first change of a send goes: what may have gone through
// already is found out, or the despatcher is asked, No ready.
void AskBefore(Run &run, const SentRequest &next)
{
    const Doubt *doubt = DoubtBefore(run, next);
    if (!doubt)
        return;
    const Doubt asked = *doubt;
    const auto settle = [&run, &asked] {
        for (const SentRequest &s : asked.sent)
            SettleDoubts(s, run.scope == Scope::Record ? Scope::Record : Scope::Send);
        SettleDoubt(asked.id);
        if (run.owner)
            run.owner->mine = 0;
    };
    switch (run.find ? run.find() : Found::CannotTell) {
    case Found::Yes:
        settle();
        run.done = true;
        platform::Dialogs::information(WentText(asked.words));
        return;
    case Found::No:
        settle();
        return;
    case Found::CannotTell:
        break;
    }
    // One of several sent at once is named in full among them.
    Send words = asked.words;
    if (run.scope == Scope::Send && !words.inFull.isEmpty())
        words.what = words.inFull;
    if (!UnansweredSend::askSendAgain(SendAgainText(words, run.words))) {
        run.held = true;
        run.askedAbout = asked.id;
        return;
    }
    settle();
}

void EndRun(const std::shared_ptr<Run> &run, const CommandAnswer *told);

class Passage final : public platform::RequestPassage {
public:
    Passage(std::shared_ptr<Run> run, bool alone) : m_run(std::move(run)), m_alone(alone) {}

    QString refusal() const override { return m_refusal; }
    bool held() const override { return m_held; }
    bool onFile() const override { return m_entry.isEmpty() || unanswered::OnFile(m_entry); }
    QString saying() const override { return m_run ? m_run->words.saying : QString(); }
    bool worded() const override { return !m_alone; }
    std::function<bool(bool)> waitMark() const override
    {
        if (!m_first || m_entry.isEmpty())
            return {};
        return [entry = m_entry, part = m_part](bool waiting) {
            return unanswered::MarkWaiting(entry, part, waiting);
        };
    }
    void waiting(bool on) override;
    void answered(bool came) override;

    QString m_refusal;
    bool m_held = false;
    QString m_entry; // what it goes on file as; empty for a read
    std::size_t m_sent = 0; // its place among its send's changes
    int m_part = -1;        // the part of its act it goes for; -1: none
    bool m_first = false;   // the first of its send (or of its part): what it left on file says whether it left

private:
    std::shared_ptr<Run> m_run;
    bool m_alone; // a change sent with no window's words: its own send
};

}

// The web posts, in the platform below, come in by its hook.
const bool g_doorFilled = (platform::SetRequestDoor(&EnterRequestDoor), true);

std::unique_ptr<platform::RequestPassage> EnterRequestDoor(const platform::Request &request)
{
    if (request.reads)
        return std::make_unique<Passage>(nullptr, false);
    const bool alone = Runs().empty() || !Runs().back();
    std::shared_ptr<Run> run = alone ? std::make_shared<Run>() : Runs().back();
    if (alone) {
        run->words = WordsOfRequest(request.key);
        qCInfo(lcSends).noquote() << "A change with no window's words:" << request.key.module << request.key.element
                                  << request.key.command;
    }
    auto passage = std::make_unique<Passage>(run, alone);
    const SentRequest next{request.key, request.content, false, run->part ? int(*run->part) : -1};
    if (run->readsOnly) {
        passage->m_refusal = QStringLiteral("It was not sent: a look-up at a start only reads, and nothing is sent before "
                                            "the despatcher has been told what was left from before.");
        platform::ReportRefusedChange(request.key.module + QStringLiteral(": ") + request.key.element + QLatin1Char(' ')
                                          + request.key.command + QLatin1Char(' ') + request.key.record,
                                      passage->m_refusal);
        return passage;
    }
    if (run->probe) {
        if (const Doubt *doubt = run->asked ? nullptr : DoubtBefore(*run, next)) {
            run->probeFound = true;
            run->probeDoubt = doubt->id;
        }
        run->asked = true;
        passage->m_held = true;
        return passage;
    }
    if (!run->refusal.isEmpty()) {
        passage->m_refusal = run->refusal;
        return passage;
    }
    if (!run->asked) {
        run->asked = true;
        AskBefore(*run, next);
    }
    if (run->held || run->done) {
        passage->m_held = true;
        return passage;
    }
    QString why;
    if (run->entry.isEmpty()) {
        run->entry = unanswered::Write(EntryOf(run->words), &why);
        if (run->entry.isEmpty()) {
            run->refusal = passage->m_refusal = RefusalText(why);
            // Nobody's words to carry it: said here.
            if (alone)
                platform::Dialogs::error(run->refusal);
            return passage;
        }
    }
    if (run->part && *run->part < run->parts.size()) {
        // Not known on file to be going, it would be offered at the next
        // start as never sent, and could go twice.
        if (!unanswered::MarkPart(run->entry, *run->part, unanswered::PartState::Sending, QString(), &why)) {
            run->partRefusal = passage->m_refusal = RefusalText(why);
            return passage;
        }
        if (*run->part < run->parts.size())
            run->parts[*run->part] = unanswered::PartState::Sending;
    }
    passage->m_sent = run->sent.size();
    if (run->part) {
        passage->m_part = int(*run->part);
        passage->m_first = run->partRequests++ == 0;
    } else {
        passage->m_first = run->sent.empty() && run->parts.empty();
    }
    run->sent.push_back(next);
    passage->m_entry = run->entry;
    return passage;
}

void Passage::waiting(bool on)
{
    if (on) {
        Runs().push_back(nullptr);
        return;
    }
    // Its own wait's, the innermost: a send begun within it has ended by now.
    const auto wait = std::find(Runs().rbegin(), Runs().rend(), nullptr);
    if (wait != Runs().rend())
        Runs().erase(std::next(wait).base());
}

void Passage::answered(bool came)
{
    if (!m_run || !m_refusal.isEmpty() || m_held || m_entry.isEmpty())
        return;
    if (m_sent < m_run->sent.size())
        m_run->sent[m_sent].answered = came;
    if (!came) {
        m_run->unanswered = true;
        m_run->partUnanswered = true;
    }
    if (m_alone) {
        CommandAnswer told;
        told.answered = told.accepted = came;
        EndRun(m_run, &told);
    }
}

bool UnansweredSend::underWay()
{
    return !Runs().empty() && Runs().back();
}

UnansweredSend::UnansweredSend(Scope scope) : m_state(std::make_shared<State>())
{
    m_state->scope = scope;
}

UnansweredSend::~UnansweredSend()
{
    m_state->gone = true;
}

std::shared_ptr<UnansweredSend::Run> UnansweredSend::begin(const Send &words, std::function<Found()> find)
{
    auto run = std::make_shared<Run>();
    run->owner = m_state;
    run->scope = m_state->scope;
    run->words = words;
    run->find = std::move(find);
    run->answers.resize(words.parts.size());
    // The same act as the one cut before in this window goes on from there:
    // on file with what was answered then, which does not go again.
    if (std::optional<State::Cut> cut = std::exchange(m_state->cut, std::nullopt); cut && SameAct(cut->parts, words.parts)) {
        for (std::size_t i = 0; i < words.parts.size(); ++i)
            if (cut->parts[i].state == unanswered::PartState::Answered && cut->answers[i].has_value()) {
                run->words.parts[i].state = unanswered::PartState::Answered;
                run->words.parts[i].answer = cut->parts[i].answer;
                run->answers[i] = cut->answers[i];
            }
        run->resumed = std::move(cut);
    }
    for (const unanswered::Part &p : run->words.parts)
        run->parts.push_back(p.state);
    m_state->stopped = false;
    m_state->refusal.clear();
    m_state->noAnswer = m_state->went = false;
    Runs().push_back(run);
    return run;
}

std::shared_ptr<UnansweredSend::Run> UnansweredSend::beginProbe()
{
    auto run = std::make_shared<Run>();
    run->owner = m_state;
    run->scope = m_state->scope;
    run->probe = true;
    Runs().push_back(run);
    return run;
}

bool UnansweredSend::endProbe(const std::shared_ptr<Run> &run)
{
    std::erase(Runs(), run);
    return run->probeFound;
}

bool UnansweredSend::endProbeAsking(const std::shared_ptr<Run> &run, const Send &words)
{
    std::erase(Runs(), run);
    const Doubt *doubt = DoubtOf(run->probeDoubt);
    if (!doubt)
        return true;
    const Doubt asked = *doubt;
    // One of several sent at once is named in full among them.
    Send said = asked.words;
    if (!said.inFull.isEmpty())
        said.what = said.inFull;
    if (!askSendAgain(SendAgainText(said, words)))
        return false;
    SettleDoubt(asked.id);
    if (run->owner && run->owner->mine == asked.id)
        run->owner->mine = 0;
    return true;
}

bool UnansweredSend::foundGone(const Send &choice)
{
    const auto same = [&choice](const Doubt &d) {
        return std::equal(d.words.fields.begin(), d.words.fields.end(), choice.fields.begin(), choice.fields.end(),
                          [](const unanswered::Field &a, const unanswered::Field &b) {
                              return a.label == b.label && a.value == b.value;
                          });
    };
    const auto at = std::find_if(Doubts().rbegin(), Doubts().rend(), same);
    if (at == Doubts().rend())
        return false;
    const Doubt gone = *at;
    SettleDoubt(gone.id);
    if (m_state->mine == gone.id)
        m_state->mine = 0;
    platform::Dialogs::information(WentText(gone.words));
    return true;
}

void UnansweredSend::end(const std::shared_ptr<Run> &run, const CommandAnswer *told)
{
    EndRun(run, told);
}

namespace {

void EndRun(const std::shared_ptr<Run> &run, const CommandAnswer *told)
{
    std::erase(Runs(), run);
    if (run->underEntry)
        return;
    const auto &owner = run->owner;
    if (!run->refusal.isEmpty()) {
        if (owner) {
            owner->refusal = run->refusal;
            owner->cut = run->resumed;
        }
        // An answer of no kind that carries it: said here.
        if (!told && owner)
            platform::Dialogs::error(run->refusal);
        return;
    }
    if (run->held) {
        if (owner) {
            owner->stopped = true;
            owner->mine = run->askedAbout;
            // Nothing of it went: pressed again, it goes on from the same place.
            owner->cut = run->resumed;
        }
        return;
    }
    if (run->done && owner)
        owner->went = true;
    if (run->done || run->sent.empty())
        return;
    const Scope settling = run->scope == Scope::Record ? Scope::Record : Scope::Send;
    if (run->unanswered) {
        // In doubt: what got no answer, the rest of the send being known.
        std::vector<SentRequest> doubted;
        for (const SentRequest &s : run->sent) {
            SettleDoubts(s, Scope::Send);
            if (!s.answered)
                doubted.push_back(s);
        }
        // Of an act, the part that got no answer, in its own words.
        const bool ofOnePart = !doubted.empty() && doubted.front().part >= 0
                               && std::size_t(doubted.front().part) < run->words.parts.size()
                               && std::all_of(doubted.begin(), doubted.end(),
                                              [&](const SentRequest &s) { return s.part == doubted.front().part; });
        const Send doubtWords = run->saidAs ? *run->saidAs
                                : ofOnePart ? PartWords(run->words, run->words.parts[std::size_t(doubted.front().part)])
                                            : run->words;
        if (Doubts().size() >= kDoubtsKept)
            Doubts().erase(Doubts().begin());
        Doubts().push_back({++g_lastDoubt, doubted, doubtWords});
        std::vector<unanswered::Part> parts = run->words.parts;
        for (std::size_t i = 0; i < parts.size() && i < run->parts.size(); ++i)
            parts[i].state = run->parts[i];
        if (owner) {
            owner->mine = g_lastDoubt;
            owner->stopped = owner->noAnswer = true;
            // Cut after a part was answered: pressed again as it was, it goes on from there.
            owner->cut.reset();
            if (std::any_of(parts.begin(), parts.end(),
                            [](const unanswered::Part &p) { return p.state == unanswered::PartState::Answered; }))
                owner->cut = UnansweredSend::State::Cut{parts, run->answers};
        }
        // Untold (the window went meanwhile, or the console is ending): the
        // next start says it.
        if ((owner && owner->gone) || ConsoleEnding())
            return;
        if (!run->saidHere)
            platform::Dialogs::warning(parts.empty() ? NoAnswerText(run->words) : ActNoAnswerText(run->words, parts));
        // Seen and answered: the despatcher knows, unless the window keeps it
        // for the look-up of the next start. A box the console's end cut was
        // not.
        if (ConsoleEnding())
            return;
        if ((run->kept || (run->words.keptUntilFound && !run->saidHere)) && owner)
            owner->kept << std::exchange(run->entry, QString());
        else
            unanswered::Settle(std::exchange(run->entry, QString()));
        return;
    }
    for (const SentRequest &s : run->sent)
        SettleDoubts(s, settling);
    if (owner) {
        SettleDoubt(owner->mine);
        owner->mine = 0;
        owner->cut.reset();
    }
    // An act cut between its requests (some gone, some never sent) by a
    // window that went, or a console that ended, stays for the next start
    // to finish.
    using unanswered::PartState;
    const auto any = [&run](PartState s) { return std::find(run->parts.begin(), run->parts.end(), s) != run->parts.end(); };
    const bool cut = (!told || !told->answered) && any(PartState::NotSent)
                     && (any(PartState::Answered) || any(PartState::Refused) || any(PartState::Sending));
    if (run->kept && owner)
        owner->kept << std::exchange(run->entry, QString());
    else if (!cut)
        unanswered::Settle(std::exchange(run->entry, QString()));
}

}

QString UnansweredSend::refusalOf(const Run &run)
{
    return run.refusal;
}

bool UnansweredSend::doneOf(const Run &run)
{
    return run.done;
}

bool UnansweredSend::saidOf(const Run &run)
{
    return run.held || run.unanswered;
}

const std::any *UnansweredSend::Act::answeredBefore(std::size_t i) const
{
    const Run &run = *m_run;
    if (!run.resumed || i >= run.answers.size() || i >= run.parts.size()
        || run.parts[i] != unanswered::PartState::Answered || !run.answers[i].has_value())
        return nullptr;
    return &run.answers[i];
}

void UnansweredSend::Act::keepAnswer(std::size_t i, std::any answer)
{
    Run &run = *m_run;
    if (i < run.answers.size() && i < run.parts.size() && run.parts[i] == unanswered::PartState::Answered)
        run.answers[i] = std::move(answer);
}

bool UnansweredSend::Act::beginPart(std::size_t i)
{
    if (stopped())
        return false;
    Run &run = *m_run;
    run.part = i;
    run.partRequests = 0;
    run.partUnanswered = false;
    run.partRefusal.clear();
    run.lastPartRefusal.clear();
    return true;
}

QString UnansweredSend::Act::endPart(std::size_t i, const CommandAnswer &told, const QJsonObject &kept)
{
    Run &run = *m_run;
    run.part.reset();
    const QString refused = !run.refusal.isEmpty() ? run.refusal : std::exchange(run.partRefusal, QString());
    run.lastPartRefusal = refused;
    if (i >= run.parts.size() || run.parts[i] != unanswered::PartState::Sending || run.partUnanswered || !told.answered)
        return refused;
    const unanswered::PartState state = told.accepted ? unanswered::PartState::Answered : unanswered::PartState::Refused;
    run.parts[i] = state;
    unanswered::MarkPart(run.entry, i, state, told.accepted ? QString() : told.reason, nullptr, kept);
    return refused;
}

bool UnansweredSend::Act::stopped() const
{
    return m_run->unanswered || !m_run->refusal.isEmpty() || held();
}

bool UnansweredSend::Act::held() const
{
    return m_run->held || m_run->done;
}

QString UnansweredSend::Act::refusal() const
{
    return !m_run->refusal.isEmpty() ? m_run->refusal : m_run->lastPartRefusal;
}

void UnansweredSend::Act::wentAfterAll(std::size_t i, const QJsonObject &kept)
{
    Run &run = *m_run;
    run.unanswered = false;
    if (i >= run.parts.size())
        return;
    run.parts[i] = unanswered::PartState::Answered;
    unanswered::MarkPart(run.entry, i, unanswered::PartState::Answered, QString(), nullptr, kept);
}

void UnansweredSend::Act::saidHere()
{
    m_run->saidHere = true;
}

QString UnansweredSend::Act::keptOnFile()
{
    m_run->kept = true;
    return m_run->entry;
}

void UnansweredSend::Act::sayNoAnswer(const Send &words)
{
    // Nobody to tell while the console ends: the next start says it.
    if (ConsoleEnding())
        return;
    m_run->saidHere = true;
    m_run->saidAs = words;
    platform::Dialogs::warning(NoAnswerText(words));
}

CommandAnswer UnansweredSend::sendPart(const QString &entry, std::size_t part, const std::function<CommandAnswer()> &send,
                                       QString *notOnFile, const QJsonObject *kept)
{
    // Not known on file to be going, it would be offered again, and could go twice.
    QString why;
    if (!unanswered::MarkPart(entry, part, unanswered::PartState::Sending, QString(), &why)) {
        if (why.trimmed().isEmpty())
            why = QStringLiteral("the file could not be written");
        if (notOnFile)
            *notOnFile = why;
        CommandAnswer refused;
        refused.answered = true;
        refused.reason = RefusalText(why);
        return refused;
    }
    auto run = std::make_shared<Run>();
    run->entry = entry;
    run->underEntry = true;
    run->asked = true;
    run->part = part;
    Runs().push_back(run);
    CommandAnswer answer = send();
    EndRun(run, &answer);
    if (run->unanswered)
        answer.answered = false;
    else if (answer.answered)
        unanswered::MarkPart(entry, part, answer.accepted ? unanswered::PartState::Answered : unanswered::PartState::Refused,
                             answer.accepted ? QString() : answer.reason, nullptr,
                             answer.accepted && kept ? *kept : QJsonObject());
    return answer;
}

UnansweredSend::ReadsOnly::ReadsOnly() : m_run(std::make_shared<Run>())
{
    m_run->readsOnly = true;
    Runs().push_back(m_run);
}

UnansweredSend::ReadsOnly::~ReadsOnly()
{
    std::erase(Runs(), m_run);
}

bool UnansweredSend::stopped() const
{
    return m_state->stopped;
}

bool UnansweredSend::foundWent() const
{
    return m_state->went;
}

bool UnansweredSend::gotNoAnswer() const
{
    return m_state->noAnswer;
}

QString UnansweredSend::refusal() const
{
    return m_state->refusal;
}

bool UnansweredSend::pending() const
{
    return DoubtOf(m_state->mine) != nullptr;
}

void UnansweredSend::settleKept()
{
    for (const QString &id : std::exchange(m_state->kept, {}))
        unanswered::Settle(id);
}

void UnansweredSend::settleKept(const QString &entry)
{
    if (entry.isEmpty())
        return;
    m_state->kept.removeAll(entry);
    unanswered::Settle(entry);
}

void UnansweredSend::forget()
{
    if (const Doubt *doubt = DoubtOf(m_state->mine)) {
        const Doubt mine = *doubt;
        for (const SentRequest &s : mine.sent)
            SettleDoubts(s, m_state->scope == Scope::Record ? Scope::Record : Scope::Send);
        SettleDoubt(mine.id);
    }
    m_state->mine = 0;
}

bool UnansweredSend::askSendAgain(const QString &question)
{
    return platform::Dialogs::destructiveQuestion(question, platform::DialogIcon::Warning);
}
