#pragma once

#include "jobactions/Screens/TActionDialog.h"
#include "jobactions/TZELEvent.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class TZELJob;

// "Event Code Entry": records an event the server offers for the job.
class TFEventCodeEntry : public TActionDialog {
    Q_OBJECT
public:
    explicit TFEventCodeEntry(const TZELJob &job, QWidget *parent = nullptr);

    // Loads the job's event codes; false (after saying so) when none came.
    bool LoadEvents();

    QComboBox *ComboBox1 = nullptr; // event type
    QComboBox *eventCode = nullptr;
    QComboBox *JobCodeDescription = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    // Pickup, delivery, POD, any time.
    std::array<std::vector<TZELEvent>, 4> codes;

    void accept() override;

private:
    void typeChanged(int index);
    void codeChanged(int index);
    const TZELEvent *chosen() const;
    int m_book = 0;
    QDate m_bday;
    int m_setDay = 0;
};

void SetEventCode(const TZELJob &job);
