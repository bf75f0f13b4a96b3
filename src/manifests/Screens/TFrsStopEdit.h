#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct TrsStop;

// "Run Sheet Stop Edit": a stop's name and address, written back into the
// builder's stop on "Save"; nothing goes to the server.
class TFrsStopEdit : public QDialog {
    Q_OBJECT
public:
    TFrsStopEdit(TrsStop &stop, QWidget *parent = nullptr);

    TrsStop &stop;
    QLabel *stopId = nullptr;
    QLineEdit *stopName = nullptr;
    std::array<QLineEdit *, 3> address{};
    QLineEdit *suburb = nullptr;
    QLineEdit *postcode = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnUseAddress = nullptr;
    QTableWidget *actions = nullptr;

    void Save();

protected:
};

extern TFrsStopEdit *FrsStopEdit;
void CreateRSStopEdit(TrsStop &stop, QWidget *parent = nullptr);
