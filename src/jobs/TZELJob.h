#pragma once

#include "jobs/TDimensions.h"
#include "jobs/TNote.h"
#include "jobs/TService.h"
#include "jobs/TStop.h"
#include "link/Currency.h"
#include "link/TAsset.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <pugixml.hpp>

class DespatchReply;
class TFZELP;

// The full job as the job screens load, edit, price and save it. A plain value:
// copying copies the stops, lines, notes, goods lines and assets with it.
class TZELJob {
public:
    static constexpr int ServiceLines = 51;

    TZELJob() = default;

    // The booking reader: from xml along its siblings, the first `booking`
    // element (callers pass the first child of the reply's root). Without one
    // the job stays empty. withpay changes nothing: the pay is always read.
    static TZELJob fromXML(const pugi::xml_node &xml, bool withpay = true);

    // The booking writer: the job's attributes and stops go onto the caller's
    // element (`booking` or `pricepay`), which already carries the command.
    // isreplace picks the form of a changed ready time; withdrivertimes adds
    // `drserv`/`drqty` to the first line of every stop.
    bool CreateXMLJob(pugi::xml_node xml, bool isreplace) const;
    bool CreateXMLJobWithDriverTimes(pugi::xml_node xml, bool isreplace, bool withdrivertimes) const;

    // Look-ups; a pointer lasts until the list it points into changes.
    TStop *GetStopNo(int stopno);
    const TStop *GetStopNo(int stopno) const;
    // The first line of the first delivery stop (stop 1).
    TService *GetPrimaryService();
    const TService *GetPrimaryService() const;
    QString GetPrimaryServiceCode() const;
    QString GetPrimaryServiceName() const;
    QString GetFromSub() const; // suburb of the pickup (stop 0)
    QString GetToSub() const;   // suburb of the first delivery (stop 1)
    QDateTime GetJobStartTime() const;
    QDateTime GetJobFinishTime() const;
    bool IsFixedPrice() const;

    // Per-line hourly rates kept in stop 1's extra information, in cents.
    Currency GetRateOverrideRate(const QString &kind, int line, Currency def) const;
    bool ClearRateOverrideRate(const QString &kind, int line);

    // Server requests on FZELP. They show nothing: false means no reply and
    // leaves the job as it was.
    bool PriceJob();
    // refused, when given, takes the server's reason when it answered that it
    // holds no pay details for the job (left empty otherwise).
    bool LoadExtraPayInfo(QString *refused = nullptr);
    // take, when given, is asked once the answer is in: false leaves the job
    // as it is (it changed while the answer was on its way, which priced it
    // as it was sent). True when an answer came, taken or not.
    bool PricePay(const std::function<bool()> &take = {});
    bool PriceGlimstrowJob();
    // Takes the pay of a `pricepay` reply into the lines; xml is the reply's
    // root (FZELP->xml.document_element()). notimes leaves the lines' times,
    // breaks, returns and drivers alone. Always true.
    bool LoadPricePayDetails(const pugi::xml_node &xml, bool notimes);
    bool LoadExtraJobTimes();
    bool SaveExtraJobTimes();
    bool LoadReturnTimes();
    bool SaveReturnTimes();

    // The template with the job's placeholders filled ({JOBNO}, {SERVICE}, ...).
    QString GetJobSMSText(const QString &smsTemplate) const;

    int book = 0;
    QDate bday;
    QDate dday;
    int projectID = 0;
    QString clno;    // at most 10
    QString cname;   // at most 30
    int company = 0;
    QString flags;   // at most 10; "F" marks a fixed price
    QString caller;  // at most 30
    QString vehicle; // at most 30
    QString lref1;   // at most 20
    QString ref1;    // at most 30
    QString lref2;   // at most 20
    QString ref2;    // at most 30
    QString despatchNote;
    QString ownno;   // at most 30
    std::vector<TNote> notes;
    std::vector<TStop> Stops; // stop 0 is the pickup
    std::vector<TDimensions> dimensions;
    std::vector<TAsset> assets;
    int servarea = 0;
    int driver = 0;
    int driver2 = 0;
    bool ReturnJob = false;
    bool overriderating = false;
    bool IsCosted = false;
    QString pickupBat;   // one letter
    QString deliveryBat; // one letter
    QString remoteInfo;  // at most 30
    bool requirePreload = false;
    QDateTime startJob, finishJob;
    QDateTime startJobDriver, finishJobDriver;
    int boxno = 0;       // the server's box number less one (-1 for none)
    QString box;         // one letter
    QString despnote;    // at most 70
    QString palletNote;
    QDateTime timeB;
    QString optrB;       // at most 20
    QDateTime timeAP;
    QDateTime timeP;
    QDateTime timeA;
    QDateTime timeC;     // set once the job is completed
    QString optrA;       // at most 20
    QDateTime timeR;
    QDateTime timeE;
    std::array<QDateTime, 2> broxTime1; // start, finish
    std::array<QDateTime, 2> broxTime2;
    std::array<int, 6> breaks{};
    std::array<int, ServiceLines> multiDrno{}; // driver of line n; line 0 uses driver
    int pieces = 0;
    int weight = 0;
    int volume = 0;
    Currency levy;
    Currency levygst;
    bool queriesExist = false;
    bool isNegotiated = false;
    QDateTime reqTimeChanged; // new ready time set on a job screen
    QString reqTimeChangeReason;

private:
    void readBookingAttributes(const pugi::xml_node &booking);
    void readPricedLine(TService &line, const pugi::xml_node &service, bool fixedLineZero) const;
    bool sendStopTimes(bool save);
};

// The booking load: the whole job of that number and day from the server
// (fromDocket when the job details show a job from the docket). Nothing when
// there was no reply or the server answered with an error; answered, when
// given, tells the two apart (an answer without the job: it has no such job).
// A read of the job on its way for another window (PostJobStatus below),
// with nothing else asked of the server since, is waited for and serves this
// one too.
std::optional<TZELJob> LoadZELJob(int book, const QDate &bday, bool fromDocket = false, bool *answered = nullptr);

// The same booking status asked without waiting: done runs later with the
// reply (unanswered when none came). False, and done never runs, when it
// could not be sent; requestText, when given, is the request as sent.
//
// One read serves every window that asks for it at once: asked while the same
// read is on its way, with nothing else asked of the server since (the
// pricing summary's price and the job details opened by one click), it takes
// that read's answer rather than going again. On a connection of its own
// when given (the job details'), with the fromdocket flag and time-out given.
bool PostJobStatus(int book, const QDate &bday, std::function<void(const DespatchReply &)> done,
                   QString *requestText = nullptr, TFZELP *connection = nullptr, bool fromDocket = false,
                   int timeoutSeconds = 10);
