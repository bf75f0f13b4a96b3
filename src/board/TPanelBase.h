#pragma once

#include "board/TCallbackRegister.h"
#include "board/TPanelFactory.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class QColor;
class QHBoxLayout;
class QLabel;
class QToolButton;
class TListJob;
namespace platform {
class Registry;
}

// Set while a drag-and-drop allocation waits for its commands; no panel
// starts a drag meanwhile.
extern bool __global_indragdrop;

// The base of every panel the layout places. Its virtual functions are the
// panel's callbacks: Kind<Panel>() routes every slot of the register entry to
// them, so a panel overrides only the events it takes part in (the others do
// nothing and return false). A panel that is the main window's focus target
// for its kind names its role; creation then fills the main window's
// pointer and focus hook, and destruction empties them.
class TPanelBase : public QFrame {
    Q_OBJECT
public:
    enum class FocusRole { None, Unallocated, Allocated, AllocatedStops };

    explicit TPanelBase(QWidget *parent = nullptr);
    ~TPanelBase() override;

    // The form that holds the panel (the main window or a floating window);
    // null before creation.
    QWidget *parentForm() const { return m_parentForm; }
    bool created() const { return m_created; }

    // ---- the callbacks, one per line of CORVANE_PANEL_CALLBACKS: Create,
    // Destroy, Refresh, Keypress, ShowJob, ShowJobByNo, SelectDriver,
    // SelectJob, FormMoved, MessageToDriver, DrivAvailableRefresh,
    // AllocateDateChange and DriverStatusRefresh, each doing nothing and
    // answering the line's default (true for Create and Destroy, else false)
#define CORVANE_PANEL_VIRTUAL(Name, Type, Target, Result, SlotParams, PanelParams, ...) virtual Result Name PanelParams;
    CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_VIRTUAL)
#undef CORVANE_PANEL_VIRTUAL

    // The main window's focus target this panel is, and how it takes the keyboard.
    virtual FocusRole focusRole() const { return FocusRole::None; }
    virtual void FocusMe() {}

    // Opens a closed options panel to openWidth, or closes an open one (also
    // one still sliding), sliding it with an animation; closed runs once it
    // has closed. True when this slide closes it. Windows with an options
    // panel of their own slide it the same way.
    static bool slideOptionsPanel(QWidget *panel, int openWidth, std::function<void()> closed = {});

    // The register entry whose every slot calls these functions on the panel.
    static TCallbackRegister Callbacks();
    // A panel kind that makes a Panel(parent).
    template <class Panel>
    static TPanelKind Kind();

    // Runs the create and destroy callbacks with the base's own bookkeeping;
    // a panel of the main screen keeps its settings before it goes.
    bool attach(QWidget *parentForm);
    bool detach();

protected:
    // The panel's settings: read by its Create, written when it goes from the
    // main screen (a floating window's panel keeps none).
    virtual void loadSettings() {}
    virtual void saveSettings() {}
    bool onMainScreen() const;
    // The panel's own key: the form's name and the layout's name for the panel.
    platform::Registry settingsKey(const QString &form) const;
    // A value of the panel's key, as ReadStoredBool and ReadStoredInt read it.
    static bool storedBool(const platform::Registry &reg, const char *name, const char *def, bool current);
    static int storedInt(const platform::Registry &reg, const char *name, const char *def, int current);

    // The coloured bar across the top of a panel: the heading at the left
    // and the options button ("...") at the right; a panel inserts its own
    // widgets before the button.
    struct HeadingBar {
        QWidget *bar = nullptr;
        QHBoxLayout *layout = nullptr;
        QLabel *heading = nullptr;
        QToolButton *options = nullptr;
    };
    HeadingBar makeHeadingBar(const QString &text, const QColor &colour, bool bold);
    // The sunken box that echoes a typed driver number.
    QLabel *makeEntryBox(QWidget *parent);
    // An options panel whose rows scroll when the panel is lower than they
    // need, instead of being squeezed over one another. Its rows go into a
    // layout set on optionsBody(panel).
    static QWidget *makeOptionsPanel(QWidget *parent);
    static QWidget *optionsBody(QWidget *panel);
    // Closes a newly built options panel; the width it opens to: the design
    // width, or what its rows need when that is more.
    static int closeOptionsPanel(QWidget *panel, int designWidth);

private:
    void setMainWindowFocus(bool on);

    QPointer<QWidget> m_parentForm;
    bool m_created = false;
};

template <class Panel>
TPanelKind TPanelBase::Kind()
{
    TPanelKind kind;
    kind.create = [](QWidget *parent) -> QWidget * { return new Panel(parent); };
    kind.callbacks = Callbacks();
    return kind;
}
