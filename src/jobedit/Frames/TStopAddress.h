#pragma once

#include <QObject>
#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TStop;

// One stop's box in the job form's strip: the suburb as caption, the stop
// number, five address lines, the address buttons and, where legs mark
// pickups, the pickup check box.
class TStopAddress : public QObject {
    Q_OBJECT
public:
    static constexpr int Width = 257;
    static constexpr int Pitch = 267; // boxes stand this far apart
    static constexpr int Lines = 5;

    TStopAddress(int l, QWidget *sb, int legno, bool withPickup);
    ~TStopAddress() override;

    // Caption, address lines, pickup flag and "legno/legs".
    void SetAddress(const TStop &stp, const QString &caption, int legno, int legs);
    void SetCaption(const QString &caption);
    void SetNumber(int legno, int legs);
    void SetLines(const QStringList &lines);
    QStringList lines() const;
    void setLeft(int x);
    int left() const;

    QGroupBox *gb = nullptr;
    QToolButton *fa = nullptr; // "Frequent Address Search"
    QToolButton *ca = nullptr; // "Fill In Customers Address"
    QLabel *lbl = nullptr;
    std::array<QLineEdit *, Lines> edit{};
    QCheckBox *pickup = nullptr;

signals:
    void frequentAddressClicked(TStopAddress *box);
    void customerAddressClicked(TStopAddress *box);
    void suburbClicked(TStopAddress *box);
    void pickupClicked(TStopAddress *box, bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
