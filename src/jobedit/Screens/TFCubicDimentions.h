#pragma once

#include "jobedit/CubicRules.h"
#include "jobedit/TCubic.h"

#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TNote;

// "Cubic Dimensions": up to ten goods lines with their volume and cubic
// weight; the chargeable weight of a line is the larger of its dead and cubic
// weights.
class TFCubicDimentions : public QDialog {
    Q_OBJECT
public:
    explicit TFCubicDimentions(QWidget *parent = nullptr);

    // The caller's lines are copied into lines 1, 2, ...; lines past the
    // tenth are kept aside unchanged.
    void Setup(const std::vector<TNote> &anote, const QString &custcode, const QString &rate,
               const std::vector<TCubic> &cubes);

    // Asks the server for the default conversion and shows the lines; runs
    // when the dialog first shows.
    void FormShow();
    void ShowLine(int line);
    void CalculateTotals();

    void itemsExit(int line);
    void DimensionExit(int line, qint64 TCubic::*field, QLineEdit *edit);
    void WeightExit(int line);
    // The typed description and dangerous-goods texts into the line.
    void TakeTexts(int line);
    // Takes the description and dangerous-goods entries into the lines.
    void OkClick();

    // On OK: the lines with items, then the caller's lines past the tenth.
    std::vector<TCubic> Result() const;
    // The totals handed back, the caller's lines past the tenth included.
    int ResultWeightKg() const;
    int ResultPieces() const;

    std::array<TCubic, CubicLineCount> cubics;
    std::vector<TCubic> beyond;
    double cubic = 0;
    int totalPieces = 0;
    double totalWeight = 0;

    std::array<QLineEdit *, CubicLineCount> pitems{}, plength{}, pwidth{}, pheight{}, parea{}, pweight{},
        pcweight{}, pdesc{}, pconv{}, pdgun{}, pdgqty{};
    std::array<QComboBox *, CubicLineCount> pdgclass{};
    QLabel *TotalPieces = nullptr;
    QLabel *TotalWeight = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool goingToCancel() const;
    void handleExit(QObject *edit);

    std::vector<TNote> m_notes;
    QString m_custcode, m_rate;
    bool m_shown = false;
};

// Opens the calculator modally; on OK cubes takes the lines with items and
// wgt and pcs the totals in whole kilograms and pieces.
bool RunCubicDimentions(const std::vector<TNote> &anote, const QString &custcode, const QString &rate,
                        std::vector<TCubic> &cubes, int &wgt, int &pcs);
