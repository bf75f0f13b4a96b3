/*
 * Connects the picker windows to the hook tables through which the job form, the board's job
 * search and the program start reach them. InstallPickers fills the tables; until it has run,
 * these hooks are not set here. The rate hooks all work on one shared popup and its list of rates,
 * while each suburb popup the board asks for gets a window of its own.
 */
#include "jobactions/PickerHooks.h"

#include "board/Frames/JobActionHooks.h"
#include "board/Frames/SuburbPopup.h"
#include "jobactions/Screens/TFAddressSearch.h"
#include "jobactions/Screens/TFJobModSetSuburb.h"
#include "jobactions/Screens/TFNote.h"
#include "jobactions/Screens/TFRateSearch.h"
#include "jobactions/Screens/TFSuburbSearch.h"
#include "jobactions/Screens/TFZELSearchCustomer.h"
#include "jobedit/JobEditHooks.h"
#include "link/ProgramHooks.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

namespace {

// The job form's one rate popup and its own sorted copy of the rates.
struct RatePopup {
    // The popup's selected row is used as an index into rates, so the two are replaced together.
    QPointer<TFRateSearch> popup;
    std::vector<TRate> rates;
};

RatePopup &ratePopup()
{
    static RatePopup r;
    return r;
}

// Hides the popup at once but leaves its deletion to the event loop, so it may be called while the
// popup's own code is still running. The pointer is cleared by hand because a QPointer empties
// only on the actual deletion, and the next search would otherwise find the dying popup.
void hideRateSearch()
{
    RatePopup &r = ratePopup();
    if (!r.popup)
        return;
    r.popup->HideSearch();
    r.popup->deleteLater();
    r.popup = nullptr;
}

void runRateSearch(QLineEdit *edit, const std::vector<TRate> &rates,
                   std::function<void(QLineEdit *, const TRate &)> chosen)
{
    RatePopup &r = ratePopup();
    // A hidden popup counts as gone: a new one follows the current rates.
    if (r.popup && !r.popup->isVisible())
        hideRateSearch();
    if (!r.popup) {
        // Only a new popup takes the caller's rates and callback; one still on screen keeps those
        // it was opened with and just runs the search for edit.
        r.rates = rates;
        r.popup = new TFRateSearch(edit ? edit->window() : nullptr);
        r.popup->InitSearch(true, r.rates, std::move(chosen));
    }
    r.popup->RunSearch(edit);
}

// The suburb picker as the board's job search holds it.
class BoardSuburbPopup : public SuburbPopup {
public:
    explicit BoardSuburbPopup(QWidget *owner) : m_popup(new TFSuburbSearch(owner)) {}
    // The window may have been destroyed already, for instance along with its owner, so the
    // pointer is tested here and in every call below.
    ~BoardSuburbPopup() override
    {
        if (m_popup) {
            m_popup->HideSearch();
            m_popup->deleteLater();
        }
    }
    void InitSearch(int company, bool forceValidSelection, Picked picked) override
    {
        if (m_popup)
            m_popup->InitSearch(company, forceValidSelection, std::move(picked));
    }
    void RunSearch(QLineEdit *edit) override
    {
        if (m_popup)
            m_popup->RunSearch(edit);
    }
    const TSuburb *selectedSuburb() const override { return m_popup ? m_popup->selectedSuburb() : nullptr; }
    bool isShown() const override { return m_popup && m_popup->isVisible(); }
    void takeKeys() override
    {
        if (m_popup)
            m_popup->TakeKeys();
    }
    void HideSearch() override
    {
        if (m_popup)
            m_popup->HideSearch();
    }

private:
    QPointer<TFSuburbSearch> m_popup;
};

}

void InstallPickers()
{
    jobActionHooks().MakeSuburbPopup = [](QWidget *owner) -> std::unique_ptr<SuburbPopup> {
        return std::make_unique<BoardSuburbPopup>(owner);
    };
    TJobEditPickers &p = jobEditPickers();
    p.ZELCustomerSearch = [](QWidget *edit, QString &code, QString &name, int key) {
        return ZELCustomerSearch(qobject_cast<QLineEdit *>(edit), code, name, key);
    };
    p.FindZELAddress = [](const QString &clno) { return FindZELAddress(clno); };
    p.JobModModifySuburb = [](TZELJob &job, TStop &stop, int x, int y) { return JobModModifySuburb(job, stop, x, y); };
    p.AddNote = [](int book, const QString &name) { return AddNote(book, name); };
    p.ModifyNote = [](int book, TNote &note, const QString &name) { return ModifyNote(book, note, name); };
    p.RunRateSearch = runRateSearch;
    p.RateSearchVisible = [] { return ratePopup().popup && ratePopup().popup->isVisible(); };
    p.RateSearchRate = []() -> std::optional<TRate> {
        const RatePopup &r = ratePopup();
        // A missing or hidden popup gives row -1, the same as no selection, and so no rate. The
        // upper bound keeps a row outside the list from being read.
        const int row = r.popup && r.popup->isVisible() ? r.popup->selectedRow() : -1;
        if (row < 0 || row >= int(r.rates.size()))
            return std::nullopt;
        return r.rates[std::size_t(row)];
    };
    p.FocusRateSearch = [] { return ratePopup().popup && ratePopup().popup->TakeKeys(); };
    p.HideRateSearch = hideRateSearch;
    p.MoveRateSearch = [] {
        if (ratePopup().popup)
            ratePopup().popup->Move(false);
    };
    // Creates the shared suburb picker once; a later call keeps the existing one.
    programHooks().CreateSuburbSearch = [] {
        if (!FSuburbSearch)
            FSuburbSearch = new TFSuburbSearch;
    };
}
