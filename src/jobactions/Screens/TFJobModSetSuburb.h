#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class TFSuburbSearch;
class TStop;
class TSuburb;
class TZELJob;

// "Set Suburb": chooses a new suburb for one stop of a job, written into
// the stop on OK; sends nothing.
class TFJobModSetSuburb : public QDialog {
    Q_OBJECT
public:
    TFJobModSetSuburb(TZELJob &job, TStop &stop, QWidget *parent = nullptr);
    ~TFJobModSetSuburb() override;

    QLineEdit *SuburbName = nullptr;
    QLabel *JobNumber = nullptr; // empty for a job not booked yet
    TFSuburbSearch *subsearch = nullptr;
    const TSuburb *selected = nullptr;

    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makePopup();
    void releasePopup();
    void SuburbNameChange();
    // The suburb OK takes for what is typed: the one it names, or the
    // highlighted one it begins when the despatcher says so; nil (said why)
    // when the dialog is to stay open.
    const TSuburb *suburbForOk();
    void typeAgain();

    TZELJob &j;
    TStop &stp;
    bool processExits = false;
};

// True when the stop took a new suburb.
bool JobModModifySuburb(TZELJob &job, TStop &stop, int x, int y);
