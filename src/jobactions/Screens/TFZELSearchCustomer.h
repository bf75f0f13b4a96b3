#pragma once

#include "link/CommandAnswer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QStatusBar;
class QTableWidget;
class QTimer;
class TFZELP;
struct CustomerMatches;

// "Customer Search": the server matches a code, name or phone while the
// despatcher types, ten customers at a time.
class TFZELSearchCustomer : public QDialog {
    Q_OBJECT
public:
    explicit TFZELSearchCustomer(QWidget *parent = nullptr);
    ~TFZELSearchCustomer() override;

    QLineEdit *CustomerCode = nullptr;
    QLineEdit *CustomerName = nullptr;
    QLineEdit *CustomerPhone = nullptr;
    QTableWidget *SearchList = nullptr;
    QTimer *SearchTimer = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLineEdit *edit = nullptr;
    QString Clno, CName;
    int k = 0;

    // Fills the chosen field from the caller's edit and starts the timer.
    void FormShow();
    // The search connection: its own, so a slow search never holds up the
    // console's other requests.
    TFZELP &connection() { return *zelp; }
    bool searching() const { return inFlight; }

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SearchTimerTimer();
    void searchDone(const CommandAnswerWith<CustomerMatches> &answer);
    void acceptWhatIsTyped();
    void loadCustomers(const CustomerMatches &matches);
    void copySelectedRow();
    void fitColumns();
    void focusField(QLineEdit *field);
    QLineEdit *fieldWithFocus() const;

    std::unique_ptr<TFZELP> zelp;
    bool inFlight = false;
    // A key typed while a search was out: search again when it is back.
    bool searchAgain = false;
    // Enter came while a search was due or out: take its first customer.
    bool acceptOnAnswer = false;
};

// Opens "Customer Search" for F5, F6 or F7 only; true with the chosen code
// and name (the edit, when given, also gets the code).
bool ZELCustomerSearch(QLineEdit *edit, QString &clno, QString &cname, int key);
