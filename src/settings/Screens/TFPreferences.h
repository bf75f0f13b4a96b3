#pragma once

#include <QDialog>
#include <QStringList>

#include <pugixml.hpp>

class PreferenceAreaPages;
class PreferenceFieldPages;
class PreferenceFilePages;
class PreferenceListPages;
class QListWidget;
class QPushButton;
class QStackedWidget;

// "Preferences": the site preferences, the auto-query and driver reminder
// files and the buttons of the suburb-grouping editors, on 19 pages chosen
// from the category list. It reloads every preference when it opens, and
// OK writes every control back, saves, and has the console take the new
// values at once.
class TFPreferences : public QDialog {
    Q_OBJECT
public:
    explicit TFPreferences(QWidget *parent = nullptr);
    ~TFPreferences() override;

    // The opening steps. False when the preferences could not be read from
    // the server: the window is then not to be shown, since saving it would
    // write values the server no longer holds over the site's file.
    bool Open();
    // Shows the category's page and prepares it.
    void ChooseCategory(int index);
    int shownPage() const;
    // "&Ok": every step of the save; the window stays open when a field
    // holds what cannot be stored or the server did not take the save.
    void OkClick();

    // Called by the preference store while the window exists.
    bool LoadAutoQuery();
    bool SaveAutoQuery();

    static const QStringList &Categories();

    // "&Cancel": after a save the server refused, the console goes back to
    // the preferences read at opening.
    void reject() override;

    QListWidget *ListBox1 = nullptr;
    QStackedWidget *pages = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    PreferenceFieldPages *fields = nullptr;
    PreferenceListPages *lists = nullptr;
    PreferenceAreaPages *areas = nullptr;
    PreferenceFilePages *files = nullptr;

private:
    QWidget *BuildPage(int page);

    pugi::xml_document m_snapshot; // the preferences as read at opening
    bool m_saveFailed = false;
};

// The window while it is open; null otherwise.
extern TFPreferences *FPreferences;

// Opens the window modally (not when the preferences cannot be read).
void RunPreferences();
