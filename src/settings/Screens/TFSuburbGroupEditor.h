#pragma once

#include "settings/SuburbGroups.h"
#include "settings/Screens/TServerFileEditor.h"

class ColourBox;
class QListWidget;
class QPushButton;
class QTableView;
class SuburbListModel;

// The editor of named groups of suburbs kept in one server file: the colour
// zones ("zonecolours.xml", with a font and a background colour each) and
// the driver ranks ("ranks.xml"). A suburb belongs to at most one group;
// the rest are "available".
class TFSuburbGroupEditor : public TServerFileEditor {
    Q_OBJECT
public:
    struct Texts {
        const char *caption;
        const char *groupHeading;
        const char *suburbHeading;
        const char *addPrompt;
        const char *modifyPrompt;
        const char *deleteQuestion;
        const char *file;
        bool colours;
    };

    void GroupSelected();
    // Double-click or Enter on a grid: the current suburb changes sides.
    void AvailableChosen();
    void GroupSuburbChosen();
    // A click on the available grid's heading: column 1 orders it by postcode, 0 by name.
    void AvailableHeadingClicked(int column);
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    void MoveClick(int delta);
    void FontColourChosen(int colour);
    void BackColourChosen(int colour);

    int SelectedGroup() const;

    SuburbGroups data;
    QListWidget *groupList = nullptr;
    QTableView *groupGrid = nullptr;
    QTableView *availableGrid = nullptr;
    SuburbListModel *groupModel = nullptr;
    SuburbListModel *availableModel = nullptr;
    ColourBox *fontColour = nullptr; // zones only
    ColourBox *backColour = nullptr;
    QPushButton *btnSave = nullptr;

protected:
    TFSuburbGroupEditor(const Texts &texts, QWidget *parent);

    void ReadFiles(QStringList &unread) override;
    bool WriteFile(QString *error) override;
    QString FileName() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    const Texts m_texts;

private:
    void FillGroups(int select);
    void ShowGroup(int group);
};

// "Zone Definitions": the colour zones.
class TFZoneColourDef : public TFSuburbGroupEditor {
    Q_OBJECT
public:
    explicit TFZoneColourDef(QWidget *parent = nullptr);

protected:
    void AfterSave() override;
};

// "Rank Maintenance": the ranks where vacant cars wait.
class TFRankMaint : public TFSuburbGroupEditor {
    Q_OBJECT
public:
    explicit TFRankMaint(QWidget *parent = nullptr);

protected:
    void AfterSave() override;
};

// True when closed with "&Save" (the file written and read again).
bool RunServZoneColourMaint();
bool RunRankMaint();
