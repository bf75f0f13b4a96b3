#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <array>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TListJob;

// "Split Job": the driver a job is split with or moved to and the pickup
// driver's percentage, or a driver for each extra service of the job.
class TFDriverSplitJob : public TActionDialog {
    Q_OBJECT
public:
    // One extra service's row of "Multiple Driver Allocation".
    struct ExtraRow {
        QLineEdit *service = nullptr;
        QLineEdit *driver = nullptr;
        QPushButton *DrNo = nullptr;
    };

    explicit TFDriverSplitJob(const TListJob &job, QWidget *parent = nullptr);
    ~TFDriverSplitJob() override;

    void FormShow();
    void RadioGroup1Click();
    void MoveJobClick();
    // False when the driver field names an unknown or unavailable driver.
    bool Edit1Exit();
    void DrNoClick(int row);
    void Edit8Exit();
    // Sends the extra services' drivers; what the answer says is not read.
    // False when it did not go, or no answer came.
    bool AddMultiDrivers();
    bool onMultiDriverPage() const;

    QTabWidget *pages = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *MoveJob = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *percentItems = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *ErrorDetails = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLabel *AddDriverLabel = nullptr;
    std::array<ExtraRow, 5> rows{};
    QPushButton *Button3 = nullptr; // "Assign Multi Driver"
    int drno = 0;

    void done(int result) override;

private:
    std::unique_ptr<TListJob> j;
    UnansweredSend m_unanswered;
};

// Opens the simple split at p (see the header's callers): the chosen
// driver's number, 0 when cancelled, unknown or assigned per service.
int GetSplitJobDriver(const QPoint &p, const TListJob &lj, int &dperc, bool &move, const QString &despno, int drno);
// With split percentages turned off a split is only confirmed: the driver,
// or 0 when the despatcher says no, and no percentage. Empty when the split
// form must ask.
std::optional<int> SplitWithoutPercentage(const QString &despno, int drno, int &dperc);
