#pragma once

#include "link/Currency.h"

class QLineEdit;
class TCustomer;
class TService;

// One of the job form's six service rows: rate code, description, quantity
// and the amounts without and with GST of the line shown.
class TModService {
public:
    struct Look {
        bool usa = false;            // no amounts with GST
        bool overrideOn = false;     // "Manually Override Pricing" shown and checked
        double gstValue = 10;
    };

    // Shows a line (nullptr empties the row). again: the row shows the same
    // stop again, so what the despatcher has typed and not left stays.
    void SetService(const TService *svc, const TCustomer *customer, const Look &look, bool again = false);
    bool hasService() const { return m_hasService; }

    QLineEdit *code = nullptr;
    QLineEdit *desc = nullptr;
    QLineEdit *qty = nullptr;
    QLineEdit *TEx = nullptr;
    QLineEdit *TInc = nullptr;
    bool f10 = false;

private:
    bool m_hasService = false;
};

// An edit made editable (and a tab stop) or read-only.
void SetEditable(QLineEdit *edit, bool editable, bool tabStop);
