#pragma once

#include <functional>

class QLineEdit;
class TSuburb;

// The suburb pop-up under a suburb edit as the board's windows use it: the
// type-ahead list of one company's suburbs ("+" first lists every suburb),
// which the suburb pickers provide through JobActionHooks::MakeSuburbPopup.
class SuburbPopup {
public:
    using Picked = std::function<void(QLineEdit *edit, const TSuburb &sub)>;

    virtual ~SuburbPopup() = default;

    // The company's suburbs by name; picked runs when a row is accepted.
    virtual void InitSearch(int company, bool forceValidSelection, Picked picked) = 0;
    // Shows the pop-up under the edit, or moves its selection to the edit's text.
    virtual void RunSearch(QLineEdit *edit) = 0;
    // The suburb of the selected row; null when that row lies outside the list.
    virtual const TSuburb *selectedSuburb() const = 0;
    virtual bool isShown() const = 0;
    // Down in the edit: the list takes the edit's keys (the focus stays in the edit).
    virtual void takeKeys() = 0;
    virtual void HideSearch() = 0;
};
