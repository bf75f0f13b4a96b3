#pragma once

#include "jobactions/Screens/TDropDownPicker.h"

#include <functional>

class TSuburb;

using PSuburbSearchCallback = std::function<void(QLineEdit *edit, const TSuburb &sub)>;

// The type-ahead list of one company's suburbs, by name or by postcode,
// over the process's shared picker list.
class TFSuburbSearch : public TDropDownPicker {
    Q_OBJECT
public:
    static constexpr int ListHeight = 141;

    explicit TFSuburbSearch(QWidget *parent = nullptr);

    void InitSearch(int comp, bool forceValidSelection, PSuburbSearchCallback callback);
    void SetPostcodeSearch();
    void SetNameSearch();
    void RePopulateGrid();
    void RunSearch(QLineEdit *edit);
    void AcceptSelection() override;
    // The suburb at the selected row; nil when the row is outside the list.
    const TSuburb *selectedSuburb() const;

    bool forceValid = false;
    bool postcodeSearch = false;
    bool allSuburbs = false;
    int comp = 0;

protected:
    void setColumnWidths() override;
    bool highlightMatches(const QString &text) const override;

private:
    // Follows the text's list mode; the text to match.
    QString setListMode(const QString &text);
    void search(const QString &match);

    PSuburbSearchCallback scallback;
};

// The console's one suburb picker, made at start-up.
extern TFSuburbSearch *FSuburbSearch;
