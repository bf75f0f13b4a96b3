#pragma once

#include "jobedit/Screens/TFFirmJobModify.h"

#include <array>

class QCheckBox;
class RouteMapPane;

// The OGU site's job-modify form: the firms' frame with the customer's and
// driver's job and return times (kept in the job's own time record), the
// arrive and leave times of the shown leg's stops, a driver-pay column with
// pay totals and margin, a manual override of price and pay, a cancellation
// fee, the ready-time change and the driver's route.
class TFSetTimeOGU : public TFFirmJobModify {
    Q_OBJECT
public:
    explicit TFSetTimeOGU(QWidget *parent = nullptr);

    // Loads the job and its time record; false when either gets no reply.
    bool LoadJob(int book, int bday) override;

    void AmountExExit(int row) override;
    void DAmountExExit(int row);
    void man0Click();
    void StopTimeExit(QLineEdit *edit);
    void JobTimeExit(QLineEdit *edit);
    void FillBroxTimes() override;
    void AddCancellationFee();
    void ShowRouteClick();

    QLineEdit *PUarrive, *PULeave, *DELArrive, *DELLeave;
    QLabel *PUTotalTime, *DelTotalTime;
    QLineEdit *cTravelTime, *cReturnTime, *cTotalTime, *drTravelTime, *drReturnTime, *drTotalTime;
    QLineEdit *TotalDPay, *TDOther, *margin;
    QCheckBox *man0;
    QPushButton *BtnRecalculate, *AddCancellationCharge, *btnShowRoute;
    QLabel *NegotiatedRate, *Label31, *AllocatedDriverNumber, *AllocatedDriverName;
    RouteMapPane *route = nullptr; // the driver's route, right of the form's own width

protected:
    void formShown() override;
    void SetService(int row, const TService *svc, TypedKept kept) override;
    void showTotals(int stopIndex) override;
    bool coloursFixedPrice() const override { return false; }
    void legShown() override;
    bool priceJob() override { return myJob.PricePay(); }
    bool overridePricing() const override;
    bool clearsNewStopAmounts() const override { return true; }
    bool rePricesRemovedLine() const override { return false; }
    bool locksPricedAmounts() const override { return false; }
    bool emptyCodeGoesToOk() const override { return true; }
    bool save() override;
    void fieldExit(QObject *field) override;
    QWidget *driverTimeBox(int) const override { return drTravelTime; }

private:
    std::array<QLineEdit *, 6> jobTimeEdits() const;
    // The stop times as the leg showed them: a box passed through sets no new time.
    std::array<QString, 4> m_stopTimesShown;
    // The job times as last taken: a box that is not a time puts them back.
    OGUJobTimes m_jobTimesShown;
};
