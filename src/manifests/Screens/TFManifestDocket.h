#pragma once

#include "jobs/TCustomer.h"
#include "jobs/TZELJob.h"
#include "link/UnansweredJournal.h"
#include "link/UnansweredSend.h"
#include "link/tman.h"
#include "manifests/DocketRules.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class TFRateSearch;
namespace platform {
class AnswerWait;
}

// "Create Docket": one charge and driver-pay record for a manifest that has
// been run, priced by the server on a pseudo job of the manifest, made by
// the server on OK.
class TFManifestDocket : public QDialog {
    Q_OBJECT
public:
    static constexpr int Lines = 6;

    TFManifestDocket(const tman &manifest, const QDateTime &start, const QDateTime &finish, QWidget *parent = nullptr);
    ~TFManifestDocket() override;

    // One service line's edits (columns in the order the site shows them).
    struct Line {
        QLineEdit *service = nullptr;
        QLabel *desc = nullptr;
        QCheckBox *manual = nullptr;
        QLineEdit *cFrom = nullptr, *cTo = nullptr, *cBreak = nullptr, *cQty = nullptr;
        QLineEdit *priceEx = nullptr, *priceInc = nullptr;
        QLineEdit *dFrom = nullptr, *dTo = nullptr, *dBreak = nullptr, *dQty = nullptr, *dPay = nullptr;
    };
    std::array<Line, Lines> lines;
    QPushButton *okButton = nullptr;

    TZELJob myJob;
    std::optional<TCustomer> customer;
    QDateTime fromtime, tootime;
    int doc = 0;
    int docday = 0; // job day
    bool processExits = false;
    bool runningPrice = false;
    bool closeWindow = false;

    void DisplayServicesFromMyJob();
    void StoreFieldsToMyJob();
    // A pricing pass from the event loop, after the exit that asked for it.
    void RunPrice();
    // OK while a price is on its way: the form waits for it as for its own
    // save, which follows the price; a form closed meanwhile sends nothing.
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLines(QGridLayout *grid);
    void showJob();
    void priceNow();
    // The dialog's own pricing of a job whose line was cleared.
    void PriceScreen();
    TService *serviceOf(int line);
    std::vector<TService> &services();
    bool cancelling() const;
    void FigureLineRequirements(int n, const TService &s);
    // OK asks about a time line of more than a day or a pay above the
    // docket's charge; false at a No, the focus in that box.
    bool linesMaySave();
    // OK asks before a docket bills a line, or the whole manifest, at $0.00,
    // No ready; false at a No, the focus on that line.
    bool chargedOrAsked();
    // Everything the docket sends, in the window's terms, for the file.
    unanswered::Fields docketFields(const DocketRules::Span &span) const;

    void serviceChanged(int n);
    void serviceExit(int n);
    // A time box left: rewritten, or refused in words with the line's time
    // shown again (false).
    bool timeExit(int n, QLineEdit *edit);
    // A finishing time left: the side's quantity from its times, less its break.
    void toExit(int n, bool driver);
    void breakExit(int n, bool driver);
    void qtyExit(int n, bool driver);
    void priceExExit(int n);
    void priceIncExit(int n);
    void payExit(int n);

    const tman &m_manifest;
    TFRateSearch *m_rateSearch = nullptr;
    QLineEdit *m_rateEdit = nullptr;
    QPushButton *m_cancel = nullptr;
    std::array<QLabel *, 12> m_block{};
    bool m_shown = false;
    std::unique_ptr<platform::AnswerWait> m_okWait; // an OK waiting for the price
    bool m_closed = false;
};

// Makes the billing docket of a manifest; true with the docket's number and
// day when it was made, false when cancelled.
bool ManifestCreateDocket(const tman &manifest, int &doc, int &docday, QWidget *parent = nullptr);
