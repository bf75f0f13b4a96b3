#pragma once

#include "link/UnansweredSend.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

// "Generate Permanents" (every permanent job of one day) and, with
// numbers, "Generate a Permanent" (the listed ones, whatever their schedule).
class TFGeneratePermanents : public QDialog {
    Q_OBJECT
public:
    explicit TFGeneratePermanents(bool someNumbers, QWidget *parent = nullptr);

    QLineEdit *GenerateNumbers = nullptr; // only when generating listed permanents
    QDateEdit *GenerateDate = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Asks, sends, reports; stays open on No, a refusal or a missing answer.
    void accept() override;

private:
    UnansweredSend m_unanswered;
};

void RunGeneratePermanents();
void RunGeneratePermanent();
