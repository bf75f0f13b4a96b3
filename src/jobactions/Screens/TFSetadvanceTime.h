#pragma once

#include "link/UnansweredSend.h"

#include <QDateTime>
#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class TListJob;

// "Set advance time": moves the ready time of many unallocated jobs of one
// service area to one new date and time.
class TFSetadvanceTime : public QDialog {
    Q_OBJECT
public:
    explicit TFSetadvanceTime(QWidget *parent = nullptr);
    ~TFSetadvanceTime() override;

    QComboBox *saBox = nullptr;
    QLineEdit *custCode = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QTimeEdit *DateTimePicker2 = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QLabel *selectedCount = nullptr;
    QTreeWidget *ListView1 = nullptr;

    void updatelist();
    void updateCountLabel();
    void setChecked(bool on);
    void Button2Click();

    // The pause before the count is shown, while the changes arrive.
    static int settleMs;

private:
    std::vector<TListJob> m_rows;
    UnansweredSend m_unanswered;
};

void CreateSetAdvanceTime();
