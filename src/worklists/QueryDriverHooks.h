#pragma once

#include "platform/HookRecord.h"

#include <QPoint>
#include <QString>

#include <functional>

namespace query {
class TQuery;
}

// How a despatcher answered a driver's request to log off.
enum class DriverRequestAnswer { Unanswered, Accepted, Rejected };

// The drivers' windows the Queries panel opens: the queries install puts
// the messaging windows here, and tests put their own. An empty one opens
// nothing and answers as if the despatcher had closed the window.
struct QueryDriverHooks {
    // Accept or reject a driver's request at the position; Unanswered when
    // the window was closed without either, so the request waits on.
    std::function<DriverRequestAnswer(const query::TQuery &q, QPoint at, const QString &request)> AcceptRejectDriverQuery;
    // The mobile's status report of a driver; true for "Clear Info".
    std::function<bool(int drno, const QString &report)> ShowMobileInfo;
    // "Message Driver" answering a message; true when the answered message
    // is to be deleted.
    std::function<bool(int drno, const QString &answered)> SendMessageToDriver;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("AcceptRejectDriverQuery", AcceptRejectDriverQuery, HookFiller::WorkLists);
        fn("ShowMobileInfo", ShowMobileInfo, HookFiller::WorkLists);
        fn("SendMessageToDriver", SendMessageToDriver, HookFiller::WorkLists);
    }
};

QueryDriverHooks &queryDriverHooks();
