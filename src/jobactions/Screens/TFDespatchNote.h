#pragma once

#include "jobactions/Screens/TActionDialog.h"

#include <memory>

class TListJob;
class TZELJob;

// "Despatch Note": changes the job's despatch note on the server.
class TFDespatchNote : public TActionDialog {
    Q_OBJECT
public:
    explicit TFDespatchNote(const TListJob &job, QWidget *parent = nullptr);
    explicit TFDespatchNote(const TZELJob &job, QWidget *parent = nullptr);
    ~TFDespatchNote() override;

    QLineEdit *despatchNote = nullptr;
    void accept() override;

private:
    void build(int book, const QString &customer, const QString &service, const QString &from, const QString &to,
               const QString &note);
    std::unique_ptr<TListJob> myJob;
    std::unique_ptr<TZELJob> zelJob;
};

// Open at p (raised to fit the screen); send on OK. True when sent and accepted.
bool ChangeDespatchNote(const QPoint &p, const TListJob &j);
bool ChangeDespatchNote(const QPoint &p, const TZELJob &j);
