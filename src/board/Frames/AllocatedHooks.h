#pragma once

#include "board/Frames/JobActionHooks.h"

#include <QPoint>

#include <functional>
#include <vector>

class QDateTime;
class QString;
class TListJob;
class TdriverDetails;

// The dialogs of later subsystems only the allocated panel opens (the ones
// both work panels open are jobActionHooks()); each is empty (does nothing,
// the neutral answer) until its subsystem fills it.
struct AllocatedHooks {
    std::function<void(int drno, int x, int y)> SetDriverClearSuburb;
    std::function<void(int drno, int x, int y)> SetDriverHoldSuburb;
    std::function<void(int drno)> ShowDriverDetails;
    // False when cancelled; empty means no proof is asked and nothing sent.
    std::function<bool(const TListJob &job, int leg, QDateTime &t, QString &name)> SetPODInfo;
    std::function<bool(const TListJob &job, int leg, QDateTime &t, QString &name)> SetReferenceInfo;
    std::function<void(const TListJob &job, int leg, const QDateTime &t, const QString &name)> SendPODQuery;
    // The chosen driver, 0 for none.
    std::function<int(QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)>
        GetSplitJobDriver;
    std::function<int(QPoint p, const TListJob &job, int &perc, bool &move, const QString &despno, int drno)>
        GetSplitJobDriverAdvanced;
    std::function<bool(int x, int y, const TListJob &job, int &futileno, QString &reason)> SetFutile;
    std::function<bool(const TListJob &job, bool fromcompletedwork, bool fromdocket)> RunModifyJob;
    std::function<bool(TdriverDetails &driver, QPoint p)> AlterDriverVehicle;
    // Centres the driver map on the driver; empty while there is no map.
    std::function<void(double lat, double lng, int drno)> MoveMapTo;
    // The printed reports: each gets copies of the jobs, never an empty list.
    std::function<void(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs,
                       bool printBarcodes)>
        DriverPrintManifest;
    std::function<void(const QString &driverName, const QString &driverNumber, const std::vector<TListJob> &jobs)>
        PrintDGManifest;
    std::function<void(const std::vector<TListJob> &jobs, bool pieceLabel)> QRDriverPrintLabels;
    // The "Send SMS" window; false when not sent.
    std::function<bool(int drno, const QString &phone, const QString &message, const QString &description, int book,
                       int bday)>
        SendAnSMS;
};

AllocatedHooks &allocatedHooks();
