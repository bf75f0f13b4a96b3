#pragma once

#include "jobs/TZELJob.h"
#include "link/Currency.h"
#include "link/tman.h"

#include <QDateTime>
#include <QTime>

// The rules of a manifest's billing docket, without widgets.
namespace DocketRules {

// The docket's start and finish over the manifest's jobs: the earliest
// pickup arrival (or pickup) and delivery arrival, and the latest
// completion or delivery arrival.
struct Span {
    QDateTime start, finish;
};
Span DocketSpan(const tman &m);
// The span a docket is sent with: the manifest's own when its jobs gave one,
// else its lines' customer times on day (the earliest From, the latest To; a
// To at or before its From is the next day's). Invalid when neither has
// times.
Span SentSpan(const Span &manifest, const std::vector<TService> &lines, const QDate &day);
// Said when SentSpan has no times to send.
QString NoSpanMessage();

// The pseudo job a docket is priced on: job 999999 of the manifest's day for
// the first job's customer, booked at the docket's start (the manifest's day
// when it has none), from the first job's pickup to the last job's delivery,
// with one time-based line of the span and no code.
TZELJob LoadJob(const tman &m, const QDateTime &start, const QDateTime &finish);

// The GST on a price before GST, at gstPercent, to the cent.
Currency GstOn(Currency charge, double gstPercent);

// Minutes from one time to another (past midnight counts on; a finish of
// 00:00 is the end of the day) less a break; 0 unless both are set.
int SpanMinutes(const QTime &from, const QTime &to, int breakMinutes);

// How a line's money shows: driver pay at or above the charge is a loss
// (pink), above 70 % of it a thin margin (orange); otherwise pay above 0 and
// priced work are money green.
enum class Look { Plain, Green, Orange, Pink };
struct LineLook {
    Look prices = Look::Plain; // Price (Ex) and Price (Inc)
    Look pay = Look::Plain;
};
LineLook LookOf(Currency charge, Currency pay, Currency qty);

// The time-based bases, whose quantities show as hours and minutes.
bool IsTimeBasis(QChar basis);

// What OK asks before a docket bills nothing on a line: a manifest is billed
// once only. The question names the lines with a code charged $0.00 (line
// is the first of them), or says that no line has a code, which bills the
// whole manifest at $0.00 (line -1). Empty when every coded line is charged.
struct NoCharge {
    QString question;
    int line = -1;
};
NoCharge NoChargeQuestion(const std::vector<TService> &lines);

}
