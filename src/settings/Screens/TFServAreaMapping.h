#pragma once

#include "link/SettingsFiles.h"
#include "settings/Screens/TServerFileEditor.h"

class QLineEdit;
class QTableWidget;

// "Area Mapping": the target of every named service area, kept in
// "servarearedirect.xml"; an area not redirected maps to itself.
class TFServAreaMapping : public TServerFileEditor {
    Q_OBJECT
public:
    explicit TFServAreaMapping(QWidget *parent = nullptr);

    // Selecting a row: its target into the entry field.
    void RowSelected();
    // Enter in the entry field: the target of the current row (see RedirectRules).
    void TargetEntered();

    TAreaRedirects map{};
    int areaCount = 0; // named areas, the grid's rows
    QTableWidget *grid = nullptr;
    QLineEdit *entry = nullptr;

protected:
    void ReadFiles(QStringList &unread) override;
    bool WriteFile(QString *error) override;
    QString FileName() const override;
    void AfterSave() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// True when closed with "&Ok" (the file written).
bool RunServAreaMapping();
