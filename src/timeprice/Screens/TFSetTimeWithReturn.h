#pragma once

#include "timeprice/Screens/TFSetTime.h"

class QCheckBox;
class QToolButton;
class RouteMapPane;

// The Set Time form of sites that time return trips: the customer side of
// the lines only, with a pickup and a drop return on every line, the job's
// references, one manual price override for the whole job, the route map and
// the costing buttons.
class TFSetTimeWithReturn : public TFSetTime {
    Q_OBJECT
public:
    explicit TFSetTimeWithReturn(QWidget *parent = nullptr);

    void FormShow() override;
    void FigureLineRequirements(int line) override;
    void Button1Click() override;
    // The costing buttons: Mark as Costed (Button3) and E-Mail (Button5).
    void costedClick(bool email);

    bool fromComplete = false;
    bool markAsCostedSelected = false;
    bool sendEmail = false;

    QLineEdit *pickupReturn(int line) const { return m_preturn[std::size_t(line)]; }
    QLabel *rate(int line) const { return m_rate[std::size_t(line)]; }
    QToolButton *clearButton(int line) const { return m_clear[std::size_t(line)]; }
    QLineEdit *ref1() const { return m_refs[0]; }
    QLineEdit *ref2() const { return m_refs[1]; }
    QLineEdit *ownNo() const { return m_refs[2]; }
    QCheckBox *manoverride() const { return m_override; }
    QPushButton *button3() const { return Button3; }
    QPushButton *button5() const { return Button5; }
    RouteMapPane *routePane() const { return WebBrowser1; }

protected:
    int fieldReturn(int line, bool driver, const TService &s) const override;
    int storedReturn(const TService &s, bool driver) const override;
    QString durationText(int minutes) const override;
    bool defaultTimesFor(const TService &s) const override;
    void afterPayInfo() override;
    void afterLinesShown() override;
    // The job's one override prices it: no line's Price (Inc) is typed.
    void openPriceInc(int) override {}
    void beforeRePrice() override;
    bool quantityHeld(int line) const override;
    bool checkCodesAfterDelete() const override;
    void rateTaken(int line, TService &s, const TRate &rate, bool newLine) override;

private:
    void pickupReturnExit(int line);
    void clearQuantity(int line);
    void referenceExit(int which);
    void setButtons();
    bool save(bool fromButton3Itself);

    std::array<QLineEdit *, Lines + 1> m_preturn{};
    std::array<QLabel *, Lines + 1> m_rate{};
    std::array<QToolButton *, Lines + 1> m_clear{};
    std::array<QLineEdit *, 3> m_refs{};
    QCheckBox *m_override = nullptr;
    QPushButton *Button3 = nullptr, *Button5 = nullptr, *btnProject = nullptr, *btnShowRoute = nullptr;
    QLabel *lblPickupTime = nullptr, *lblDropTime = nullptr;
    RouteMapPane *WebBrowser1 = nullptr;
    bool m_button3Itself = false;
};

bool SetJobTimeWithReturn(const TListJob &job, QDateTime &start, QDateTime &finish, bool complete);
bool SetJobTimeWithReturn(const TZELJob &job, QDateTime &start, QDateTime &finish, bool complete);
