#pragma once

#include "jobedit/FirmFormRules.h"
#include "jobedit/Screens/TFFirmJobModify.h"

#include <array>

class QDateEdit;
class QGridLayout;
class QGroupBox;
struct FirmSaveInput;

// The Brox site's job-modify form: the firms' frame with the "Job Times"
// panel of two start/finish sets, stored with the job's times request and
// turned into the quantity of the first leg's time-based line.
class TFSetTimeBrox : public TFFirmJobModify {
    Q_OBJECT
public:
    explicit TFSetTimeBrox(QWidget *parent = nullptr);

    void FillBroxTimes() override;

    std::array<QString, 4> oldtime;
    std::array<QDateEdit *, 4> DatePick{}; // DatePick1..DatePick4
    QLineEdit *Edit11, *Edit12, *Edit13, *Edit14;

protected:
    TFSetTimeBrox(const QString &caption, int repriceMs, QWidget *parent);
    void formShown() override;
    bool hoursAndMinutes() const override { return false; }
    bool save() override;
    void fieldExit(QObject *field) override;

    // The day an empty time set shows.
    virtual QDate emptySetDay() const;
    // The break of set 0 or 1 in minutes.
    virtual int breakMinutes(int set) const;
    // The breaks and registrations of the forms that keep them.
    virtual void fillSaveInput(FirmSaveInput &in) const;

    QGroupBox *jobTimes;
    QGridLayout *jobTimesGrid;

private:
    std::array<QLineEdit *, 4> timeEdits() const { return {Edit11, Edit12, Edit13, Edit14}; }
    // The two sets as the boxes give them.
    std::array<TimeSet, 2> timeSets() const;
    // The sets the line's quantity was last worked from (or shown): a set
    // only passed through works nothing out again.
    std::array<TimeSet, 2> m_workedSets;
};

// The DWE site's form: the Brox form with a break per time set, the driver's
// vehicle and trailer registrations, time quantities in hours and minutes
// and amounts split to the cent.
class TFSetTimeDWE : public TFSetTimeBrox {
    Q_OBJECT
public:
    explicit TFSetTimeDWE(QWidget *parent = nullptr);

    void AmountExExit(int row) override;
    void AmountIncExit(int row) override;

    QLineEdit *Edit15, *Edit16; // breaks
    QLabel *DriverNumber;
    QLineEdit *Rego, *TRego;
    QString originalRego, originalTRego;
    QString oldBreak1, oldBreak2;

protected:
    // The breaks as last taken: a break box that cannot be read keeps them.
    std::array<int, 2> m_breaks{};
    void formShown() override;
    bool hoursAndMinutes() const override { return true; }
    void fieldExit(QObject *field) override;
    QDate emptySetDay() const override;
    int breakMinutes(int set) const override;
    void fillSaveInput(FirmSaveInput &in) const override;
};

// The amount handlers the DWE and Sollen forms share: GST at the site's rate
// and an amount with GST split to the cent.
void SplitAmountExExit(TFFirmJobModify &form, int row);
void SplitAmountIncExit(TFFirmJobModify &form, int row);
