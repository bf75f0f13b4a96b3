#pragma once

#include "link/Records.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

// The name question of the service-area and zone windows: true on OK with
// str set to the typed text (untrimmed); an empty name is refused.
bool GetServAreaName(QString &str, const QString &name);
bool GetZoneName(QString &str, const QString &name);

// "Service Area Definition": the ordered list of the site's service-area names.
class TFServAreaNames : public QDialog {
    Q_OBJECT
public:
    explicit TFServAreaNames(QWidget *parent = nullptr);

    void Load();
    void AddClick();
    void ModifyClick();
    void DeleteClick();
    // Saves and closes; refused when the file was not read at opening.
    void SaveClick();

    QList<TServAreaName> names;
    bool loaded = false;
    QListWidget *list = nullptr;
    QPushButton *btnSave = nullptr;

private:
    void Fill();
};

// True when the window closed with Save.
bool ServAreaNameDefinition();
