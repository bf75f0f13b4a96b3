#pragma once

#include "link/CommandAnswer.h"
#include "link/UnansweredJournal.h"

#include <QJsonObject>
#include <QString>

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A send whose answer did not come may have been carried out all the same:
// the server may have been slow, not stopped. So every request that changes
// anything, whichever window or road sends it, passes one door on its way
// to the wire (platform/RequestDoor.h), which this fills:
//
// - it is known by the request itself (its module, element, command and the
//   record its attributes name), never by words typed beside it;
// - when the very same request (or, for a window, its own last send) may
//   have gone through already, the despatcher is asked first, with No ready,
//   and nothing goes on No;
// - it goes only once it is on file (UnansweredJournal, synced to the disk),
//   where it stays until its answer is in, or until the despatcher has been
//   told that none came: whatever ends the console meanwhile, a kill
//   included, the next start says it; one that cannot be put on file does
//   not go, its answer the refusal in words;
// - a missing answer is said, "may have gone through", never as a failure,
//   and kept in doubt for the next send of it.
//
// A window adds only its words, around whatever sends:
//
//     const CommandAnswer sent = m_unanswered.send(words, [&] { return SendDriverMessage(drno, text); });
//     if (!self || m_unanswered.stopped())
//         return; // no answer came (said), or the despatcher said not to send it again
//
// A request sent with no window's words around it is said in the request's
// own terms ("the request \"permanent\"").
class UnansweredSend {
public:
    // How a send is said: the window's words only. What it sends and to
    // which record, the request says itself.
    struct Send {
        // Everything the despatcher typed or chose for it, each in his terms,
        // listed in full at the next start.
        unanswered::Fields fields = {};
        QString what = {};     // singular, as in a sentence: "the message to driver 12"
        QString happened = {}; // what it may have done: "gone through", "been saved"
        // What the despatcher does to it, as a question asks it: "Send"
        // ("Send it again?"; of something else going now, "Send the
        // message \"please ring\" to driver 12 now?"), "Change", "Save".
        QString verb = {};
        // Where to look, in place of saying that nothing goes again unasked.
        QString hint = {};
        // What was sent as the next start says it, with what the despatcher
        // typed, so that it need not be typed again from memory ("the
        // message \"please ring base\" to driver 12"); what when empty.
        QString inFull = {};
        // What the button pressed says while the window waits ("Saving…");
        // the request's own words, or "Waiting…", when empty.
        QString saying = {};
        // Where the server can be read back: the look-up that finds at the
        // next start whether it is there, and what it reads.
        QString lookUp = {};
        QJsonObject readBack = {};
        // An act of several requests confirmed as one (every SMS of a
        // manifest, a reply and its text to the driver): each request, on
        // file whole before the first goes, sent part by part (Act::part).
        std::vector<unanswered::Part> parts = {};
        // Left unanswered, it stays on file once said, for the next start's
        // look-up to find whether it went, until the window finds out for
        // itself (settleKept): a booking the lists may yet show.
        bool keptUntilFound = false;
    };
    // Which sends left unanswered a send is asked about before.
    enum class Scope {
        Window, // any of this window's, and the very same request from any window
        Record, // any to its record from any window (a record a window can leave and come back to)
        Send    // the very same request only (one of several a window sends at once)
    };
    // What the window found out for itself of a send left unanswered.
    enum class Found {
        Yes,       // it went: nothing is sent again, and the window goes on as after its answer
        No,        // it did not go: it is sent without asking
        CannotTell // the despatcher is asked
    };

    explicit UnansweredSend(Scope scope = Scope::Window);
    ~UnansweredSend();
    UnansweredSend(const UnansweredSend &) = delete;
    UnansweredSend &operator=(const UnansweredSend &) = delete;

    // A window's memory of its sends, and one send under way (UnansweredSend.cpp).
    struct State;
    struct Run;

    // An act of several requests under one send (Send::parts): each part's
    // requests go through part(), marked on file as going before its first
    // change goes and as its answer comes, so that the next start says which
    // were answered, which may have gone through and which were never sent,
    // and offers those. Once a part got no answer or could not go, the rest
    // do not go; the missing answer is said part by part.
    //
    // The same act pressed again in the window it was cut in (nothing of it
    // changed) goes on from where it was cut: a part answered then is not
    // sent again (its answer is the one that came), the one left unanswered
    // is asked about (No ready), and the rest follow.
    class Act {
    public:
        explicit Act(std::shared_ptr<Run> run) : m_run(std::move(run)) {}
        // Sends part i by request; keep, when given, takes from its answer
        // what a later part hangs on (a query's number), on file with it.
        template <class Fn, class Keep = std::nullptr_t>
        auto part(std::size_t i, Fn &&request, Keep keep = nullptr) -> std::invoke_result_t<Fn>
        {
            using Answer = std::invoke_result_t<Fn>;
            if constexpr (std::is_copy_constructible_v<Answer>)
                if (const std::any *before = answeredBefore(i))
                    if (const Answer *answered = std::any_cast<Answer>(before))
                        return *answered;
            if (!beginPart(i)) {
                Answer unsent = Unsent<Answer>();
                // Never sent, after an earlier part got no answer or was held: said with it.
                if constexpr (std::is_base_of_v<CommandAnswer, Answer>)
                    unsent.saidAlready = refusal().isEmpty();
                return unsent;
            }
            Answer answer = request();
            QJsonObject kept;
            if constexpr (!std::is_same_v<Keep, std::nullptr_t>)
                kept = keep(answer);
            // A part that could not go (the act not on file, or the part not
            // marked as going) did not: its answer is why.
            if (const QString refused = endPart(i, Told(answer), kept); !refused.isEmpty()) {
                if constexpr (std::is_base_of_v<CommandAnswer, Answer>) {
                    answer.answered = true;
                    answer.accepted = answer.silent = false;
                    answer.reason = refused;
                }
            } else if constexpr (std::is_copy_constructible_v<Answer>) {
                keepAnswer(i, answer);
            }
            return answer;
        }
        // A part got no answer, or the act could not be put on file, or was
        // held: what is left of it must not go.
        bool stopped() const;
        // Held: the despatcher said not to send it again, or it was found to
        // have gone. Nothing of it went, and nothing is to be said of it.
        bool held() const;
        // Why the act, or the part just sent, did not go: it could not be
        // put on file (as going). Empty while it goes.
        QString refusal() const;
        // The window found for itself that part i, left unanswered, went
        // (a booking the lists show): it is answered, with what its answer
        // would have given, and the act goes on.
        void wentAfterAll(std::size_t i, const QJsonObject &kept = {});
        // What got no answer in the act has been said in the window's own
        // words (in a box of its own), and the despatcher has read them: it
        // is kept in doubt as any send left unanswered, but not said again.
        void saidHere();
        // A missing answer of the act's said in words of the window's (one
        // of its requests named in its own terms), and kept in doubt as
        // those words; nothing is said while the console ends.
        void sayNoAnswer(const Send &words);
        // What the act leaves on file stays there, answered or not, until
        // the window finishes it itself (a shift to put back) and settles it
        // (settleKept); its entry.
        QString keptOnFile();

    private:
        bool beginPart(std::size_t i);
        QString endPart(std::size_t i, const CommandAnswer &told, const QJsonObject &kept);
        // The answer part i had when the act was cut, when it goes on from there.
        const std::any *answeredBefore(std::size_t i) const;
        // Kept while the window lives, for the act to go on from should a later part be cut.
        void keepAnswer(std::size_t i, std::any answer);
        std::shared_ptr<Run> m_run;
    };

    // Sends what request sends under these words (request may take the
    // Act&, for an act of several requests) and gives its answer; an answer
    // that did not come is said here, the send kept in doubt. find, when
    // given, finds out whether a send left unanswered went before the
    // despatcher is asked. An answer (CommandAnswer and those that carry
    // more) is the refusal when the send could not be put on file, and
    // taken when the send was found to have gone; the refusal of a send
    // whose answer is of another kind is said here.
    template <class Fn>
    auto send(const Send &words, Fn &&request, std::function<Found()> find = {})
    {
        const std::shared_ptr<Run> run = begin(words, std::move(find));
        if constexpr (std::is_invocable_v<Fn, Act &>) {
            Act act(run);
            auto answer = request(act);
            return finished(run, std::move(answer));
        } else {
            auto answer = request();
            return finished(run, std::move(answer));
        }
    }

    // What request sends, in these words unless it goes as part of a send
    // under way, whose words it takes: the words of a request function that
    // knows what the despatcher does with it ("the allocation of job 801 to
    // driver 12"), for the roads that have none of their own around it.
    // stopped, when given, is told whether it stopped short of an answer
    // (said here), so that nothing says it failed as well.
    template <class Fn>
    static auto sendInOwnWords(const Send &words, Fn &&request, bool *stopped = nullptr)
    {
        if (underWay()) {
            if (stopped)
                *stopped = false;
            return request();
        }
        UnansweredSend own(Scope::Send);
        auto answer = own.send(words, std::forward<Fn>(request));
        if (stopped)
            *stopped = own.stopped();
        return answer;
    }
    // A send is under way, whose words whatever is sent now goes under.
    static bool underWay();

    // Whether what request would send is asked about before it goes: a send
    // left unanswered that it touches (by this one's scope). Nothing of it
    // goes, nor is anything asked.
    template <class Fn>
    bool inDoubt(Fn &&request)
    {
        const std::shared_ptr<Run> run = beginProbe();
        request();
        return endProbe(run);
    }
    // Before one of several sends confirmed at once (each SMS of a
    // manifest): whether what request would send may go, the despatcher
    // asked first (No ready) when it is in doubt. Nothing of it goes here;
    // on Yes it is no longer in doubt, so that it goes unasked.
    template <class Fn>
    bool mayGo(const Send &words, Fn &&request)
    {
        const std::shared_ptr<Run> run = beginProbe();
        request();
        return endProbeAsking(run, words);
    }
    // A choice the window can tell went (one that leaves nothing to send,
    // as the lists already show it), left unanswered as chosen (by its
    // fields): said to have gone, and settled. True when there was one.
    bool foundGone(const Send &choice);

    // The last send() stopped short of an answer the window acts on: none
    // came (said), or the despatcher said not to send it again. The window
    // keeps what was typed and does no more.
    bool stopped() const;
    // Of those, the last send() got no answer (the rest: it did not go again).
    bool gotNoAnswer() const;
    // The last send() was found to have gone before (Found::Yes): it was not
    // sent again, and its answer reads as taken.
    bool foundWent() const;
    // Why the last send() did not go, in words: it could not be put on file.
    // Empty when it went. Its answer, when it has one, says the same.
    QString refusal() const;
    // Whether a send of this window's is still in doubt.
    bool pending() const;
    // It is settled: found to have gone, or not to matter.
    void forget();
    // What this window's sends left on file once said (Send::keptUntilFound,
    // Act::keptOnFile) is settled: the window found out what became of it.
    void settleKept();
    void settleKept(const QString &entry);


    // A part of an act on file (entry), never sent, sent at a start once the
    // despatcher said so: marked as going before its request goes (not
    // marked, it does not go, and notOnFile says why the file could not be
    // written), and as its answer comes, with what it gave that later parts
    // take (kept, filled by send). Nothing is said here: the start says what
    // became of it.
    static CommandAnswer sendPart(const QString &entry, std::size_t part, const std::function<CommandAnswer()> &send,
                                  QString *notOnFile, const QJsonObject *kept = nullptr);

    // While one stands (each look-up of what was left from before), a
    // change the console would send is refused: a look-up only reads, and
    // nothing goes at a start before the despatcher has been told. What
    // other roads send meanwhile (a timer's, a push's) is none of it.
    class ReadsOnly {
    public:
        ReadsOnly();
        ~ReadsOnly();
        ReadsOnly(const ReadsOnly &) = delete;
        ReadsOnly &operator=(const ReadsOnly &) = delete;

    private:
        std::shared_ptr<Run> m_run;
    };

    // Every question whose Yes sends again what may have gone through: Yes
    // or No, with No ready, so that a Return or Space meant for the window
    // (or pressed twice) sends nothing. True for Yes.
    static bool askSendAgain(const QString &question);

private:
    // The send ends, with its answer when it has one: what is said and
    // settled. Called as send() returns.
    static void end(const std::shared_ptr<Run> &run, const CommandAnswer *told);
    std::shared_ptr<Run> begin(const Send &words, std::function<Found()> find);
    std::shared_ptr<Run> beginProbe();
    static bool endProbe(const std::shared_ptr<Run> &run);
    static bool endProbeAsking(const std::shared_ptr<Run> &run, const Send &words);
    static QString refusalOf(const Run &run);
    static bool doneOf(const Run &run);
    // Held, or a change of it got no answer: said, or nothing to say.
    static bool saidOf(const Run &run);

    template <class T>
    static CommandAnswer Told(const T &answer)
    {
        if constexpr (std::is_base_of_v<CommandAnswer, T>)
            return answer;
        else
            return GoneUnread();
    }
    template <class Answer>
    static Answer Unsent()
    {
        Answer answer{};
        if constexpr (std::is_base_of_v<CommandAnswer, Answer>)
            answer.answered = false;
        return answer;
    }

    template <class Answer>
    static Answer finished(const std::shared_ptr<Run> &run, Answer answer)
    {
        if constexpr (std::is_base_of_v<CommandAnswer, Answer>) {
            end(run, &answer);
            if (const QString refused = refusalOf(*run); !refused.isEmpty()) {
                answer.answered = true;
                answer.accepted = false;
                answer.silent = false;
                answer.reason = refused;
            } else if (doneOf(*run)) {
                answer.answered = answer.accepted = true;
                answer.silent = false;
                answer.reason.clear();
            } else if (saidOf(*run)) {
                answer.saidAlready = true;
            }
        } else {
            end(run, nullptr);
        }
        return answer;
    }

    std::shared_ptr<State> m_state;
};

namespace platform {
struct Request;
class RequestPassage;
}

// The door every request passes (platform/RequestDoor.h), as the request
// layer keeps it: the despatch command enters it here, the web posts
// through the platform's hook, which this fills.
std::unique_ptr<platform::RequestPassage> EnterRequestDoor(const platform::Request &request);
