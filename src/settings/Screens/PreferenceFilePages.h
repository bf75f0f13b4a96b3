#pragma once

#include "link/Records.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

// The two pages of the Preferences window kept in server files of their
// own: "Driver Late Job Queries" (page 12, driverReminders.xml) and "Auto
// Query Services" (page 15, autoquery.xml). A file that could not be read
// is never written back.
class PreferenceFilePages : public QObject {
    Q_OBJECT
public:
    explicit PreferenceFilePages(QObject *parent = nullptr);

    QWidget *BuildPage(int page, QWidget *parent);
    // Choosing page 12 empties its fields and lists the rules again.
    void PreparePage(int page);

    // autoquery.xml: read while the preferences load, written while they save.
    bool LoadAutoQuery();
    bool SaveAutoQuery();
    // driverReminders.xml.
    bool LoadReminders();
    void SaveReminders();

    // Page 15: one side per group.
    struct QuerySide {
        QStringList codes;
        QListWidget *list = nullptr;
        QLineEdit *code = nullptr;
        QLineEdit *message = nullptr;
        QPushButton *save = nullptr;
        QPushButton *remove = nullptr;
    };
    QuerySide pickup;
    QuerySide drop;
    bool autoQueryLoaded = false;
    void QueryClicked(QuerySide &s);
    void QuerySave(QuerySide &s);
    void QueryDelete(QuerySide &s);

    // Page 12.
    QList<TReminderService> dRemind;
    bool remindersChanged = false;
    bool remindersLoaded = false;
    QTableWidget *rulesGrid = nullptr;
    QLineEdit *serviceCode = nullptr;
    QLineEdit *rateTable = nullptr;
    QLineEdit *firstPerc = nullptr;
    QLineEdit *firstMin = nullptr;
    QLineEdit *secondPerc = nullptr;
    QLineEdit *secondMin = nullptr;
    void RuleClicked();
    void ReminderSave();
    void ReminderDelete();

private:
    QWidget *BuildQueryPage(QWidget *parent);
    QWidget *BuildQuerySide(QuerySide &s, const QString &heading, const QString &messageCaption, QWidget *parent);
    QWidget *BuildRemindersPage(QWidget *parent);
    void ClearReminderFields();
    void FillRulesGrid();
};
