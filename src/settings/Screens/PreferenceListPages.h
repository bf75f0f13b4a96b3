#pragma once

#include "settings/PreferenceListRules.h"

#include <QObject>
#include <QStringList>

class ColourBox;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// The list pages of the Preferences window: highlighted services, vehicles
// and notes (pages 9 to 11), available drivers (13), the late-job ignore
// lists (16) and the administrator users (17). They work on copies, which
// reach the preferences only through OK.
class PreferenceListPages : public QObject {
    Q_OBJECT
public:
    explicit PreferenceListPages(QObject *parent = nullptr);

    QWidget *BuildPage(int page, QWidget *parent);

    // Opening: the lists from their preferences.
    void ShowValues();
    // Choosing a page empties the entry fields of pages 9 and 10.
    void PreparePage(int page);
    // OK: the "&Save" of page 9 or 10 when it is the page shown, then the
    // lists into their preferences.
    // False when the shown page's rule was refused (said at its box).
    bool SavePending(int shownPage);
    void StoreValues();

    // A highlight page: list, fields and buttons.
    struct HighlightPage {
        listrules::RuleKind kind;
        listrules::RuleList rules;
        QListWidget *list = nullptr;
        QLineEdit *code = nullptr;
        ColourBox *colour = nullptr;
        ColourBox *lineColour = nullptr; // services
        QLineEdit *grouping = nullptr;    // services
        QLineEdit *minutes = nullptr;     // services
        QCheckBox *bold = nullptr;        // services, vehicles
        QCheckBox *italic = nullptr;
        QPushButton *save = nullptr;
        QPushButton *remove = nullptr;
    };
    // A list of plain strings with its field and buttons.
    struct StringListPage {
        QStringList entries;
        QListWidget *list = nullptr;
        QLineEdit *field = nullptr;
        QPushButton *add = nullptr;
        QPushButton *modify = nullptr;
        QPushButton *remove = nullptr;
        bool addTrimmed = true;
        bool keepAfterModify = false; // the drivers list keeps the text
        bool users = false;           // the administrators: Delete asks about oneself
        bool driverNumbers = false;   // entries are driver numbers, kept as the lists write them
    };

    HighlightPage services{listrules::RuleKind::Service, {}};
    HighlightPage vehicles{listrules::RuleKind::Vehicle, {}};
    HighlightPage notes{listrules::RuleKind::Note, {}};
    StringListPage ignoreServices;
    StringListPage ignoreDrivers;
    StringListPage users;
    QListWidget *drivers = nullptr;

    // The page actions, for the buttons and for tests.
    void RuleClicked(HighlightPage &p);
    // False when a number of the rule does not read (said at its box).
    bool RuleSave(HighlightPage &p);
    void RuleDelete(HighlightPage &p);
    void EntryClicked(StringListPage &p);
    void EntryAdd(StringListPage &p);
    void EntryModify(StringListPage &p);
    void EntryDelete(StringListPage &p);

private:
    QWidget *BuildHighlightPage(HighlightPage &p, QWidget *parent);
    QWidget *BuildStringList(StringListPage &p, const QString &heading, const QString &fieldCaption, QWidget *parent);
    QWidget *BuildDriversPage(QWidget *parent);
    void ClearRuleFields(HighlightPage &p, bool noColour);
    // A text of the drivers list that is no driver's number is said at its box; true when refused.
    bool refuseDriverEntry(StringListPage &p);
    void FillRules(HighlightPage &p);
    void FillEntries(StringListPage &p);
    void FillDrivers();
};

// Typing in the field comes out in capitals.
void TypeInCapitals(QLineEdit *edit);
