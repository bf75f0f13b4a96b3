#pragma once

#include "link/Records.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// The small dialog that edits one geofence's code, description and radius.
class TFgeocodeAddLocation : public QDialog {
    Q_OBJECT
public:
    TFgeocodeAddLocation(TGeoFence &p, const QString &caption, QWidget *parent = nullptr);

    // OK: checks the entries (each failure shown, the dialog stays open) and copies them into p.
    void accept() override;

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Radius = nullptr;

protected:

private:
    TGeoFence &p;
};

// Run the dialog on r; true when it closed with OK. Tests may put their own
// editor in LocationEditor in place of the modal dialog.
bool AddLocation(TGeoFence &r, QWidget *parent = nullptr);
bool ModifyLocation(TGeoFence &r, QWidget *parent = nullptr);
extern std::function<bool(TGeoFence &r, const QString &caption)> LocationEditor;
