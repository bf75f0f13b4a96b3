#pragma once

#include "jobs/TZELJob.h"
#include "link/UnansweredSend.h"
#include "link/TDrivMods.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class WebPage;

namespace pugi {
class xml_node;
}

// "Driver Modifications": the extra charges drivers entered on their
// mobiles, for a day or all days; the chosen one with its job as a page
// headed by the driver's captured signature; deleting them, changing the
// job's fees and printing the list.
class TFDriverMods : public QWidget {
    Q_OBJECT
public:
    explicit TFDriverMods(QWidget *parent = nullptr);
    ~TFDriverMods() override;

    void FormShow();
    void StartupTimer();
    void ReloadClick();
    void PrintClick();
    void DeleteClick();
    void DeleteSelectedClick();
    void driverModButtonClick();
    // The detail area for a modification; null clears it.
    void ShowMod(const TDrivMods *mod);
    void ShowJob(const TDrivMods *mod, int jobno, const QDate &jobday);
    void RefreshJobTimer();

    // The list's lines in order, and the modification of a line.
    int lineCount() const;
    const TDrivMods &line(int i) const;
    // The page's job once its status came back; none before.
    const TZELJob *pageJob() const { return myJob.get(); }
    QString pageHtml() const { return m_html; }
    int currentBook = 0;
    QDate currentBDay;
    int currentDr = 0;

    QToolButton *ReloadButton = nullptr;
    QToolButton *PrintButton = nullptr;
    QCheckBox *ShowAllDates = nullptr;
    QDateEdit *SelectDate = nullptr;
    QPushButton *DeleteSelected = nullptr;
    QTreeWidget *List = nullptr;
    QLabel *DetailsHeading = nullptr;
    QLabel *KindHeading = nullptr;
    QLabel *DescriptionLabel = nullptr;
    QLineEdit *Description = nullptr;
    QLabel *ValueLabel = nullptr;
    QLineEdit *Value = nullptr;
    QPushButton *FeeButton = nullptr;
    QPushButton *Delete = nullptr;
    WebPage *Browser = nullptr;
    QTimer *Startup = nullptr;
    QTimer *RefreshJob = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A deferred page load, kept as values so a reload of the list cannot
    // pull them away.
    struct Pending {
        int jobNo = 0;
        QDate date;
        bool hasMod = false;
        int drno = 0;
        int sig = 0;
        QString signame;
        int id = 0;
    };

    void addLine(const TDrivMods &m);
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void clearPage();
    void jobStatusArrived(const pugi::xml_node &root);
    void selectLine(int row);
    // Asks the server to delete them; false (with the refusal, or that no
    // answer came, shown) when it did not.
    bool deleteOnServer(const std::vector<TDrivMods> &mods, QPushButton *pressed);
    void removeLines(const std::vector<int> &ids);
    std::vector<int> selectedRows() const;

    std::vector<TDrivMods> m_lines; // the list's records, in line order
    Pending pending;
    std::unique_ptr<TZELJob> myJob;
    QString sigLine;
    QString m_html;
    bool m_showingSelection = false;
    // A deletion that got no answer: any later one asks first, No ready.
    UnansweredSend m_unansweredDelete;
};

// The one window while it is open.
extern QPointer<TFDriverMods> FDriverMods;

// Creates the window when it is not open and shows it (or brings it up).
void RunDriverModsScreen();
