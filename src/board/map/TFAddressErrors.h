#pragma once

#include <QDialog>
#include <QSet>

class QTreeWidget;

// "Driver Address Errors": the drivers whose home could not be found.
class TFAddressErrors : public QDialog {
    Q_OBJECT
public:
    TFAddressErrors(const QSet<int> &failed, QWidget *parent = nullptr);
    QTreeWidget *ListView1 = nullptr;
};
