#pragma once

#include "link/CommandAnswer.h"
#include "link/UnansweredSend.h"
#include "link/tman.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SuburbTypeAhead;

// "New Manifest" and, in modify mode, "Modify Manifest": a manifest's name,
// day, driver, company, start and finish suburbs, billing and note.
class TFNewManifest : public QDialog {
    Q_OBJECT
public:
    explicit TFNewManifest(bool modify, QWidget *parent = nullptr);

    QLineEdit *ManifestName = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QLineEdit *Driver = nullptr;
    QLabel *lblDriver = nullptr;
    QComboBox *Company = nullptr;
    QLineEdit *StartSuburb = nullptr;
    QLineEdit *FinishSuburb = nullptr;
    QLineEdit *ChargeJobNumber = nullptr;
    QCheckBox *dontbill = nullptr;
    QPlainTextEdit *additionalInfo = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    bool isModify = false;
    int selectedDriver = 0;
    // What OK sends, the dialog waiting for the answer; it closes only when
    // that is taken (a refusal is said by the sender). Empty: OK only closes.
    std::function<CommandAnswer()> send;
    SuburbTypeAhead *start = nullptr;
    SuburbTypeAhead *finish = nullptr;

    // Fills the dialog from a manifest (modify mode).
    void setManifest(const tman &m, bool dontBill);
    // The dialog's values into the header; the charge job number only when
    // the field is not empty (OK takes none that does not read).
    void results(tman &m, bool &dontBill) const;
    // A driver that is none is said and kept in the box to be put right.
    void DriverExit();

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void companyChanged();
    QString unknownDriver() const;
    // A driver or a charge job number that does not read is said at its box
    // before OK sends anything; true when refused.
    bool refuseTyped();

    UnansweredSend m_unanswered;
    int m_manid = 0; // the manifest modified
};

// What OK sends from the new manifest dialogs: the server's answer.
using ManifestSend = std::function<CommandAnswer(const tman &m, bool dontBill)>;

// The new manifest's header from the dialog, sent by send before it closes;
// false on Cancel.
bool CreateNewManifest(tman &m, bool &dontBill, QWidget *parent, const ManifestSend &send);
// Edits a manifest's header in place, sent by send before the dialog closes;
// false (and nothing changed) on Cancel.
bool ModifyManifest(tman &m, bool &dontBill, QWidget *parent, const ManifestSend &send);
