#pragma once

#include "board/TPanelBase.h"
#include "jobactions/JobDetailsOptions.h"
#include "jobactions/TAttachDetail.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

#include <pugixml.hpp>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFZELP;
class TJobListHandler;
class TListJob;
class TZELJob;
class WebPage;

// The job details panel: one job in full as a page, with its actions,
// attachments, assets and display options. It loads over a connection of
// its own, one load at a time; a show asked for meanwhile is parked (a newer
// one replaces it) and sent once the load has completed.
class TframeJobDetails : public TPanelBase {
    Q_OBJECT
public:
    explicit TframeJobDetails(QWidget *parent = nullptr);
    ~TframeJobDetails() override;

    // Tests run without the embedded browser: the page is then kept as text only.
    static bool useBrowser;

    // ---- panel callbacks
    bool Create(QWidget *host) override { return frmJobDetailsCreate(host); }
    bool Refresh() override { return frmJobDetailsRefresh(); }
    bool ShowJob(const TListJob *lj, bool forceRefresh, bool fromDocket) override
    {
        return frmJobDetailsShowJob(lj, forceRefresh, fromDocket);
    }
    bool ShowJobByNo(int book, int bday, bool forceRefresh) override
    {
        return frmJobDetailsShowJobByNo(book, bday, forceRefresh);
    }
    bool frmJobDetailsCreate(QWidget *host);
    bool frmJobDetailsRefresh();
    bool frmJobDetailsShowJob(const TListJob *lj, bool forceRefresh, bool fromDocket);
    bool frmJobDetailsShowJobByNo(int book, int bday, bool forceRefresh);

    // ---- loading
    void ShowJob(int book, int bday, int sa, const QString &mask, bool force, bool showDriver, bool noPreDisplay,
                 bool fromDocket);
    void ShowJob(int book, const QDate &bday, int sa, const QString &mask, bool force, bool showDriver,
                 bool noPreDisplay, bool fromDocket);
    void RefreshCurrentJob();
    void RefreshJobTimer();
    void SetContent(const QString &page);
    // The completion with the reply's root; handed when it is a document
    // built here (the basic page) rather than the server's reply.
    void LoadJobDetailsCallback(const pugi::xml_node &root, bool handed);
    void ShowBasicJob(int book, int bday);

    // ---- attachments
    void DeleteSigFiles();
    void LoadSignatures();
    void AddAttachedFile(const TAttachDetail &detail);
    bool UploadFile(const QString &filename);
    void FilesDropped(const QStringList &files);
    void OpenAttachment(QTreeWidgetItem *item);
    void DeleteAttachment(QTreeWidgetItem *item);
    void btnShowImagesClick();
    void SpeedButton3Click();
    void btnPrintPdfClick();
    void SpeedButton4Click();

    // ---- actions
    bool SendContactedMessage(const QString &kind, const QString &name);
    void ToggleMark(QChar letter, const QString &name);
    void DelayBtnClick();
    void AdjustETDTimes1Click();
    void LMDSpeedButton3Click();
    void LMDSpeedButton4Click();
    void LMDSpeedButton5Click();
    void LMDSpeedButton7Click();
    void btnGiveBackClick();
    void HubMenuPopup();
    void HubMenuClick(int helpContext);
    void printLabelsButtonClick(const QString &printer);
    void btnPrintLabelClick();

    // ---- options and e-mail
    void SpeedButton2Click();
    void OptionModButtonsChange();
    void SpeedButton1Click();
    void LMDSpeedButton1Click();
    void LMDSpeedButton2Click();
    void btnManualEmailClick();
    void ReShow(bool allowBasic);
    JobDetailsOptions options() const;

    // The job shown left the board's lists (cancelled, moved to another day,
    // removed by a refresh): the page says so and nothing acts on it. Should
    // the job come back, it is shown again. While it stays on the lists, a
    // change of what its page shows (completed or not, its drivers, times,
    // price, hub, references or addresses) reads the page again, so the
    // page and its buttons are the job's as it now is.
    bool shownJobGone() const { return m_goneKey.book != 0; }

    // ---- state (the names the rest of the console knows them by)
    std::unique_ptr<TZELJob> myJob;
    TFZELP *zelp = nullptr;
    bool zelpbusy = false;
    int currentBook = 0;
    QDate currentBDay;
    QDateTime currentBookday;
    int currentDriver = 0;
    QString currentMask;
    bool currentFromDocket = false;
    int currentSa = 0;
    bool currentShowDriver = false;
    bool forceSignatures = false;
    int pendingJobno = 0;
    QDate pendingDate;
    int pendingServarea = 0;
    QString pendingMask;
    bool pendingFromDocket = false;
    QStringList sl;
    QStringList sigfiles, photofiles;
    int OptionsPanelWidth = 0;
    // Seconds a load may take before the panel gives up on it.
    int loadTimeout = 10;
    // The widths the action bar (one column of its buttons), the
    // attachments and the assets open to.
    static constexpr int ModButtonsWidth = 30, FilesWidth = 120, AssetsWidth = 150;
    // The action bar's open width: a column more for each column of
    // buttons the panel's height cannot hold.
    int actionBarWidth() const;

    // The page last handed to the browser.
    QString pageText() const { return m_page; }
    std::vector<TAttachDetail> attachments() const;

    // ---- controls
    // The browser, made when the panel first has a page to show or print;
    // until then PageArea stands blank in its place. loadedBrowser() also
    // waits for a new browser's blank document, for printing.
    WebPage *WB = nullptr;
    QWidget *PageArea = nullptr;
    WebPage *browser();
    WebPage *loadedBrowser();
    // With no job shown yet, the browser starts once the console is quiet:
    // QuietLooks looks in a row, QuietLookMs apart, each finding the user
    // interface thread busy less than QuietShare of the time.
    static constexpr int QuietLookMs = 1000, QuietLooks = 5;
    static constexpr double QuietShare = 0.2;
    QLineEdit *Edit1 = nullptr;
    QDateEdit *Edit2 = nullptr;
    QTimer *RefreshJob = nullptr;
    QWidget *OptionsPanel = nullptr, *ModButtonPanel = nullptr, *Panel5 = nullptr, *Panel7 = nullptr;
    QWidget *LMDPanelFill1 = nullptr;
    QTreeWidget *ListView1 = nullptr, *ListView2 = nullptr;
    QToolButton *SpeedButton2 = nullptr, *btnJobQueries = nullptr, *btnPrintPdf = nullptr, *btnProject = nullptr,
                *btnSMS = nullptr, *btnPrintLabel = nullptr, *btnShowImages = nullptr, *HubSelect = nullptr,
                *sbSplitJob = nullptr;
    QToolButton *CustomerBtn = nullptr, *DriverBtn = nullptr, *actionBtn = nullptr, *DelayBtn = nullptr,
                *LMDSpeedButton3 = nullptr, *LMDSpeedButton4 = nullptr, *LMDSpeedButton5 = nullptr,
                *LMDSpeedButton6 = nullptr, *LMDSpeedButton7 = nullptr, *btnGiveBack = nullptr, *SpeedButton3 = nullptr,
                *DespatchNoteBtn = nullptr, *eventCodeBtn = nullptr, *modifyStopTimes = nullptr, *SpeedButton4 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *LMDSpeedButton1 = nullptr, *LMDSpeedButton2 = nullptr,
                *btnManualEmail = nullptr;
    QMenu *HubMenu = nullptr, *LabelPrinterList = nullptr;
    QCheckBox *OptionReferences = nullptr, *OptionPricing = nullptr, *OptionSignatures = nullptr,
              *OptionWeightPieces = nullptr, *OptionNotes = nullptr, *OptionTimes = nullptr,
              *OptionModButtons = nullptr, *OptionDisplayVertical = nullptr, *OptionBiggerPrice = nullptr,
              *OptionAllocDetails = nullptr, *OptionBiggerAddress = nullptr, *OptionBiggerDriver = nullptr,
              *OptionShowQty = nullptr, *OptionShowFiles = nullptr, *jobsOnMap = nullptr,
              *OptionShowAssets = nullptr, *OptionShowChecklists = nullptr, *OptionShowBadRatings = nullptr,
              *OptionBiggerDims = nullptr, *OptionShowBarcodes = nullptr;
    QSpinBox *OptionFontSize = nullptr, *OptionPhotoSize = nullptr;

signals:
    // The page set last is in the browser's document.
    void pageShown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildTitleBar();
    QWidget *buildActionBar();
    QWidget *buildOptionsPane();
    QWidget *buildListPanes();
    void connectOptions();
    void loadSettings() override;
    // The panel's size, when it goes from the main screen.
    void saveSettings() override;
    // The display options, kept as the despatcher sets them in any panel,
    // floating or on the main screen, for the next run.
    void saveOptions();
    void hideJobButtons();
    // The job buttons and the job's tools too (queries, PDF, project, SMS,
    // label, give back): a panel with no job to act on.
    void hideAllJobButtons();
    void forgetJob();
    void fillAssets();
    void slideWidth(QWidget *w, int target, int step);
    void writeNote(const QString &text, int book, const QDate &day);
    QPoint corner(const QWidget *w) const;
    QPoint rightEdge(const QWidget *w) const;
    bool stillShows(const TZELJob &job) const;

    void loadBlankDocument();
    void writePage();

    // A job as the lists key it: its number and its day as yyymmdd.
    struct ListKey {
        int book = 0;
        int bday = 0;
        bool operator==(const ListKey &) const = default;
    };
    void watchLists();
    void unwatchLists();
    void listChanged(bool completed, int action, const ListKey &key);
    bool listsHold(const ListKey &key) const;
    // The lists' key of a job about to be shown by number and day.
    ListKey keyOfAsked(int book, const QDate &bday) const;
    void checkShownJob();
    void showGone();
    // What the page of a list job shows that the lists carry too: which list
    // holds it, and its fields as the page reads them (ShownText).
    struct ListState {
        bool held = false;
        bool completed = false;
        QString shown;
        bool operator==(const ListState &) const = default;
    };
    ListState listState(const ListKey &key) const;
    // The booking the basic page is built from; whatever it takes from the
    // list job is followed too.
    static void WriteListBooking(pugi::xml_node booking, const TListJob &lj);
    static QString ShownText(const TListJob &lj);
    // Shows the list job of that key as the lists now hold it, forced; with
    // keepPage the page shown stays until the new one comes.
    void followListJob(const ListKey &key, bool keepPage);
    void showListJob(const TListJob &lj, bool force, bool fromDocket, bool noPreDisplay);

    // The lists' key of the job shown; none when the lists did not hold it,
    // and then it is never taken for gone.
    ListKey m_listKey;
    // The key of the list job being asked for, and of the parked request.
    ListKey m_askedKey, m_pendingKey;
    // The job that left, to show it again should it come back.
    ListKey m_goneKey;
    // The lists' job as it was when its page was asked for.
    ListState m_shownState;
    TJobListHandler *m_watchedCache = nullptr;
    quint64 m_activeWatch = 0, m_completedWatch = 0;
    QTimer *m_shownCheck = nullptr;

    QString m_page;
    // Expires as the destructor starts: the browser, a child destroyed
    // after it, may still answer a script then.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
    bool m_browserReady = false;
    QTimer *m_warmUp = nullptr;
    QElapsedTimer m_warmUpClock;
    double m_warmUpCpu = 0; // seconds of processor time at the last look
    int m_quietLooks = 0;
    bool m_loadInFlight = false;
    bool m_rebuilding = false;
};
