#pragma once

#include "board/Frames/HeadingRules.h"
#include "board/TPanelBase.h"
#include "link/UnansweredSend.h"

#include <QDateTime>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

// The heading bar: the despatcher's buttons and the two menus that open every
// other screen, the channels worked, the server's date and time with the
// day's job counts, the list channel's connection pictures and the unread
// mail picture with its alert.
class TFrameHMenu : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameHMenu(QWidget *parent = nullptr);
    ~TFrameHMenu() override;

    // Installs the panel kind under its layout element "hheading".
    static void Install();

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;
    bool Refresh() override;

    void ShowChannels();
    // Shows the picture of the state given.
    void ShowConnected(bool connected);
    // Both list connections up and the request link not given up.
    static bool LinksUp();
    // A list connection came or went: every bar in use shows it.
    static void LinksChanged();
    void UpdateUnreadMail(int unread);
    void ClockCheckTimer();
    void Button1Click();
    void MailImageClick();
    void ToolsPopupMenuPopup();
    void GenerateTomorrowsPermanents1Click();
    void About1Click();

    QPushButton *btnBook = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QToolButton *Button2 = nullptr;
    QToolButton *LMDButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr, *ActiveCount = nullptr;
    QLabel *Label3 = nullptr, *CompletedCount = nullptr;
    QLabel *Label6 = nullptr, *TodayCount = nullptr;
    QLabel *Label4 = nullptr, *TomorrowCount = nullptr;
    QLabel *Label5 = nullptr, *OldCount = nullptr;
    QLabel *DateLabel = nullptr, *ClockLabel = nullptr, *SecLabel = nullptr;
    QLabel *IsConnected = nullptr, *IsNotConnected = nullptr;
    QLabel *MailImage = nullptr;
    QTimer *ClockCheck = nullptr;
    QMenu *ToolsPopupMenu = nullptr;
    QMenu *RunWindowsMenu = nullptr;

    // Menu items whose state the rules set.
    QAction *DriverEarnings1 = nullptr;
    QAction *Manifests1 = nullptr;
    QAction *GenerateTomorrowsPermanents1 = nullptr;
    QAction *DriverDevices1 = nullptr;
    QAction *PricingSummary1 = nullptr;
    QAction *DriverMap1 = nullptr;
    QAction *Calendar1 = nullptr;
    QAction *SetAdvanceTime1 = nullptr;

    QDateTime lastCount;
    QString wavMailAlert;
    HeadingCounts counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void buildMenus();
    void setBarHeight(int h);
    void placeOptions();
    void checkLinks();
    QString registryKey() const;

    // The job lists' refreshes: a count taken while one is arriving is not
    // kept, and its end brings a count at the next tick.
    void watchJobLists();
    void unwatchJobLists();

    // Tomorrow's permanents, once a generation of them got no answer.
    UnansweredSend m_permanents;
    MailAlertState m_mail;
    QTimer *m_linkTimer = nullptr;
    const void *m_watchedCache = nullptr;
    quint64 m_activeWatch = 0, m_completedWatch = 0;
    bool m_activeArriving = false, m_completedArriving = false;
};
