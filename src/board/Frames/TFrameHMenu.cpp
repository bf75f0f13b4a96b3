/*
 * Builds the despatch heading bar: buttons, two drop-down menus, job counts, a clock, link lamps
 * and a mail picture. The constructor makes widgets and menus once; Create then applies the
 * preferences and login globals, starts the timers and hooks the bar to the job cache, and Destroy
 * undoes the timers and hooks. One timer drives the clock and, at most once a minute when the
 * lists are settled, the counts; another polls the links. Menu items mostly call functions held in
 * shared hook tables, looked up at the moment of the click, so a window can be plugged in after
 * the bar exists.
 */
#include "board/Frames/TFrameHMenu.h"

#include "board/BoardColours.h"
#include "board/BoardRequests.h"
#include "board/ElidedLabel.h"
#include "board/DriverServices.h"
#include "board/Frames/HeadingHooks.h"
#include "board/Frames/TFJobSearch.h"
#include "board/ManifestServices.h"
#include "board/TAlignPanel.h"
#include "board/TFLaunch.h"
#include "board/TFZELDespatch.h"
#include "board/TMainWindowHooks.h"
#include "jobs/TJobListHandler.h"
#include "jobs/WorkListsServices.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/SettingsServices.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/VerInfo/TVerInfo.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/Sound.h"

#include <QPointer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <pugixml.hpp>

namespace {

// The bars in use, which hear of the list connections coming and going.
QList<QPointer<TFrameHMenu>> &linkedBars()
{
    // Create appends a bar and Destroy removes it. The entries are QPointers, so a bar deleted
    // without Destroy leaves a null entry, which LinksChanged skips.
    static QList<QPointer<TFrameHMenu>> bars;
    return bars;
}

}

// The one table of hooks for the whole run. Menu items keep its address and read the member when
// chosen, so the object must stay where it is while its contents change.
HeadingHooks &headingHooks()
{
    static HeadingHooks hooks;
    return hooks;
}

void ResetHeadingHooks()
{
    // Assigns over the existing object instead of replacing it, so the address held by the menus
    // of live bars stays good; their items simply do nothing until the hooks are set again.
    headingHooks() = HeadingHooks();
}

namespace {

// Bar heights in pixels with and without the clock. The buttons are 22 high and the outer margins
// take 2 above and 2 below, so the strip needs 26 and fits in the lower of the two.
constexpr int kClockHeight = 50;
constexpr int kPlainHeight = 28;

QPixmap Lamp(const QColor &c)
{
    QPixmap p(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared to transparent before painting;
    // otherwise the corners outside the circle would show rubbish.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(c.darker(160));
    g.setBrush(c);
    g.drawEllipse(QRectF(2, 2, 12, 12));
    return p;
}

QPixmap Envelope()
{
    QPixmap p(22, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(boardcolour::MailMarkEdge);
    g.setBrush(boardcolour::MailMark);
    g.drawRect(QRectF(1.5, 2.5, 19, 12));
    // The flap runs from the top corners of the rectangle, x 1.5 and 20.5, down to its middle at
    // 11. The half-pixel coordinates centre the one-pixel pen on whole pixels, which keeps the
    // straight edges sharp.
    QPainterPath flap;
    flap.moveTo(1.5, 2.5);
    flap.lineTo(11, 9.5);
    flap.lineTo(20.5, 2.5);
    g.drawPath(flap);
    return p;
}

// Runs a hook if one is set. Calling an empty std::function throws std::bad_function_call, so an
// item whose window is not installed must come through here to be a harmless click.
void Call(const std::function<void()> &f)
{
    if (f)
        f();
}

// A label that keeps room for the widest text of its pattern in its own
// font, every digit at the font's widest: a new second, another day or a
// larger count never needs the bar laid out again (a busy console may paint
// a tick before it does), and nothing beside it can take that room.
class RoomLabel : public QLabel {
public:
    RoomLabel(const QString &widest, QWidget *parent) : QLabel(parent), m_widest(widest) {}

    // Both hints are widened, since the minimum is what stops the layout from squeezing the label.
    // expandedTo takes the larger of each dimension, so a text wider than the pattern still gets
    // its own width.
    QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(room()); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint().expandedTo(room()); }

private:
    // Works out the width from the current font on each call, so a font set after construction, as
    // for the big clock, is taken into account. The height is 0, which leaves the height to
    // QLabel's own hint.
    QSize room() const
    {
        const QFontMetrics fm(font());
        QChar widestDigit = QLatin1Char('0');
        for (char c = '0'; c <= '9'; ++c)
            if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(widestDigit))
                widestDigit = QLatin1Char(c);
        // Swaps each digit of the pattern for the widest one: if 4 is the widest, "00:00" is
        // measured as "44:44". Other characters, such as the colon, stay as they are.
        QString text = m_widest;
        int each = 0;
        for (QChar &c : text) {
            if (c.isDigit())
                c = widestDigit;
            each += fm.horizontalAdvance(c);
        }
        const QMargins m = contentsMargins();
        // Takes the larger of the summed single advances and the advance of the whole string,
        // because kerning can make the two differ. The frame lies on both sides, hence twice its
        // width.
        return QSize(std::max(each, fm.horizontalAdvance(text)) + m.left() + m.right() + 2 * frameWidth(), 0);
    }

    QString m_widest;
};


}

void TFrameHMenu::Install()
{
    TPanelKind kind = TPanelBase::Kind<TFrameHMenu>();
    // The unread count reaches the bar through the panel kind with only a QWidget pointer, so the
    // cast checks the type and other widgets are left alone.
    kind.UpdateUnreadMail = [](QWidget *obj, int n) {
        if (auto *bar = qobject_cast<TFrameHMenu *>(obj))
            bar->UpdateUnreadMail(n);
    };
    TPanelFactory::install(QStringLiteral("hheading"), std::move(kind));
}

TFrameHMenu::TFrameHMenu(QWidget *parent) : TPanelBase(parent)
{
    // The widgets come first: buildMenus attaches its menus to Button2 and LMDButton1, which must
    // exist by then.
    buildWidgets();
    buildMenus();
}

TFrameHMenu::~TFrameHMenu()
{
    // The listeners hold this bar and references to its flags, so they have to be gone from the
    // job cache before the members are destroyed, even when Destroy was not called.
    unwatchJobLists();
}

void TFrameHMenu::watchJobLists()
{
    // Drops earlier listeners first, so that calling this again, as a second Create does, never
    // leaves two sets registered.
    unwatchJobLists();
    if (!jlHandler)
        return;
    // Makes one listener per list, each tied to its own flag by reference. A start raises the
    // flag, which keeps ClockCheckTimer from treating its count as settled; a finish lowers it and
    // clears lastCount, so the next clock tick counts the full list instead of waiting out the
    // minute.
    const auto watch = [this](bool &arriving) {
        return [this, &arriving](int action, int, int, TListJob *) {
            if (action == lcStart) {
                arriving = true;
            } else if (action == lcFinish) {
                arriving = false;
                lastCount = QDateTime();
            }
        };
    };
    m_activeWatch = jlHandler->AddJobListHandler(watch(m_activeArriving), false);
    m_completedWatch = jlHandler->AddCompletedJobListHandler(watch(m_completedArriving), false);
    // Remembers which cache the two registrations belong to; unwatchJobLists compares it with the
    // current jlHandler before using them.
    m_watchedCache = jlHandler;
}

void TFrameHMenu::unwatchJobLists()
{
    // A cache made since (a new login, a test) has no listeners of ours.
    if (jlHandler && jlHandler == m_watchedCache) {
        jlHandler->RemoveJobListHandler(m_activeWatch);
        jlHandler->RemoveCompletedJobListHandler(m_completedWatch);
    }
    // The flags are cleared as well: with the listeners gone no finish would arrive to lower them,
    // and a raised flag would make the counts run on every tick.
    m_watchedCache = nullptr;
    m_activeArriving = m_completedArriving = false;
}

void TFrameHMenu::buildWidgets()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, boardcolour::MainWindow);
    setPalette(pal);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    outer->setSpacing(6);

    // Buttons and channels on the upper strip, the counts below it (the
    // 28-pixel bar without the clock shows only the strip).
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    btnBook = new QPushButton(QStringLiteral("Book Job"), this);
    Button3 = new QPushButton(QStringLiteral("Channel Select"), this);
    Button4 = new QPushButton(QStringLiteral("Job Search"), this);
    Button2 = new QToolButton(this);
    Button2->setText(QStringLiteral("Tools"));
    Button2->setPopupMode(QToolButton::InstantPopup);
    LMDButton1 = new QToolButton(this);
    LMDButton1->setText(QStringLiteral("Show Window"));
    LMDButton1->setPopupMode(QToolButton::InstantPopup);
    Button1 = new QPushButton(QStringLiteral("Options"), this);
    for (QWidget *b : {static_cast<QWidget *>(btnBook), static_cast<QWidget *>(Button3), static_cast<QWidget *>(Button4),
                       static_cast<QWidget *>(Button2), static_cast<QWidget *>(LMDButton1), static_cast<QWidget *>(Button1)}) {
        b->setFixedHeight(22);
        // Clicking a button of the bar must not take the keyboard focus from the panel being
        // worked in.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    // The channels worked, in what room the bar has left: a long list never
    // pushes the clock aside.
    Label1 = new ElidedLabel(this);
    buttons->addSpacing(8);
    buttons->addWidget(Label1, 1);
    left->addLayout(buttons);

    auto *countsRow = new QHBoxLayout;
    countsRow->setSpacing(4);
    // Makes a caption and its value side by side. The pattern "0000" reserves room for four
    // digits, measured in the bold font set here, so a count going from 9 to 10 moves nothing.
    auto pair = [&](QLabel *&caption, QLabel *&value, const QString &text) {
        caption = new QLabel(text, this);
        value = new RoomLabel(QStringLiteral("0000"), this);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        countsRow->addWidget(caption);
        countsRow->addWidget(value);
    };
    pair(Label2, ActiveCount, QStringLiteral("Active Jobs:"));
    pair(Label3, CompletedCount, QStringLiteral("Completed Jobs:"));
    pair(Label6, TodayCount, QStringLiteral("Today:"));
    pair(Label4, TomorrowCount, QStringLiteral("Tomorrow:"));
    pair(Label5, OldCount, QStringLiteral("Old Jobs:"));
    countsRow->addStretch(1);
    left->addLayout(countsRow);
    outer->addLayout(left, 1);

    // "d/m/yy" or "m/d/yy", "hh:nn" and "ss".
    DateLabel = new RoomLabel(QStringLiteral("00/00/00"), this);
    ClockLabel = new RoomLabel(QStringLiteral("00:00"), this);
    QFont big = ClockLabel->font();
    big.setPointSize(20);
    big.setBold(true);
    ClockLabel->setFont(big);
    SecLabel = new RoomLabel(QStringLiteral("00"), this);
    QFont small = SecLabel->font();
    small.setPointSize(8);
    SecLabel->setFont(small);
    outer->addWidget(DateLabel);
    outer->addWidget(ClockLabel);
    outer->addWidget(SecLabel, 0, Qt::AlignBottom);

    IsConnected = new QLabel(this);
    IsConnected->setPixmap(Lamp(boardcolour::LampOn));
    IsConnected->setToolTip(QStringLiteral("Connected To ZEL"));
    IsNotConnected = new QLabel(this);
    IsNotConnected->setPixmap(Lamp(boardcolour::LampOff));
    IsNotConnected->setToolTip(QStringLiteral("Disconnected from ZEL"));
    MailImage = new QLabel(this);
    MailImage->setPixmap(Envelope());
    MailImage->setToolTip(QStringLiteral("Mail"));
    MailImage->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the release of the mouse on the picture is caught in
    // eventFilter.
    MailImage->installEventFilter(this);
    for (QLabel *p : {IsConnected, IsNotConnected, MailImage}) {
        // Hidden until there is something to show: checkLinks picks one of the lamps, and
        // UpdateUnreadMail decides about the mail picture.
        p->hide();
        outer->addWidget(p);
    }

    // Set up but not started here; Create and Button1Click start or stop it according to
    // PrefShowClock.
    ClockCheck = new QTimer(this);
    ClockCheck->setInterval(1000);
    connect(ClockCheck, &QTimer::timeout, this, &TFrameHMenu::ClockCheckTimer);
    // The pictures follow the links themselves, whether or not the clock runs.
    m_linkTimer = new QTimer(this);
    m_linkTimer->setInterval(1000);
    connect(m_linkTimer, &QTimer::timeout, this, &TFrameHMenu::checkLinks);

    connect(btnBook, &QPushButton::clicked, this, [] { Call(headingHooks().RunBookJob); });
    connect(Button3, &QPushButton::clicked, this, [] { Call(settingsServices().RunChannelSelect); });
    connect(Button4, &QPushButton::clicked, this, [] { RunJobSearch(); });
    connect(Button1, &QPushButton::clicked, this, &TFrameHMenu::Button1Click);
}

void TFrameHMenu::buildMenus()
{
    const HeadingHooks *h = &headingHooks();
    // Takes a pointer to a member of the hook table and reads that member only when the item is
    // chosen. Copying the function here would freeze whatever was set when the bar was built,
    // which may be nothing.
    auto hook = [h](std::function<void()> HeadingHooks::*member) { return [h, member] { Call(h->*member); }; };
    // A service of a later subsystem, looked up when the item is chosen.
    auto service = [](const std::function<void()> &fn) { return [&fn] { Call(fn); }; };
    // These are references because service() keeps the address of the chosen member, not a copy.
    // The tables must therefore outlive the menus, and a function assigned to a member later is
    // the one that runs.
    const DriverServices &drivers = driverServices();
    const WorkListServices &lists = workListServices();
    const ManifestServices &printing = manifestServices();
    const SettingsServices &settings = settingsServices();
    auto launch = [](unsigned kind) { return [kind] { OpenLaunchWindow(kind); }; };

    RunWindowsMenu = new QMenu(this);
    RunWindowsMenu->addAction(QStringLiteral("Unallocated Work"), this, launch(wtUnallocated));
    RunWindowsMenu->addAction(QStringLiteral("All Allocated Work"), this, launch(wtAllAllocated));
    RunWindowsMenu->addAction(QStringLiteral("&Allocated Work"), this, launch(wtAllocated));
    RunWindowsMenu->addAction(QStringLiteral("Job Details"), this, launch(wtJobDetails));
    RunWindowsMenu->addAction(QStringLiteral("Queries"), this, launch(wtQueries));
    RunWindowsMenu->addSeparator();
    RunWindowsMenu->addAction(QStringLiteral("&Driver List"), this, launch(wtDriverList));
    RunWindowsMenu->addAction(QStringLiteral("Driver Messages"), this, launch(wtMessages));
    RunWindowsMenu->addAction(QStringLiteral("Driver Location"), this, launch(wtLocation));
    // Items kept in a member are the ones whose visibility or enabled state is changed later, by
    // Create, Refresh or the popup handler; the others stay as built.
    DriverEarnings1 = RunWindowsMenu->addAction(QStringLiteral("Driver Earnings"), this, launch(wtEarnings));
    RunWindowsMenu->addSeparator();
    RunWindowsMenu->addAction(QStringLiteral("Hub Jobs"), this, launch(wtDropBoxList));
    LMDButton1->setMenu(RunWindowsMenu);

    ToolsPopupMenu = new QMenu(this);
    QMenu *manifests = ToolsPopupMenu->addMenu(QStringLiteral("Manifests"));
    Manifests1 = manifests->menuAction();
    manifests->addAction(QStringLiteral("Manifest Build"), this, service(printing.RunManifestBuilder));
    manifests->addAction(QStringLiteral("Manifest History"), this, service(printing.RunManifestHistory));
    manifests->addAction(QStringLiteral("Manifest Billing"), this, service(printing.RunManifestBilling));
    ToolsPopupMenu->addAction(QStringLiteral("Run sheets"), this, service(printing.RunrunSheetBuilder));
    ToolsPopupMenu->addAction(QStringLiteral("Despatcher Check List"), this, service(settings.ShowDespatchCheckList));
    QMenu *perms = ToolsPopupMenu->addMenu(QStringLiteral("Generate Permanents"));
    GenerateTomorrowsPermanents1 = perms->addAction(QStringLiteral("Generate Tomorrows Permanents"), this,
                                                    &TFrameHMenu::GenerateTomorrowsPermanents1Click);
    perms->addAction(QStringLiteral("Generate a specific permanent"), this, hook(&HeadingHooks::RunGeneratePermanent));
    perms->addAction(QStringLiteral("Generate for a specific date"), this, hook(&HeadingHooks::RunGeneratePermanents));
    ToolsPopupMenu->addSeparator();
    ToolsPopupMenu->addAction(QStringLiteral("Check Driver Times"), this, service(lists.RunCheckCompletedWork));
    ToolsPopupMenu->addAction(QStringLiteral("Driver Stop Sequence (still in testing)"), this, launch(wtAllocatedStops));
    ToolsPopupMenu->addAction(QStringLiteral("Driver Modifications"), this, service(drivers.RunDriverModsScreen));
    ToolsPopupMenu->addAction(QStringLiteral("&Driver Hours"), this, service(drivers.ShowDriverHoursGraph));
    DriverDevices1 = ToolsPopupMenu->addAction(QStringLiteral("Driver Devices"), this, service(drivers.RunDriverDevices));
    PricingSummary1 =
        ToolsPopupMenu->addAction(QStringLiteral("Pricing Summary"), this, hook(&HeadingHooks::RunPricingSummaryPelko));
    ToolsPopupMenu->addSeparator();
    ToolsPopupMenu->addAction(QStringLiteral("Manually Upload Signatures"), this, service(drivers.RunAddSignature));
    ToolsPopupMenu->addAction(QStringLiteral("Last Allocated Jobs"), this, service(lists.ShowLastAllocated));
    DriverMap1 = ToolsPopupMenu->addAction(QStringLiteral("Driver Map (CTRL-M)"), this, [] { Call(mainWindowHooks().ShowMap); });
    ToolsPopupMenu->addAction(QStringLiteral("Recommendation"), this, hook(&HeadingHooks::RunRecommendation));
    ToolsPopupMenu->addAction(QStringLiteral("Late Jobs"), this, service(lists.ShowLateJobsWindow));
    Calendar1 = ToolsPopupMenu->addAction(QStringLiteral("Calendar"), this, service(settings.RunDespatchCalendar));
    // Starts disabled; ToolsPopupMenuPopup decides afresh each time the menu opens.
    Calendar1->setEnabled(false);
    QMenu *geofencing = ToolsPopupMenu->addMenu(QStringLiteral("Geofencing"));
    geofencing->addAction(QStringLiteral("Geofence Report"), this, hook(&HeadingHooks::RunGeofenceReport));
    geofencing->addSeparator();
    geofencing->addAction(QStringLiteral("Define Geofences"), this, hook(&HeadingHooks::RunGeofenceMaintenance));
    SetAdvanceTime1 = ToolsPopupMenu->addAction(QStringLiteral("Set Advance Time"), this, hook(&HeadingHooks::CreateSetAdvanceTime));
    ToolsPopupMenu->addSeparator();
    ToolsPopupMenu->addAction(QStringLiteral("About"), this, &TFrameHMenu::About1Click);
    // aboutToShow fires before the menu is displayed, so the state set by the handler is what the
    // user sees at that opening.
    connect(ToolsPopupMenu, &QMenu::aboutToShow, this, &TFrameHMenu::ToolsPopupMenuPopup);
    Button2->setMenu(ToolsPopupMenu);
}

QString TFrameHMenu::registryKey() const
{
    // The object name is part of the key, so bars with different names keep their own mail sound:
    // one named "A" ends in "\frmHMenu" followed by "A". The name must be set before Create, which
    // reads the sound from this key.
    return __global_regsetting + QStringLiteral("\\frmHMenu") + objectName();
}

bool TFrameHMenu::Create(QWidget *)
{
    Button2->setVisible(PrefDriverMods);
    ShowChannels();
    DriverMap1->setEnabled(__global_mapping);
    // Blanks the values until the first tick. The room reserved by RoomLabel does not depend on
    // the text, so the layout does not move when they fill in.
    for (QLabel *l : {DateLabel, ClockLabel, SecLabel, ActiveCount, CompletedCount, TodayCount, TomorrowCount, OldCount})
        l->clear();
    // An invalid time makes the first clock tick count at once instead of waiting for a minute to
    // pass.
    lastCount = QDateTime();
    PricingSummary1->setVisible(__global_pricingsummary);
    btnBook->setVisible(PrefBookJobs);
    if (PrefShowClock)
        ClockCheck->start();
    else
        ClockCheck->stop();
    placeOptions();
    GenerateTomorrowsPermanents1->setVisible(!PrefDisableGeneratePerms);
    GenerateTomorrowsPermanents1->setEnabled(!PrefDisableGeneratePerms);
    DriverDevices1->setVisible(__global_devicecompanyid != 0);
    DriverDevices1->setEnabled(__global_devicecompanyid != 0);
    // Either condition is enough to offer the item: the matching installation name, in any letter
    // case, or the separate permission flag.
    const bool earnings = __global_specific.compare(QLatin1String("glimstrow"), Qt::CaseInsensitive) == 0
                          || __global_allowdriverearnings;
    DriverEarnings1->setVisible(earnings);
    DriverEarnings1->setEnabled(earnings);
    // This profile still sees the Tools button where PrefDriverMods shows it, but cannot open its
    // menu.
    Button2->setEnabled(__global_user_profile.compare(QLatin1String("HelpDeskBasic"), Qt::CaseInsensitive) != 0);
    wavMailAlert = DespatchUserKey(registryKey()).readString(QStringLiteral("wavMailAlert"));
    SetAdvanceTime1->setVisible(IsAdminUser(__global_zelusername));

    linkedBars().append(this);
    // Sets the lamps straight away; the timer started next would leave both hidden for its first
    // second.
    checkLinks();
    m_linkTimer->start();
    watchJobLists();
    return true;
}

void TFrameHMenu::LinksChanged()
{
    // Walks a copy of the list, so a bar added or removed while the loop runs cannot upset the
    // iteration. This gives an immediate update between the one-second polls.
    for (const QPointer<TFrameHMenu> &bar : QList<QPointer<TFrameHMenu>>(linkedBars()))
        if (bar)
            bar->checkLinks();
}

bool TFrameHMenu::Destroy()
{
    // Leaves the list first, so LinksChanged no longer reaches this bar. removeAll also clears
    // repeated entries from more than one Create.
    linkedBars().removeAll(this);
    m_linkTimer->stop();
    ClockCheck->stop();
    unwatchJobLists();
    return true;
}

bool TFrameHMenu::Refresh()
{
    // Reapplies only the settings handled here. Timers, counts and the job list listeners go on as
    // they were.
    Button2->setVisible(PrefDriverMods);
    ShowChannels();
    GenerateTomorrowsPermanents1->setVisible(!PrefDisableGeneratePerms);
    GenerateTomorrowsPermanents1->setEnabled(!PrefDisableGeneratePerms);
    return true;
}

void TFrameHMenu::ShowChannels()
{
    // Options is offered to admin users only; the check is repeated on every Refresh along with
    // the channel text.
    Button1->setVisible(IsAdminUser(__global_zelusername));
    Label1->setText(HeadingChannelsText());
}

bool TFrameHMenu::LinksUp()
{
    // The offline flag overrides the sockets: with it set the answer is false even if both
    // connections are open. A null FZELP is passed over and leaves the decision to the
    // connections.
    if (FZELP && FZELP->offline)
        return false;
    // Both list connections must exist and be connected. One up and one down, or one not yet
    // created, counts as disconnected.
    for (TDListComms *c : {DListComms, DListComms2})
        if (!c || !c->IsConnected())
            return false;
    return true;
}

void TFrameHMenu::checkLinks()
{
    ShowConnected(LinksUp());
}

void TFrameHMenu::ShowConnected(bool connected)
{
    // The two lamps are set from the same value in opposite senses, so they are never both
    // switched on.
    IsConnected->setVisible(connected);
    IsNotConnected->setVisible(!connected);
}

void TFrameHMenu::UpdateUnreadMail(int unread)
{
    // The state object compares this count with what it has seen and returns what to do, so every
    // new count has to go through it, including one that hides the picture.
    const MailAlertState::Step s = m_mail.update(unread);
    MailImage->setVisible(s.visible);
    if (!s.visible)
        return;
    MailImage->setToolTip(s.hint);
    if (s.sound)
        platform::Sound::play(wavMailAlert);
}

void TFrameHMenu::ClockCheckTimer()
{
    // The displayed time and the day used for the counts come from GetTimeNow, while the
    // one-minute spacing below is measured with LocalNow at both ends. Mixing the two in secsTo
    // would bring any difference between them into the interval.
    const QDateTime now = GetTimeNow();
    DateLabel->setText(HeadingDateText(now, __global_usa));
    ClockLabel->setText(now.toString(QStringLiteral("hh:mm")));
    SecLabel->setText(now.toString(QStringLiteral("ss")));

    const QDateTime local = LocalNow();
    // After a kept count at 10:00:00, the tick at 10:00:59 gives 59 and returns, and the one at
    // 10:01:00 counts again. While lastCount is invalid, every tick counts.
    if (lastCount.isValid() && lastCount.secsTo(local) < 60)
        return;
    if (jlHandler) {
        counts = CountHeadingJobs(*jlHandler, now.date());
        OldCount->setText(QString::number(counts.old));
        TomorrowCount->setText(QString::number(counts.tomorrow));
        ActiveCount->setText(QString::number(counts.active));
        CompletedCount->setText(QString::number(counts.completed));
        TodayCount->setText(QString::number(counts.today));
    }
    // A count of an empty cache, or of lists still arriving, is not kept: at
    // login the clock starts before the job lists are in, and the despatcher
    // would see zeros or half the day for a minute.
    if (jlHandler && (jlHandler->ActiveCount() > 0 || jlHandler->CompletedCount() > 0) && !m_activeArriving
        && !m_completedArriving)
        lastCount = local;
}

void TFrameHMenu::setBarHeight(int h)
{
    // Inside a TAlignPanel the height is requested from the panel, which places its children; with
    // another parent, or none, the bar resizes itself and keeps its width.
    if (auto *panel = qobject_cast<TAlignPanel *>(parentWidget()))
        panel->setExtent(this, h);
    else
        resize(width(), h);
}

void TFrameHMenu::placeOptions()
{
    // The Options button sits in the layout right after Show Window, so
    // hiding that button puts Options in its place.
    LMDButton1->setVisible(!PrefNoShowWindow);
}

void TFrameHMenu::Button1Click()
{
    // The preferences are read after this call returns, so the lines below apply whatever the
    // window changed.
    Call(settingsServices().RunPreferences);
    btnBook->setVisible(PrefBookJobs);
    if (PrefShowClock) {
        ClockCheck->start();
        // Asks for a new height only when it differs: a bar at 28 grows to 50, and one already at
        // 50 causes no new layout of the panel.
        if (height() != kClockHeight)
            setBarHeight(kClockHeight);
        // Fills in the time now instead of leaving the labels blank until the next tick. The
        // captions are written again because the other branch clears them.
        const QDateTime now = GetTimeNow();
        DateLabel->setText(HeadingDateText(now, __global_usa));
        ClockLabel->setText(now.toString(QStringLiteral("hh:mm")));
        SecLabel->setText(now.toString(QStringLiteral("ss")));
        Label2->setText(QStringLiteral("Active Jobs:"));
        Label3->setText(QStringLiteral("Completed Jobs:"));
        Label6->setText(QStringLiteral("Today:"));
        Label4->setText(QStringLiteral("Tomorrow:"));
    } else {
        ClockCheck->stop();
        setBarHeight(kPlainHeight);
        for (QLabel *l : {DateLabel, ClockLabel, Label2, Label3, Label6, Label4})
            l->clear();
    }
    placeOptions();
}

bool TFrameHMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MailImage && event->type() == QEvent::MouseButtonRelease) {
        MailImageClick();
        // The release is consumed here, so the label does not handle it too. Other events,
        // including the press, go on to the base class.
        return true;
    }
    return TPanelBase::eventFilter(watched, event);
}

void TFrameHMenu::MailImageClick()
{
    const QString file = platform::Dialogs::openFileName(QString(), platform::Sound::pickerStart(wavMailAlert),
                                                         QStringLiteral("Wave Files (*.wav)"));
    // An empty name means the picker was cancelled; the present sound stays and nothing is
    // written.
    if (file.isEmpty())
        return;
    wavMailAlert = file;
    // Plays the chosen sound once so the user hears it, then stores it under the key and value
    // name that Create reads back.
    platform::Sound::play(wavMailAlert);
    platform::Registry reg = DespatchUserKey(registryKey());
    reg.writeString(QStringLiteral("wavMailAlert"), wavMailAlert);
}

void TFrameHMenu::ToolsPopupMenuPopup()
{
    Manifests1->setVisible(PrefEnableManifesting);
    // Offered once a calendar window is installed.
    Calendar1->setEnabled(bool(settingsServices().RunDespatchCalendar));
}

void TFrameHMenu::GenerateTomorrowsPermanents1Click()
{
    // The dialogs below run their own event loop, during which the bar can be deleted. Each later
    // use of a member is therefore preceded by a test of this pointer.
    const QPointer<TFrameHMenu> self(this);
    // After a generation that got no answer, the question of sending it
    // again stands for this one.
    if (!m_permanents.pending()
        && (!platform::Dialogs::destructiveQuestion(
                QStringLiteral("This option will generate permanents for the next business day\nPlease make sure you are "
                               "not busy when you select this option\nAre you sure you want to do this? If in doubt "
                               "select NO."))
            || !self))
        return;
    // The fields and phrases describe the command in messages to the user, and the function at the
    // end does the actual sending. Going through m_permanents is what lets an unanswered
    // generation be remembered as pending for the next click.
    const CommandAnswer generated = m_permanents.send(
        {.fields = {{QStringLiteral("Generate for"), QStringLiteral("the next business day")}},
         .what = QStringLiteral("the generation of tomorrow's permanents"),
         .happened = QStringLiteral("gone through"),
         .verb = QStringLiteral("Generate"),
         .hint = QStringLiteral("Look for them in despatch before generating them again.")},
        [] { return GenerateTomorrowsPermanents(); });
    // The pointer is tested first because m_permanents is itself a member of the bar. A stopped
    // send ends without a message, as neither the failure nor the success text would apply.
    if (!self || m_permanents.stopped())
        return;
    if (!generated.accepted) {
        platform::Dialogs::error(CommandFailureText(QStringLiteral("Tomorrow's permanents were not generated."), generated));
        return;
    }
    platform::Dialogs::information(QStringLiteral("Permenants have been generated and will be appearing\nin despatch shortely."));
}

void TFrameHMenu::About1Click()
{
    platform::Dialogs::information(QStringLiteral("Corvane despatch console\n%1\nCorvane Couriers")
                                       .arg(TVerInfo().versionLabel()));
}
