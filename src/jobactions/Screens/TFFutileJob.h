#pragma once

#include "jobactions/Screens/TActionDialog.h"

class TListJob;

// "Futile Reason": a futile number from the server and the reason; the
// caller marks the job futile.
class TFFutileJob : public TActionDialog {
    Q_OBJECT
public:
    explicit TFFutileJob(const TListJob &job, QWidget *parent = nullptr);

    // Asks the server for the next futile number; false when none came.
    bool RequestFutileNumber();

    int futileno = 0;
    QLabel *FutileNumber = nullptr;
    QLineEdit *Reason = nullptr;
    void accept() override;
};

bool SetFutile(int x, int y, const TListJob *job, int &futileno, QString &reason);
