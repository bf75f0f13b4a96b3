#pragma once

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <utility>
#include <vector>

class TFZELP;

namespace platform {
struct Request;
}

// The text of the last refusal a command read (the reply's ERROR); empty at
// start, never cleared by a success. Only the allocation's failure box shows
// it: other callers read the refusal from the command's answer.
extern QString DCError;

// How a command turns the server's answer into its Boolean result.
enum class DCConvention {
    // True for a reply element with STATUS "SUCCESS"; any other STATUS sets
    // DCError; no reply or no element is false.
    Standard,
    // True when any reply arrived.
    Sent,
    // False when no reply came or the reply element has a STATUS other than
    // "SUCCESS"; a reply without the element counts as done. DCError untouched.
    RefusedOnly,
    // False only for STATUS "LOCKED": a time-out counts as done.
    LockTest,
    // False for STATUS "LOCKED" and whenever the server's answer is missing:
    // only an answer that is not "LOCKED" says the docket is free.
    LockTestAnswered,
    Always,
};

// A reply element's STATUS (any case of the attribute's name) is word,
// without regard to case. Families differ in the word: "SUCCESS", "Success",
// "FAILED", "FAILURE", "LOCKED".
bool HasStatus(const pugi::xml_node &element, QAnyStringView word);
// HasStatus(element, "SUCCESS").
bool IsSuccess(const pugi::xml_node &element);

// What came back for one request: a copy of the reply that outlives later
// requests on the same connection.
class DespatchReply {
    friend class DespatchCommand;

public:
    DespatchReply() = default;
    DespatchReply(const DespatchReply &) = delete;
    DespatchReply &operator=(const DespatchReply &) = delete;

    bool answered() const { return m_answered; }
    // The whole reply (its root, normally `zel`); empty when none came.
    pugi::xml_node replyRoot() const { return m_reply.document_element(); }
    // The reply element: the first child of `zel` with the request element's
    // name, unless it is an "ERROR" answer; empty when none.
    pugi::xml_node reply() const;
    // The same for another element of the request.
    pugi::xml_node replyElement(const QString &name) const;
    // The first child element of the reply's root, whatever its name.
    pugi::xml_node replyFirst() const;
    // A reply element with STATUS "SUCCESS" / with another STATUS.
    bool accepted() const;
    bool refused() const;
    QString replyText(QAnyStringView attribute) const;
    // Where a picture, document or binary reply was written; empty for XML.
    QString replyFile() const { return m_replyFile; }

protected:
    // Takes the reply the connection holds after an exchange.
    void takeReply(TFZELP &connection, bool answered, bool fileReply);

    QString m_element;

private:
    bool m_answered = false;
    pugi::xml_document m_reply;
    QString m_replyFile;
};

// The one request frame: a document (root `zel` unless named) of elements
// with attributes in the wire forms the server expects, sent to a server
// module with a time-out on a connection (FZELP unless named), and the reply
// with the conventions that turn it into a result.
//
// Every request goes through the door of what the console sends
// (link/UnansweredSend.h), known by itself: its module, its first element and
// command, and the record its attributes name. One that changes anything
// goes only once it is on file; one that only reads says so (reads()).
// As it goes, the jobs its elements name (each element's book, with the day
// book() and bday() gave it), and once answered those its answer names (a
// job it booked), are the despatcher's own changes to them
// (link/OwnJobChanges.h), unless it reads.
//
// Building does not touch the connection and does not pump the event loop;
// send() does, so callers keep what they need of a list job before sending.
class DespatchCommand : public DespatchReply {
public:
    // The root `zel` with one element (`job` unless named), `command` first
    // unless command is empty, to "despatch".
    explicit DespatchCommand(const QString &command, const char *element = "job");
    // Any module and element; timeoutSeconds below 0 takes timeoutSeconds().
    DespatchCommand(const QString &module, const char *element, const QString &command, int timeoutSeconds);
    // The root alone: attributes go on the root itself until addElement()
    // starts an element under it.
    DespatchCommand(const QString &module, int timeoutSeconds, const char *root = "zel");

    // ---- attributes, in the order they are added -----------------------------
    DespatchCommand &text(const char *name, const QString &value); // trimmed
    DespatchCommand &attribute(const char *name, const QString &value); // as given
    DespatchCommand &number(const char *name, int value);
    DespatchCommand &flag(const char *name, bool on);              // "true", left out when off
    DespatchCommand &dateTime(const char *name, const QDateTime &value); // ddmmyyyyhhnn
    DespatchCommand &book(int book);
    DespatchCommand &bday(int jobDay);          // ddmmyyyy
    DespatchCommand &bday(const QDate &date);   // ddmmyyyy
    DespatchCommand &bdayInteger(int jobDay);   // the job day in decimal
    DespatchCommand &bdayYearFirst(const QDate &date); // yyyymmdd
    // The day of the booking time when the job has one, else the job day.
    DespatchCommand &bookedDay(const QDateTime &timeB, int jobDay);
    DespatchCommand &optr(const char *name = "optr"); // the despatcher's login name
    DespatchCommand &driver(int drno, const char *name = "driver");
    DespatchCommand &companyCode(int company);         // `company`: the code of company id 0..15
    DespatchCommand &serverTime();                     // `time` from GetTimeNow, a stamp
    // A time the request is stamped with as it goes: the same request sent
    // again later is the same all the same.
    DespatchCommand &stamp(const char *name, const QDateTime &value);

    // It changes nothing on the server: it goes unrecorded. A request that
    // does not say so is taken as one that changes something.
    DespatchCommand &reads();

    // A further element of the same name in the same request; attributes
    // added afterwards go to it.
    DespatchCommand &nextElement(const QString &command);
    // A further element of another name under the root; attributes added
    // afterwards go to it, and the reply is read from the element of that name.
    DespatchCommand &addElement(const char *name);
    // The element being built (the root before any element), for children
    // its callers write themselves.
    pugi::xml_node element() const { return m_current; }
    // The request's root.
    pugi::xml_node root() const { return m_request.document_element(); }
    // The request as one line of text, as it goes on the wire.
    QString requestText() const;

    // ---- how it travels -------------------------------------------------------
    // The connection it goes on; FZELP at the time of sending unless named.
    DespatchCommand &via(TFZELP *connection);
    // A reply of another content type (a picture, a document, binary data),
    // written to file, or to a temporary file when file is empty;
    // replyFile() names it afterwards.
    DespatchCommand &replyAs(int contentType, const QString &file = QString());
    // The document followed by the bytes of file, as a mixed content type.
    DespatchCommand &upload(int contentType, const QString &file);
    // What the button that sent it says while its window waits for the
    // answer ("Saving…", "Deleting…"); "Waiting…" unless named.
    DespatchCommand &saying(const QString &words);

    // ---- the exchange -----------------------------------------------------------
    // Sends and applies the convention. A command sends once.
    bool send(DCConvention convention);
    // Why it did not go, in words: it could not be put on file; empty when
    // it went.
    const QString &refusal() const { return m_refusal; }
    // It was not sent again: the despatcher said not to, or it was found to
    // have gone. Nothing of it is to be said; its answer reads as none.
    bool held() const { return m_held; }
    // It left and no answer came, which the door says as something that may
    // have gone through, or it was held: nothing more is to be said of it.
    bool saidAlready() const { return m_held || m_leftUnanswered; }
    // What the door knows it by.
    platform::Request doorRequest() const;
    // Sends without waiting; done runs once, later, from the event loop, with
    // what came back (answered() false on a time-out or a lost connection).
    // False, and done never runs, when it could not be sent.
    bool post(std::function<void(const DespatchReply &reply)> done);

    // Seconds a command waits for its reply (25); tests shorten it to reach
    // the time-out path.
    static int timeoutSeconds();
    static void setTimeoutSeconds(int seconds);

private:
    TFZELP *connection() const;
    // Puts the request into the connection, ready for its exchange.
    bool load(TFZELP &connection);
    bool exchange();
    // The job the element being built names, made when it names none yet.
    struct NamedJob {
        pugi::xml_node element;
        int book = 0;
        int day = 0;
    };
    NamedJob &jobNamedHere();
    // The jobs it changes, as (number, job day or 0): none for a read.
    std::vector<std::pair<int, int>> changedJobs() const;

    QString m_module;
    int m_timeout = -1;
    TFZELP *m_connection = nullptr;
    int m_inType;  // ZELPContentType
    int m_outType;
    QString m_file; // uploaded (mixed types) or the reply's (other reply types)
    QString m_saying;
    pugi::xml_document m_request;
    pugi::xml_node m_current;
    bool m_sent = false;
    bool m_reads = false;
    bool m_held = false;
    bool m_leftUnanswered = false;
    QString m_refusal;
    // The attributes stamped with the time it goes, element by element.
    std::vector<std::pair<pugi::xml_node, QString>> m_stamps;
    std::vector<NamedJob> m_jobs;
};

// DCError and the time-out back to their start; tests call it.
void ResetDespatchCommands();
