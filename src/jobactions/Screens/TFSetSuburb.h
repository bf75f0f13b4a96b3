#pragma once

#include "jobactions/Screens/TActionDialog.h"

class QListWidget;
class TSuburb;
class TdriverDetails;

// "Set Suburb": where a driver will be clear, is heading to or is on hold,
// chosen among the suburbs of the driver's company.
class TFSetSuburb : public TActionDialog {
    Q_OBJECT
public:
    // setClear: 1 clear, 2 heading to, 3 hold; dontsend only asks.
    TFSetSuburb(const TdriverDetails &driver, int setClear, bool dontsend, const QString &heading,
                QWidget *parent = nullptr);

    int drno = 0;
    int setClear = 1;
    bool dontsend = false;
    int company = 0;
    const TSuburb *selected = nullptr;

    QLabel *LClearTime = nullptr;
    QLineEdit *ClearTime = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *SuburbName = nullptr;
    // The type-ahead list under the suburb field.
    QListWidget *subsearch = nullptr;

    void SuburbNameChange();
    void SuburbNameExit();
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(const TSuburb *sub);
    bool processExits = false;
};

void SetDriverClearSuburb(int drno, int x, int y);
void SetDriverHeadToSuburb(int drno, int x, int y);
void SetDriverHoldSuburb(int drno, int x, int y);
bool GetDriverSuburb(int drno, int x, int y, const QString &caption, QString &subname, int &subno);
