#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <QPointer>

class TFSuburbSearch;
class TSuburb;
class TdriverDetails;

// "Set Suburb": where a driver will be clear, is heading to or is on hold,
// picked in the suburb pop-up under the suburb field (among the suburbs of
// the driver's company).
class TFSetSuburb : public TActionDialog {
    Q_OBJECT
public:
    // setClear: 1 clear, 2 heading to, 3 hold; dontsend only asks.
    TFSetSuburb(const TdriverDetails &driver, int setClear, bool dontsend, const QString &heading,
                QWidget *parent = nullptr);
    ~TFSetSuburb() override;

    int drno = 0;
    int setClear = 1;
    bool dontsend = false;
    int company = 0;
    const TSuburb *selected = nullptr;

    QLabel *LClearTime = nullptr;
    QLineEdit *ClearTime = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *SuburbName = nullptr;
    // The suburb pop-up of the field: made when the dialog opens and each
    // time the field is entered without one, let go when the field is left.
    QPointer<TFSuburbSearch> subsearch;

    void SuburbNameChange();
    void SuburbNameEnter();
    void SuburbNameExit();
    // "&Ok": the pop-up's current row is taken, then the command is sent.
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makePopup();
    void releasePopup();
    // The suburb becomes the chosen one and the field shows its name.
    void choose(const TSuburb *sub);
    bool processExits = false;
};

void SetDriverClearSuburb(int drno, int x, int y);
void SetDriverHeadToSuburb(int drno, int x, int y);
void SetDriverHoldSuburb(int drno, int x, int y);
bool GetDriverSuburb(int drno, int x, int y, const QString &caption, QString &subname, int &subno);
