#pragma once

#include "jobactions/Screens/TDropDownPicker.h"
#include "jobs/TRate.h"

#include <functional>
#include <vector>

using PRateSearchCallback = std::function<void(QLineEdit *edit, const TRate &rate)>;

// The type-ahead list of a customer's rates under a rate-code edit.
class TFRateSearch : public TDropDownPicker {
    Q_OBJECT
public:
    explicit TFRateSearch(QWidget *parent = nullptr);

    // Sorts rl in place by code (so a caller may index its own list by the
    // selected row) and fills the grid from it; rl must outlive the popup.
    void InitSearch(bool forceValidSelection, std::vector<TRate> &rl, PRateSearchCallback callback);
    // Shows the popup under edit when hidden, and moves the selection to the
    // edit's text, from its first character on.
    void RunSearch(QLineEdit *edit);
    void AcceptSelection() override;

    static bool CompareRates(const TRate &a, const TRate &b);

    bool forceValid = false;

protected:
    void setColumnWidths() override;
    bool highlightMatches(const QString &text) const override;

private:
    std::vector<TRate> *ratelist = nullptr;
    PRateSearchCallback scallback;
};
