#pragma once

#include "jobedit/Screens/TFFirmJobModify.h"

// The Sollen site's form for setting a job's times: the firms' frame with
// twelve job times of a driver and a customer row (kept in the job's own time
// record), whose minutes become the time-based quantities of the first
// delivery, a read-only driver pay column and amounts split to the cent.
class TFSetTimeSollen : public TFFirmJobModify {
    Q_OBJECT
public:
    explicit TFSetTimeSollen(QWidget *parent = nullptr);

    // Loads the job and its time record; false when either fails.
    bool LoadJob(int book, int bday) override;

    void AmountExExit(int row) override;
    void AmountIncExit(int row) override;
    void FillBroxTimes() override;

    QLineEdit *drArriveTime, *drLoadingTime, *drTravelTime, *drUnloadingTime, *drReturnTime, *drTotalTime;
    QLineEdit *cArriveTime, *cLoadingTime, *cTravelTime, *cUnloadingTime, *cReturnTime, *cTotalTime;

protected:
    void formShown() override;
    bool priceJob() override { return myJob.PricePay(); }
    bool save() override;
    void fieldExit(QObject *field) override;
    QWidget *driverTimeBox(int) const override { return drLoadingTime; }

private:
    std::array<QLineEdit *, 12> timeEdits() const;
    // The job times as last taken: a box that is not a time puts them back.
    std::array<QString, 12> m_timesTaken;
    void takeTimes();
};
