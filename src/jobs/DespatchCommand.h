#pragma once

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <functional>

class TListJob;

// The text of the last refusal a command read (the reply's ERROR); empty at
// start, never cleared by a success.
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

// One request frame: the request element on the main connection FZELP, its
// attributes in the wire forms the server expects, the exchange with a module
// (the despatch commands' "despatch" unless named) and the reply, copied so
// it outlives later requests.
//
// Building resets FZELP's document and does not pump the event loop; send()
// does, so callers keep what they need of a list job before sending.
class DespatchCommand {
public:
    // The root `zel` with one element (`job` unless named), `command` first
    // unless command is empty.
    explicit DespatchCommand(const QString &command, const char *element = "job");
    // Any module and element; timeoutSeconds below 0 takes timeoutSeconds().
    DespatchCommand(const QString &module, const char *element, const QString &command, int timeoutSeconds);
    // A request whose root is the one element itself rather than `zel` (the
    // uploads' `sig`); its attributes go on the root.
    struct RootOnly {};
    DespatchCommand(const QString &module, RootOnly, const char *root, int timeoutSeconds);
    DespatchCommand(const DespatchCommand &) = delete;
    DespatchCommand &operator=(const DespatchCommand &) = delete;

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
    DespatchCommand &area(const TListJob &job);        // "0" for an advanced job
    DespatchCommand &driver(int drno, const char *name = "driver");
    DespatchCommand &companyCode(int company);         // `company`: the code of company id 0..15
    DespatchCommand &serverTime();                     // `time` from GetTimeNow
    // The common head of most job commands: book and bday of the list job.
    DespatchCommand &job(const TListJob &job);

    // A further element of the same name in the same request; attributes
    // added afterwards go to it.
    DespatchCommand &nextElement(const QString &command);
    // A further element of another name; attributes added afterwards go to
    // it, and the reply is read from the element of that name.
    DespatchCommand &addElement(const char *name);
    // The element being built, for children its callers write themselves.
    pugi::xml_node element() const { return m_current; }

    // ---- the exchange -----------------------------------------------------------
    // Sends to "despatch" and applies the convention. A command sends once.
    bool send(DCConvention convention);
    // The same with a file: sent after the XML for the mixed request types
    // (zelMIXEDGIF, zelMIXEDJPG, zelMIXEDPDF), or written with a picture or
    // file reply (replyType zelGIF ... zelBMP). A binary reply has no reply().
    bool sendWithFile(int requestType, int replyType, const QString &file, DCConvention convention);
    // Without waiting: done runs once, with the reply's `zel` root, or an
    // empty node when no reply came. False when it could not be sent (done
    // then never runs).
    bool sendAsync(std::function<void(const pugi::xml_node &replyRoot)> done);

    bool answered() const { return m_answered; }
    // The reply element (same name as the request's, not an "ERROR" child);
    // empty when none.
    pugi::xml_node reply() const;
    // A reply element with STATUS "SUCCESS" / with another STATUS.
    bool accepted() const;
    bool refused() const;
    QString replyText(QAnyStringView attribute) const;
    // The whole reply (its `zel` root); empty when none came.
    pugi::xml_node replyRoot() const { return m_reply.document_element(); }

    // Seconds a command waits for its reply (25); tests shorten it to reach
    // the time-out path.
    static int timeoutSeconds();
    static void setTimeoutSeconds(int seconds);

private:
    bool exchange(int requestType, int replyType, const QString &file);
    QString status() const;

    QString m_module;
    QString m_element;
    int m_timeout = -1;
    pugi::xml_node m_current;
    bool m_sent = false;
    bool m_answered = false;
    pugi::xml_document m_reply; // a copy of the reply, when one came
};

// DCError, the time-out and the hooks back to their start; tests call it.
void ResetDespatchCommands();
