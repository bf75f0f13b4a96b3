#pragma once

#include "timeprice/Screens/TFSetTimeOrvel.h"
#include "timeprice/VKRRules.h"

class QComboBox;

// The Set Time form of the VKR site: the Orvel form with the depot times and
// their return modes, a customer and a driver hourly rate on every line, the
// fuel levy calculator and Mark as Costed.
class TFSetTimeVKR : public TFSetTimeOrvel {
    Q_OBJECT
public:
    explicit TFSetTimeVKR(QWidget *parent = nullptr);

    void FormShow() override;
    void FigureLineRequirements(int line) override;
    bool fieldsMaySave() override;
    void Button1Click() override;
    void Button5Click();
    void depotExit(QLineEdit *edit);
    void returnCalculate(bool driver);

    QLineEdit *customerRate(int line) const { return m_rates[0][std::size_t(line)]; }
    QLineEdit *payRate(int line) const { return m_rates[1][std::size_t(line)]; }
    QLineEdit *startJob() const { return m_depot[0]; }
    QLineEdit *finishJob() const { return m_depot[1]; }
    QLineEdit *startJobDriver() const { return m_depot[2]; }
    QLineEdit *finishJobDriver() const { return m_depot[3]; }
    QComboBox *customerReturn() const { return m_return[0]; }
    QComboBox *driverReturn() const { return m_return[1]; }
    QLineEdit *fuelLevyP() const { return m_fuelLevy; }
    QPushButton *markAsCosted() const { return Button3; }

protected:
    void afterPayInfo() override;
    void afterLinesShown() override;
    void afterRePrice() override;
    void rateTaken(int line, TService &s, const TRate &rate, bool newLine) override;

private:
    void rateExit(int line, bool pay);
    QDateTime depotMoment(QTime t, bool leave) const;

    std::array<std::array<QLineEdit *, Lines + 1>, 2> m_rates{};
    std::array<QLineEdit *, 4> m_depot{};
    std::array<QComboBox *, 2> m_return{};
    QLineEdit *m_fuelLevy = nullptr;
    QPushButton *Button3 = nullptr;
    bool m_costed = false;      // Mark as Costed started the save
};

bool VKRSetJobTime(const TListJob &job, QDateTime &start, QDateTime &finish, bool complete);
bool VKRSetJobTime(const TZELJob &job, QDateTime &start, QDateTime &finish, bool complete);
