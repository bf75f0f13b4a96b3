#pragma once

#include "jobs/TZELJob.h"
#include "link/UnansweredSend.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// "Add Signature": finds a job, shows its main details, and uploads a
// signature or proof-of-delivery document for one of its legs from a file
// (JPG, GIF or PDF) or straight from a scanner. Free, it takes one job
// after another; for one job, it closes after the upload.
class TFAddSignature : public QDialog {
    Q_OBJECT
public:
    explicit TFAddSignature(QWidget *parent = nullptr);
    ~TFAddSignature() override;

    // For one job: the number and date fixed.
    void SetJob(int book, const QDate &bday);
    void FormShow();
    void SearchClick();
    void UploadFileClick();
    void ScanImageClick();
    // Checks and sends one file to the job shown; false when it was refused
    // or did not go. pressed is the button that waits for the answer.
    bool UploadFile(const QString &fileName, QAbstractButton *pressed = nullptr);

    bool modal = false;
    QString tempfilename;
    // The job shown, which an upload goes to; none until a search finds it,
    // and none again once the number or the date is changed.
    const TZELJob *job() const { return myJob.get(); }

    QLineEdit *JobNumber = nullptr;
    QDateEdit *JobDate = nullptr;
    QToolButton *SearchButton = nullptr;
    QSpinBox *LegNo = nullptr;
    QLineEdit *PrintedName = nullptr;
    QPushButton *UploadButton = nullptr;
    QPushButton *ScanButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QLabel *BookLabel = nullptr;
    QLabel *ServiceLabel = nullptr;
    QLabel *CustomerTitle = nullptr;
    QLabel *CustomerLabel = nullptr;
    QLabel *DriverTitle = nullptr;
    QLabel *DriverLabel = nullptr;
    QLabel *PickupTime = nullptr;
    QLabel *DeliveryTime = nullptr;
    QLabel *PickupSuburb = nullptr;
    QLabel *DeliverySuburb = nullptr;
    QLabel *PickupAddress = nullptr;
    QLabel *DeliveryAddress = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clearCaptions();
    void showJob(const TZELJob &job);
    void forgetShownJob();
    // Says why nothing may go yet, at the box to put right.
    bool mayUpload();
    void enableButtons(bool upload, bool scan, bool cancel);
    void forgetScan();

    std::unique_ptr<TZELJob> myJob;
    QDate shownDay; // the day myJob was searched on
};

// Free: any job, one upload after another.
void RunAddSignature();
// For one job, its number and date fixed; closes after the upload.
void RunAddSignatureByJob(int book, const QDate &bday);
