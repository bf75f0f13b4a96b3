#pragma once

#include "link/UnansweredSend.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <map>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class TStop;
class TZELJob;

// "Modify stop times": corrects the arrival and departure of each stop of a
// job and sends the changed ones.
class TFModifyStopTimes : public QDialog {
    Q_OBJECT
public:
    explicit TFModifyStopTimes(const TZELJob &job, QWidget *parent = nullptr);
    ~TFModifyStopTimes() override;

    QTableWidget *modTimeGrid = nullptr;
    QPushButton *Button3 = nullptr; // "Discard Changes"
    QPushButton *saveBtn = nullptr;
    QPushButton *Button1 = nullptr; // "Close"

    std::vector<TStop> backupList;
    std::vector<TStop> displayList;

    // Applies the text typed into a date or time cell of a stop's row.
    void editValidation(int col, int row, const QString &text);
    void Button3Click();
    // Sends the changed times; closes only when the server took them.
    void saveBtnClick();

private:
    void fillGrid();
    int m_book = 0;
    QDate m_bday;
    int m_driver = 0;
    bool m_filling = false;
    // What was last typed into each date and time cell (row, column).
    std::map<std::pair<int, int>, QString> m_typed;
    UnansweredSend m_unanswered;
};

void CreateModifyStopTimes(const TZELJob &job);
