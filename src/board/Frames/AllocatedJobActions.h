#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class JobGridPanel;
class QComboBox;
class QFormLayout;
class QMenu;
class QSpinBox;
class QWidget;
class TDragDrop;
class TListJob;
struct JobKey;

// The job actions the allocated work panel and the all allocated work panel
// share: their row toolbars' buttons, the function keys and the options'
// look boxes.
namespace allocated {

// The toolbar actions on a panel's chosen job. Every dialog, menu and
// request pumps the event loop, so a job is looked up again by its key
// after each one rather than held.
class JobActions {
public:
    // showStops presents a menu of a job's stops the panel's way (at the
    // pointer, or under its toolbar).
    JobActions(JobGridPanel &panel, std::function<void(QMenu &)> showStops);

    // The chosen job to complete: none when nothing is chosen, or, with an
    // error box, when it is for a day after today.
    std::optional<TListJob> jobToComplete() const;
    // The proof of delivery of leg; with more than one drop and no leg
    // given (leg < 0), a menu of the drops first.
    void addPOD(int leg);
    // Picks the job up; with more than one pickup a menu of the stops, the
    // ones done checked.
    void pickup();
    void changeVehicle(QPoint at);
    // Messages the driver about the stop he goes to next; once the job is
    // picked up and has more than one drop, about the drop chosen in a menu.
    void directDriver();
    void markFutile(QPoint at);
    // The job form for the fees; Job Details shows the job again after a change.
    void changeFees(bool forceRefresh, bool fromDocket);
    // What a drag of the chosen job carries where the panel lets it go.
    std::unique_ptr<TDragDrop> dragObject(const std::function<bool(const TListJob &)> &draggable) const;

    // The menu the stops are chosen in.
    QMenu *stopsMenu() const { return m_stops; }

private:
    // Job Details and the recommendation show the job again, where it is still there.
    void showAgain(const JobKey &key) const;

    JobGridPanel &m_panel;
    std::function<void(QMenu &)> m_showStops;
    QMenu *m_stops;
};

// The function keys both panels take, on the chosen job (none: empty).
struct FunctionKeys {
    // Runs before F3, F5, F7 and F8 act (the driver number being typed is done with).
    std::function<void()> before;
    // The job the panel family last completed with F3 (see KeyMayComplete).
    int *lastCompleted = nullptr;
    std::function<void()> split; // F11: the toolbar's split, at its place
};
// F7 and F8 step the driver, F5 deallocates, F3 completes with the checks,
// F11 splits; false for any other key, or for a job key with no job chosen.
bool FunctionKey(int fkey, const std::optional<TListJob> &job, const FunctionKeys &keys);

// The detail size and colour boxes heading a panel's options.
struct LookBoxes {
    QSpinBox *fontSize = nullptr;
    QComboBox *background = nullptr;
    QComboBox *text = nullptr;
    QComboBox *preallocated = nullptr; // only where asked for
    QComboBox *heading = nullptr;
};
struct LookColours {
    int background = 0;
    int text = 0;
    int heading = 0;
    std::optional<int> preallocated; // the preallocated jobs' colour box, where given
};
// Adds the boxes, set to the colours, to form; their parent is options.
LookBoxes AddLookRows(QFormLayout &form, QWidget *options, const LookColours &colours);

}
