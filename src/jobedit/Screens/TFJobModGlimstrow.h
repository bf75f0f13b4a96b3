#pragma once

#include "jobedit/Screens/TFJobMod.h"

// The Glimstrow site's job-modify form: the job form without its booking
// functions, with a driver pay per line and its totals, pickup and delivery
// waiting times kept as "WP" and "WD" lines, the site's pricing with pay, and
// a save the server does not re-price.
class TFJobModGlimstrow : public TFJobMod {
    Q_OBJECT
public:
    explicit TFJobModGlimstrow(QWidget *parent = nullptr);

    void DAmountEx0Exit(int row);
    void wtpExit(QLineEdit *field);
    void CheckBox4Click();

    void AmountExExit(int row) override;
    // Whether the pay column (an allocated job's) is shown.
    bool payShown() const;

    bool fromdocket = false;
    std::array<QLineEdit *, 6> DAmountEx{};
    QLineEdit *TotalPay, *TOtherPay, *wtp, *wtd;
    QLabel *vehicle;
    QLabel *payHeading;
    QWidget *payTotals; // the frame around TOtherPay and TotalPay

protected:
    void formShown() override;
    void servicesShown(int stopIndex, TypedKept kept) override;
    void quantityEntered(TService &line, const Currency &qty) override;
    bool entersUnchangedQuantity() const override { return true; }
    QString changeNoteText(TZELJob &before) override;
    bool overrideFromJob() const override { return false; }
    bool carriesAddedDrop() const override { return false; }
    void rateEntered(int row, const TRate &rate, bool changed) override;
    bool priceJob() override { return myJob.PriceGlimstrowJob(); }
    CommandAnswer sendReplace() override;
    // The driver's quantity follows the customer's, so only the pay is the form's own.
    QWidget *payBox(int row) const override;
    // The pays and the waiting times besides the job form's own.
    void fieldExit(QObject *field) override;
};

// The form on a list job (loaded afresh, from the docket when asked) or on a
// copy of a full job; true when it closed with OK. One at a time.
bool RunModifyGlimstrowJob(int book, int bday, bool fromcompletedwork, bool fromdocket);
bool RunModifyGlimstrowJob(const TZELJob &job, bool fromcompletedwork, bool fromdocket);
