#pragma once

#include "board/Frames/TDriverShiftPanel.h"
#include "link/Currency.h"

#include <QHash>

#include <map>
#include <memory>

class EarningsFeed;
class QFontMetrics;
class QTimer;

// The drivers on shift with the driver pay of their work today and this
// week, from the live job lists. Every open panel shows the one shared
// tally, which follows the lists' pushes; the 15-second tick writes every
// driver's figures again.
class TframeDriverEarnings : public TDriverShiftPanel {
    Q_OBJECT
public:
    explicit TframeDriverEarnings(QWidget *parent = nullptr);
    ~TframeDriverEarnings() override;

    // Installs the panel kind under its layout element "earnings".
    static void Install();

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;

    QString heading(int column) const override;
    QString text(const TdriverDetails &d, int column) const override;
    int columnWidth(int column) const override;
    // No narrower than its columns: a splitter or a small window never cuts
    // a figure. Worked out when what the panel shows changes (a figure of
    // "This Week", a column's width, the font), never when asked: the board
    // asks at every layout.
    QSize minimumSizeHint() const override;

    void Timer1Timer();
    QTimer *Timer1 = nullptr;

protected:
    void rowsReplaced() override;
    void rowsChanged(const QSet<int> &drivers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listen();
    void stopListening();

    // A listed driver's "This Week" and the width of its text: the text is
    // made and measured again only when the amount changed.
    struct WeekFigure {
        Currency amount;
        int width = 0;
    };
    void measureWeek(int drno, const QFontMetrics &font);
    void remeasureAll();
    int widestWeek() const;
    // The least width from the columns and the widest figure; the board is
    // told when it changed.
    void refigureLeast();

    QHash<int, WeekFigure> m_week; // by driver, the listed drivers only
    std::map<int, int> m_weekWidths; // a width of text, and how many figures are that wide
    int m_leastWidth = 0;

    std::shared_ptr<EarningsFeed> m_feed;
    QMetaObject::Connection m_feedChanges;
};
