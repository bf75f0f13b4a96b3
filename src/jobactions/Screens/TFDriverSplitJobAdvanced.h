#pragma once

#include "jobactions/Screens/TActionDialog.h"
#include "jobactions/SplitRules.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <memory>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TListJob;
class TZELJob;

// "Split Job": shares one job's driver pay between drivers, leg by leg and
// service by service, and saves the split to the server.
class TFDriverSplitJobAdvanced : public TActionDialog {
    Q_OBJECT
public:
    // One driver column: delete button, driver number, six share edits.
    struct TDriverSplit {
        QToolButton *EDel = nullptr;
        QLineEdit *EDriv = nullptr;
        std::array<QLineEdit *, JobSplit::Rows> Eserv{};
        int drno = 0;
    };

    explicit TFDriverSplitJobAdvanced(QWidget *parent = nullptr);
    ~TFDriverSplitJobAdvanced() override;

    // Loads the job and its stored split and adds the caller's driver;
    // false when the job cannot be loaded.
    bool LoadJob(int book, int jobDay, int newdriver);
    const TZELJob &job() const { return *myJob; }
    // Builds the columns, the particulars and the legs from the loaded split.
    void FormShow();

    void ShowLeg(int n);
    void RunLegExit(int n);
    void SpeedButton1Click(); // "Add another driver"
    void DeleteDriver(int column);
    void TotalPercentages();
    // Leaving a column's driver number: false when it names no driver.
    bool Edit11Exit(TDriverSplit *column);

    int currentLeg = 0;
    bool moveJob = false;
    std::vector<std::unique_ptr<TDriverSplit>> drivers;
    std::array<QLabel *, JobSplit::Rows> serviceFields{};
    std::array<QLabel *, JobSplit::Rows> totals{};
    QPushButton *PrevLeg = nullptr;
    QPushButton *NextLeg = nullptr;
    QPushButton *MoveJobButton = nullptr;
    QToolButton *AddDriver = nullptr;
    QScrollArea *ScrollBox1 = nullptr; // the driver columns
    QLabel *PickedUp = nullptr;
    std::array<QGroupBox *, 2> stopBoxes{};

    void done(int result) override;

private:
    TDriverSplit *addColumn(int drno);
    void relayColumns();
    void shareExit(QLineEdit *edit);
    void showStop(QGroupBox *box, int stop);
    bool completed() const;
    bool save();

    std::unique_ptr<TZELJob> myJob;
    JobSplit split;
    int newdriver = 0;
    QGridLayout *grid = nullptr;
    // Any split of the job left unanswered, from this dialog or one before.
    UnansweredSend m_unanswered{UnansweredSend::Scope::Record};
};

// Opens the advanced split at p for the job (job day YYYMMDD) with the
// caller's driver (0 for none). Returns drno when closed with Ok or Move Job,
// else 0; move tells Move Job; dperc becomes 0 when the split is confirmed
// without percentages.
int GetSplitJobDriverAdvanced(const QPoint &p, int book, int bday, int &dperc, bool &move, const QString &despno,
                              int drno);
int GetSplitJobDriverAdvanced(const QPoint &p, const TListJob &lj, int &dperc, bool &move, const QString &despno,
                              int drno);
int GetSplitJobDriverAdvanced(const QPoint &p, int book, const QDate &bday, int &dperc, bool &move,
                              const QString &despno, int drno);

// Keeps a dialog's top-left at p but at least 10 pixels inside the screen's
// bottom and right edges.
void PlaceInsideScreen(QWidget *form, const QPoint &p);
