#pragma once

#include "jobedit/JobEditHooks.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QTableWidget;

// "Frequent Address Search": a customer's frequent addresses, or the
// site's global ones.
class TFAddressSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFAddressSearch(const QString &custcode, QWidget *parent = nullptr);

    QLineEdit *companyName = nullptr;
    QCheckBox *showGlobal = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QString clno;
    std::vector<TAddress> addresses;
    // Index into addresses of the one chosen; -1 for none.
    int selected = -1;

    // Loads the list from the server; false (with "Unknown Customer Code")
    // when no reply came.
    bool LoadAddresses();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void take();
};

// The chosen address; nothing when cancelled or when the list was empty.
std::optional<TAddress> FindZELAddress(const QString &custcode);
