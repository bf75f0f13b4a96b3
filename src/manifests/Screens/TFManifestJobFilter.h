#pragma once

#include "manifests/JobFilterRules.h"

#include <QDialog>

#include <vector>

class ManifestBuilderData;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Manifest Job Filter": the conditions of a planning window's job filter,
// with the site's named filters. Every close hands the conditions back.
class TFManifestJobFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFManifestJobFilter(std::vector<TJobFilter> &oldFilter, QWidget *parent = nullptr);

    void done(int result) override;

    std::vector<TJobFilter> &oldFilter;
    std::vector<TJobFilter> current; // the lines of "Current Filters"
    std::vector<TJFtemplate> templates;

    QListWidget *lstFilters = nullptr;
    QComboBox *cmbType = nullptr;
    QLineEdit *edtValue = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QComboBox *cmbTemplate = nullptr;
    QPushButton *btnSaveTemplate = nullptr;
    QPushButton *btnDeleteTemplate = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnDone = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showLines();
    void fillTemplates(int select);
    bool isTimeType() const;
    void addClick();
    void deleteClick();
    void clearClick();
    void templateChosen(int index);
    void saveTemplateClick();
    void deleteTemplateClick();

    bool m_admin = false;
    bool m_committed = false;
};

// Runs the dialog on a planning window's filter, which it changes in place.
void RunManifestJobFilter(std::vector<TJobFilter> &filter);
// "Filter Jobs" of a planning window: the dialog on the window's filter,
// after which data accepts only the jobs the filter matches (the window
// rebuilds its list). The filter's one-line description.
QString FilterPlanningJobs(std::vector<TJobFilter> &filter, ManifestBuilderData &data);
