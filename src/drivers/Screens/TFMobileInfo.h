#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TdriverDetails;

// "Mobile Information": the status report a driver's mobile sent, beside the
// driver's contact details; "Clear Info" clears the report's message.
class TFMobileInfo : public QDialog {
    Q_OBJECT
public:
    TFMobileInfo(const TdriverDetails &driver, const QString &report, QWidget *parent = nullptr);

    QLabel *DriverNumber = nullptr;
    QLabel *DriverName = nullptr;
    QLabel *Mobile = nullptr;
    QLabel *EMail = nullptr;
    QLabel *Phone = nullptr;
    QPlainTextEdit *Report = nullptr;
    QPushButton *ClearInfo = nullptr;
    QPushButton *Cancel = nullptr;
};

// The window for the driver (by despatch number, else by number); true when
// the despatcher chose "Clear Info". False without a window for a driver the
// driver list does not hold.
bool ShowMobileInfo(int drno, const QString &report);
