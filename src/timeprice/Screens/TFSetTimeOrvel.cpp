/*
 * Lays the on-site times and the route pane over the generic Set Time grid and decides which boxes
 * of a line take typing. Opening runs FormShow, which resets the pane, lets the generic form show
 * the job and then reads the stop times from myJob. OK runs Button1Click, where the price, the
 * checks, the copy into myJob and the save must follow in that order. The OrvelSetJobTime
 * functions make a form for one call and hand the job to RunSetTime.
 */
#include "timeprice/Screens/TFSetTimeOrvel.h"

#include "board/map/RouteMapPane.h"
#include "link/LayoutOptions.h"
#include "timeprice/TimeRules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFSetTimeOrvel::TFSetTimeOrvel(QWidget *parent) : TFSetTimeOrvel(parent, 996, 1329) {}

TFSetTimeOrvel::TFSetTimeOrvel(QWidget *parent, int hiddenWidth, int shownWidth, bool siteLayout)
    : TFSetTime(parent, true, siteLayout), m_hiddenWidth(hiddenWidth), m_shownWidth(shownWidth)
{
    setWindowTitle(QStringLiteral("Set Time Orvel"));
    setFixedSize(hiddenWidth, height());
    const auto label = [this](const QString &text, int x, int w) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, 190, w, 18);
        return l;
    };
    label(QStringLiteral("On Site:"), 640, 50)->setObjectName(QStringLiteral("Label33"));
    lblPickupTime = label(QString(), 692, 140);
    label(QStringLiteral("On Site:"), 836, 50)->setObjectName(QStringLiteral("Label35"));
    lblDropTime = label(QString(), 888, 140);
    // The pane's heading row would crowd the Charge/Pay captions; move them under the on-site line.
    for (const char *name : {"Label12", "Label13"})
        if (QLabel *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->move(l->x(), 172);

    btnShowRoute = new QPushButton(QStringLiteral("Show Route >>"), this);
    btnShowRoute->setGeometry(hiddenWidth - 110, 385, 100, 25);
    btnShowRoute->setAutoDefault(false);
    connect(btnShowRoute, &QPushButton::clicked, this, [this] { btnShowRouteClick(); });
    WebBrowser1 = new RouteMapPane(this);
    WebBrowser1->setGeometry(hiddenWidth, 0, 345, height());
    WebBrowser1->hide();
    // Comes last, as widenBy moves the button and the pane just placed at the designed width. With
    // amounts 8 wider than designed, 996 becomes 1020 and 1329 becomes 1353.
    widenBy(3 * amountGrowth());
}

// Adds to what earlier calls added, so a derived constructor may widen again for its own columns.
// It leaves the form at the width without the pane, so call it while the pane is hidden.
void TFSetTimeOrvel::widenBy(int extra)
{
    m_hiddenWidth += extra;
    m_shownWidth += extra;
    setFixedSize(m_hiddenWidth, height());
    btnShowRoute->move(btnShowRoute->x() + extra, btnShowRoute->y());
    WebBrowser1->move(WebBrowser1->x() + extra, WebBrowser1->y());
}

void TFSetTimeOrvel::btnShowRouteClick()
{
    WebBrowser1->btnShowRouteClick(this, btnShowRoute, m_shownWidth, m_hiddenWidth);
}

void TFSetTimeOrvel::FormShow()
{
    WebBrowser1->reset(RouteMapPane::JobOf(myJob));
    lblPickupTime->clear();
    lblDropTime->clear();
    TFSetTime::FormShow();
    ShowStopTimes();
}

void TFSetTimeOrvel::ShowStopTimes()
{
    const auto show = [this](QLabel *label, int stopno) {
        const TStop *stop = myJob.GetStopNo(stopno);
        label->setText(stop ? OnSiteText(stop->SArrive, stop->SLeave) : QString());
    };
    show(lblPickupTime, 0);
    show(lblDropTime, 1);
}

void TFSetTimeOrvel::FigureLineRequirements(int line)
{
    const TService *s = lineService(line);
    if (!s)
        return;
    const QChar basis = s->basis.toUpper();
    const bool timeLine = basis == QLatin1Char('M') || basis == QLatin1Char('T');
    for (int c : {2, 3, 4, 14, 7, 8, 9, 15}) {
        field(c, line)->setEnabled(timeLine);
        field(c, line)->setFocusPolicy(timeLine ? Qt::StrongFocus : Qt::NoFocus);
        if (!timeLine)
            field(c, line)->clear();
    }
    // A line of basis P keeps its two boxes here as they were; other untimed lines lose them.
    if (timeLine || basis != QLatin1Char('P'))
        for (int c : {5, 10}) {
            field(c, line)->setEnabled(timeLine);
            field(c, line)->setFocusPolicy(timeLine ? Qt::StrongFocus : Qt::NoFocus);
        }
    const bool editable = !timeLine || manual(line)->isChecked();
    const bool fixedLine = myJob.IsFixedPrice() && line == 1;
    for (int c : {6, 11}) {
        field(c, line)->setReadOnly(!editable || fixedLine);
        field(c, line)->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TFSetTimeOrvel::Button1Click()
{
    if (okWaitsForPrice())
        return;
    if (!maySave())
        return;
    StoreFieldsToMyJob();
    // A save that fails leaves the form open with what was typed.
    if (save())
        accept();
}

bool OrvelSetJobTime(const TListJob &job, QDateTime &start, QDateTime &finish, bool)
{
    TFSetTimeOrvel f;
    if (__global_specific.compare(QLatin1String("pandro"), Qt::CaseInsensitive) == 0)
        f.setWindowTitle(QStringLiteral("Set Times Pandro"));
    return RunSetTime(f, job, start, finish);
}

bool OrvelSetJobTime(const TZELJob &job, QDateTime &start, QDateTime &finish, bool)
{
    TFSetTimeOrvel f;
    return RunSetTime(f, job, start, finish);
}
