#pragma once

#include "jobs/TListJob.h"
#include "link/UnansweredJournal.h"
#include "manifests/ManifestSmsRules.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

// "SMS Customer" for one job, "SMS Customers for Manifest" for every job of
// a manifest: a message composed from a template per job, sent by the
// server, which marks the job customer-contacted and notes the message.
// Works on copies of the jobs.
class TFManifestSendSMS : public QDialog {
    Q_OBJECT
public:
    TFManifestSendSMS(const std::vector<TListJob> &jobs, const TListJob *job, const QString &description,
                      QWidget *parent = nullptr);

    QString GetSMSText(const TListJob &job) const;
    // The send time that applies now (none: as soon as possible).
    std::optional<QDateTime> sendTime() const;

    std::optional<TListJob> oneJob;
    std::vector<TListJob> myJobList;
    int currentJob = 0;
    std::vector<ttemplate> templates;

    QLabel *lblDescription = nullptr;
    QComboBox *cmbTemplate = nullptr;
    QPushButton *btnSaveTemplate = nullptr;
    QPushButton *btnDeleteTemplate = nullptr;
    QLineEdit *edtReplyTo = nullptr;
    QPlainTextEdit *memTemplate = nullptr;
    QLabel *lblTemplateCount = nullptr;
    QLabel *lblJob = nullptr;
    QLabel *lblSuburb = nullptr;
    QLabel *lblRef1 = nullptr;
    QLabel *lblRef2 = nullptr;
    QPlainTextEdit *memExample = nullptr;
    QLabel *lblExampleCount = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QCheckBox *chkSendAt = nullptr;
    QDateEdit *datePicker = nullptr;
    QTimeEdit *timePicker = nullptr;
    QCheckBox *chkPickups = nullptr;
    QLabel *lblSendTime = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void build();
    void FormShow();
    void fillTemplates(int select);
    void templateChosen(int index);
    void templateChanged();
    void showPreview();
    void showExample(const QString &text);
    void updateSendTime();
    void insertPlaceholder(const QString &placeholder);
    void saveTemplateClick();
    void deleteTemplateClick();
    void sendClick();
    // Sends the confirmed messages, one request each, as one act on file;
    // false when none could go for want of that file (the window stays).
    bool sendAll(const std::vector<const TListJob *> &jobs);
    // What the despatcher chose for them, in the window's terms.
    unanswered::Fields sentFields() const;
    void reportOutcome(int counted, int failed, const QString &reason);
    const TListJob *previewJob() const;

    bool m_admin = false;
};

// Opens the dialog for one job (job given) or for every job of the list.
void RunManifestSendSMS(const std::vector<TListJob> &jobs, const TListJob *job, const QString &description);
