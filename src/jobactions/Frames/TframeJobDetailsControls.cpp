// The panel's controls: title bar, page, action bar, lists and options pane.
#include "jobactions/Frames/TframeJobDetails.h"

#include "board/DriverServices.h"
#include "jobactions/AttachmentFiles.h"
#include "jobactions/Frames/ActionColumns.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobs/DragRoute.h"
#include "jobs/TDragDrop.h"
#include "jobs/TZELJob.h"
#include "jobs/WorkListsServices.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/WebPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>

#include <sys/resource.h>

namespace {

// Makes a flat button with its object name set, so that it can be found by name. The parent owns
// it; the caller still has to put it in a layout.
QToolButton *makeButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

}

// Builds the panel from top to bottom and left to right. The order is more than looks: the action
// bar connects buttons made by the title bar, the options pane hooks its Escape key to
// SpeedButton2, and connectOptions needs every option box to exist.
void TframeJobDetails::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTitleBar());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildActionBar());
    // The empty panel shows a blank page without a browser: the first one
    // starts the web engine, a fifth of a second of work and processes of
    // its own, which waits until there is a job to show.
    PageArea = new QWidget(this);
    PageArea->setObjectName(QStringLiteral("PageArea"));
    PageArea->setAutoFillBackground(true);
    QPalette blank = PageArea->palette();
    blank.setColor(QPalette::Window, Qt::white);
    PageArea->setPalette(blank);
    auto *pageLayout = new QVBoxLayout(PageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the page all the width the bars and panes leave over.
    body->addWidget(PageArea, 1);
    body->addWidget(buildListPanes());
    body->addWidget(buildOptionsPane());
    outer->addLayout(body, 1);
    connectOptions();
    setMinimumSize(12, 12);
}

// Returns the browser, making it on the first call, or null when useBrowser is off. A new browser
// is not ready yet: the page is written by the loadFinished handler, so callers that need a
// finished document use loadedBrowser.
WebPage *TframeJobDetails::browser()
{
    if (!WB && useBrowser) {
        WB = new WebPage(PageArea);
        PageArea->layout()->addWidget(WB);
        WB->show();
        // One document, loaded once (and again should its renderer end),
        // into which every page is written: a page written costs the browser
        // about a quarter of a page loaded.
        connect(WB, &WebPage::loadFinished, this, [this] {
            if (m_browserReady)
                return;
            // Only the first finish after a blank document is loaded counts. The flag then stays
            // set, and later finishes are ignored, until the renderer ends and clears it.
            m_browserReady = true;
            writePage();
        });
        // A right click on the page is the panel's to answer, and the panel
        // offers nothing there: not the browser's own menu (reload, view
        // page source), which has no place in the console.
        WB->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(WB->view(), &QWebEngineView::renderProcessTerminated, this, [this] {
            // Cleared before the reload so that writePage holds back meanwhile. When the new blank
            // document has loaded, the handler above writes m_page again and the job returns
            // without being fetched anew.
            m_browserReady = false;
            loadBlankDocument();
        });
        loadBlankDocument();
    }
    return WB;
}

// Uses WB without a test, so it may be called only once the browser has been made.
void TframeJobDetails::loadBlankDocument()
{
    // Its base is the folder the page's pictures are fetched into.
    WB->setHtml(QStringLiteral("<html><body></body></html>"), QUrl::fromLocalFile(AttachmentFiles::TempFolder()));
}

// Writes m_page into the loaded document. Called too early it does nothing and loses nothing,
// since the page stays in m_page and the loadFinished handler calls this again.
void TframeJobDetails::writePage()
{
    if (!WB || !m_browserReady)
        return; // written once the document has loaded
    // The page as a script's string: a one-element JSON array is a literal
    // the script reads whatever the page holds.
    const QString page = QString::fromUtf8(QJsonDocument(QJsonArray{m_page}).toJson(QJsonDocument::Compact));
    // The browser answers pending scripts as it goes, also while the panel
    // is being destroyed around it: the answer reaches a panel still whole.
    const std::weak_ptr<char> alive = m_alive;
    WB->runScript(QStringLiteral("document.open();document.write(%1[0]);document.close();").arg(page),
                  [this, alive](const QVariant &) {
                      // The token expires together with the panel's m_alive, so an answer that
                      // comes late emits nothing on a panel being taken down.
                      if (!alive.expired())
                          emit pageShown();
                  });
}

// Returns the browser once its document has loaded, waiting if need be. The wait runs an event
// loop, so other events are handled meanwhile and the caller must expect the panel to have
// changed. After a timeout the browser is returned all the same, though not ready.
WebPage *TframeJobDetails::loadedBrowser()
{
    QPointer<WebPage> b = browser();
    if (!b || m_browserReady)
        return b;
    // Its document loaded, given a few seconds at most: a stalled engine
    // must not hold the panel.
    QEventLoop loop;
    // The loop is the timer's context, so a timer still pending when the loop has ended is dropped
    // with it.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    connect(b, &WebPage::loadFinished, &loop, &QEventLoop::quit);
    loop.exec();
    return b; // none when the panel went meanwhile
}

namespace {

// The processor time the calling (user interface) thread has used, user
// and system, in seconds: the board's work is done there, while the
// browser engine's own threads keep busy on their own.
double WarmUpCpuSeconds()
{
    rusage use {};
    ::getrusage(RUSAGE_THREAD, &use);
    // Whole seconds and microseconds are summed apart: 2 s user and 1 s system with 300000 and
    // 200000 microseconds give 3 + 0.5 = 3.5.
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}

void TframeJobDetails::showEvent(QShowEvent *event)
{
    TPanelBase::showEvent(event);
    // The browser's engine starts once the console has gone quiet after
    // the panel first shows: not on the first job clicked, which would wait
    // a second or more for it, nor amid the board's fill, which it slows.
    if (WB || !useBrowser || m_warmUp)
        return;
    // The timer is made once and never cleared, which also makes it the sign that the watch has
    // begun: showing the panel again does not start a second one.
    m_warmUp = new QTimer(this);
    m_warmUp->setInterval(QuietLookMs);
    // Clock and processor time are both read now, so the first look measures from here and not
    // from the start of the program.
    m_warmUpClock.start();
    m_warmUpCpu = WarmUpCpuSeconds();
    connect(m_warmUp, &QTimer::timeout, this, [this] {
        const double cpu = WarmUpCpuSeconds();
        // The share of the interval this thread spent working: 0.1 s of processor time over 1000
        // ms is 0.1. restart gives the elapsed time and begins the next interval in one step, and
        // the lower bound of 0.001 keeps a zero interval from dividing by nothing.
        const double busy = (cpu - m_warmUpCpu) / std::max(0.001, m_warmUpClock.restart() / 1000.0);
        m_warmUpCpu = cpu;
        // A single busy look sets the count back to zero, so the quiet looks have to follow one
        // another.
        m_quietLooks = busy < QuietShare ? m_quietLooks + 1 : 0;
        // The watch also ends when a job has already brought the browser up; browser() then just
        // returns it. While the panel is hidden the count goes on, but the start waits until it is
        // visible again.
        if (WB || (m_quietLooks >= QuietLooks && isVisible())) {
            m_warmUp->stop();
            browser();
        }
    });
    m_warmUp->start();
}

// Builds the title bar and its two empty menus. Only some of its buttons are connected here; those
// for queries, splitting, SMS, project and hub get their handlers in buildActionBar.
QWidget *TframeJobDetails::buildTitleBar()
{
    LMDPanelFill1 = new QWidget(this);
    LMDPanelFill1->setObjectName(QStringLiteral("LMDPanelFill1"));
    LMDPanelFill1->setAutoFillBackground(true);
    // Lets eventFilter see presses and moves on the bar, from which a drag is started.
    LMDPanelFill1->installEventFilter(this);
    auto *bar = new QHBoxLayout(LMDPanelFill1);
    bar->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(new QLabel(QStringLiteral("<b>Job Details</b>"), LMDPanelFill1));
    bar->addStretch(1);
    btnShowImages = makeButton(LMDPanelFill1, "btnShowImages", QStringLiteral("Images"), QStringLiteral("Show Images"));
    btnPrintPdf = makeButton(LMDPanelFill1, "btnPrintPdf", QStringLiteral("PDF"), QStringLiteral("Download PDF Document"));
    btnJobQueries = makeButton(LMDPanelFill1, "btnJobQueries", QStringLiteral("Queries"), QStringLiteral("View Job Queries"));
    btnPrintLabel = makeButton(LMDPanelFill1, "btnPrintLabel", QStringLiteral("Label"), QStringLiteral("Print Label"));
    HubSelect = makeButton(LMDPanelFill1, "HubSelect", QStringLiteral("Hub"), QStringLiteral("Mark job as going to hub"));
    sbSplitJob = makeButton(LMDPanelFill1, "sbSplitJob", QStringLiteral("Split"), QStringLiteral("Show Driver Split Information"));
    btnSMS = makeButton(LMDPanelFill1, "btnSMS", QStringLiteral("SMS"), QStringLiteral("SMS Driver"));
    btnProject = makeButton(LMDPanelFill1, "btnProject", QStringLiteral("Project"), QStringLiteral("View Other Jobs in this Project"));
    SpeedButton2 = makeButton(LMDPanelFill1, "SpeedButton2", QStringLiteral("Options"), QStringLiteral("Display/Hide Options"));
    // The checked state tells whether the options are open, and its toggled signal switches the
    // Escape shortcut made in buildOptionsPane.
    SpeedButton2->setCheckable(true);
    for (QToolButton *b : {btnShowImages, btnPrintPdf, btnJobQueries, btnPrintLabel, HubSelect, sbSplitJob, btnSMS, btnProject,
                           SpeedButton2})
        bar->addWidget(b);
    // Both menus start empty and are filled just before they open, by HubMenuPopup and
    // btnPrintLabelClick, so neither is set as a button's own menu.
    HubMenu = new QMenu(this);
    LabelPrinterList = new QMenu(this);
    btnShowImages->hide();

    connect(btnShowImages, &QToolButton::clicked, this, &TframeJobDetails::btnShowImagesClick);
    connect(btnPrintPdf, &QToolButton::clicked, this, &TframeJobDetails::btnPrintPdfClick);
    connect(btnPrintLabel, &QToolButton::clicked, this, &TframeJobDetails::btnPrintLabelClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &TframeJobDetails::SpeedButton2Click);
    return LMDPanelFill1;
}

// Builds the column of job buttons and connects them, along with the title bar buttons left open
// by buildTitleBar, which has to run first. Handlers that hand the job to another window mostly
// pass a copy, so that window does not lean on myJob staying in place.
QWidget *TframeJobDetails::buildActionBar()
{
    auto *bar = new ActionColumns(ModButtonsWidth, this);
    ModButtonPanel = bar;
    ModButtonPanel->setObjectName(QStringLiteral("ModButtonPanel"));
    LMDSpeedButton3 = makeButton(ModButtonPanel, "LMDSpeedButton3", QStringLiteral("N"), QStringLiteral("Add notes to this job"));
    LMDSpeedButton4 = makeButton(ModButtonPanel, "LMDSpeedButton4", QStringLiteral("$"), QStringLiteral("Change Job Fee's"));
    CustomerBtn = makeButton(ModButtonPanel, "CustomerBtn", QStringLiteral("C"), QStringLiteral("Customer Contacted"));
    DriverBtn = makeButton(ModButtonPanel, "DriverBtn", QStringLiteral("D"), QStringLiteral("Driver Contacted"));
    actionBtn = makeButton(ModButtonPanel, "actionBtn", QStringLiteral("A"), QStringLiteral("Job Actioned"));
    DelayBtn = makeButton(ModButtonPanel, "DelayBtn", QStringLiteral("Dl"), QStringLiteral("Delay Job"));
    LMDSpeedButton5 = makeButton(ModButtonPanel, "LMDSpeedButton5", QStringLiteral("X"), QStringLiteral("Cancel Current Job"));
    LMDSpeedButton6 = makeButton(ModButtonPanel, "LMDSpeedButton6", QStringLiteral("?"), QStringLiteral("Create a query on this job"));
    DespatchNoteBtn = makeButton(ModButtonPanel, "DespatchNoteBtn", QStringLiteral("DN"), QStringLiteral("Despatch Note"));
    btnGiveBack = makeButton(ModButtonPanel, "btnGiveBack", QStringLiteral("GB"), QStringLiteral("Send job back to remote system"));
    LMDSpeedButton7 = makeButton(ModButtonPanel, "LMDSpeedButton7", QStringLiteral("T"), QStringLiteral("Change Job Times"));
    eventCodeBtn = makeButton(ModButtonPanel, "eventCodeBtn", QStringLiteral("E"), QStringLiteral("Event Code"));
    modifyStopTimes = makeButton(ModButtonPanel, "modifyStopTimes", QStringLiteral("ST"),
                                 QStringLiteral("Modify stop arrive and depart times."));
    SpeedButton3 = makeButton(ModButtonPanel, "SpeedButton3", QStringLiteral("+F"), QStringLiteral("Add file to this job"));
    for (QToolButton *b : {LMDSpeedButton3, LMDSpeedButton4, CustomerBtn, DriverBtn, actionBtn, DelayBtn, LMDSpeedButton5,
                           LMDSpeedButton6, DespatchNoteBtn, btnGiveBack, LMDSpeedButton7, eventCodeBtn, modifyStopTimes,
                           SpeedButton3})
        bar->addButton(b);
    // An open bar follows the panel's height and the job's buttons.
    connect(bar, &ActionColumns::openWidthChanged, this, [this](int width) {
        // The bar can report a width before the options pane is built, when OptionModButtons is
        // still null. With the option off, the bar keeps the width it has.
        if (!OptionModButtons || !OptionModButtons->isChecked())
            return;
        // A slide already running is steered and not overruled. If it is opening, its end value is
        // positive and moves to the new width; if it is closing towards 0 it is left to finish.
        auto *slide = ModButtonPanel->findChild<QPropertyAnimation *>(QStringLiteral("widthSlide"), Qt::FindDirectChildrenOnly);
        if (slide && slide->state() == QAbstractAnimation::Running) {
            if (slide->endValue().toInt() > 0)
                slide->setEndValue(width);
        } else if (ModButtonPanel->maximumWidth() > 0) {
            // A bar whose maximum width is 0 is closed, and this test keeps a mere change of
            // buttons from opening it.
            ModButtonPanel->setFixedWidth(width);
        }
    });
    auto *delayMenu = new QMenu(DelayBtn);
    delayMenu->addAction(QStringLiteral("Add Delay to job"), this, &TframeJobDetails::DelayBtnClick);
    delayMenu->addAction(QStringLiteral("Adjust ETD Time"), this, &TframeJobDetails::AdjustETDTimes1Click);
    DelayBtn->setMenu(delayMenu);
    // In this mode only the arrow opens the menu. A click on the button itself still gives
    // clicked, which is connected to the plain delay below.
    DelayBtn->setPopupMode(QToolButton::MenuButtonPopup);

    connect(LMDSpeedButton3, &QToolButton::clicked, this, &TframeJobDetails::LMDSpeedButton3Click);
    connect(LMDSpeedButton4, &QToolButton::clicked, this, &TframeJobDetails::LMDSpeedButton4Click);
    // Each mark has a letter, kept in currentMask, and a name, sent to the server; ToggleMark
    // needs the two to belong together.
    connect(CustomerBtn, &QToolButton::clicked, this, [this] { ToggleMark(QLatin1Char('c'), QStringLiteral("CUSTOMER")); });
    connect(DriverBtn, &QToolButton::clicked, this, [this] { ToggleMark(QLatin1Char('d'), QStringLiteral("DRIVER")); });
    connect(actionBtn, &QToolButton::clicked, this, [this] { ToggleMark(QLatin1Char('a'), QStringLiteral("JOBACTIONED")); });
    connect(DelayBtn, &QToolButton::clicked, this, &TframeJobDetails::DelayBtnClick);
    connect(LMDSpeedButton5, &QToolButton::clicked, this, &TframeJobDetails::LMDSpeedButton5Click);
    connect(LMDSpeedButton7, &QToolButton::clicked, this, &TframeJobDetails::LMDSpeedButton7Click);
    connect(btnGiveBack, &QToolButton::clicked, this, &TframeJobDetails::btnGiveBackClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TframeJobDetails::SpeedButton3Click);
    connect(LMDSpeedButton6, &QToolButton::clicked, this, [this] {
        // A copy: the panel may let its job go while the window is open.
        if (myJob) {
            const QPoint at = corner(LMDSpeedButton6);
            TZELJob job = *myJob;
            RunQueryJob(at.x(), at.y(), &job, nullptr);
        }
    });
    connect(DespatchNoteBtn, &QToolButton::clicked, this, [this] {
        if (myJob && jobDetailsHooks().ChangeDespatchNote)
            jobDetailsHooks().ChangeDespatchNote(corner(DespatchNoteBtn), TZELJob(*myJob));
        // The job is read again whenever the window closes, whether or not a note was changed, and
        // also when no window could be opened.
        RefreshCurrentJob();
    });
    connect(eventCodeBtn, &QToolButton::clicked, this, [this] {
        if (myJob && jobDetailsHooks().SetEventCode)
            jobDetailsHooks().SetEventCode(TZELJob(*myJob));
    });
    connect(modifyStopTimes, &QToolButton::clicked, this, [this] {
        if (myJob && jobDetailsHooks().CreateModifyStopTimes)
            jobDetailsHooks().CreateModifyStopTimes(TZELJob(*myJob));
    });
    connect(btnJobQueries, &QToolButton::clicked, this, [this] {
        if (!workListServices().ShowAllJobQueries)
            return;
        const QDate day = myJob && myJob->timeC.isValid() ? myJob->timeB.date() : currentBDay;
        workListServices().ShowAllJobQueries(corner(btnJobQueries), currentBook, day);
    });
    connect(sbSplitJob, &QToolButton::clicked, this, [this] {
        // The point takes its x from the button and its y from the top of the title bar, so the
        // window lines up with the bar.
        if (jobDetailsHooks().GetSplitJobDriverAdvanced)
            jobDetailsHooks().GetSplitJobDriverAdvanced(QPoint(sbSplitJob->mapToGlobal(QPoint(0, 0)).x(),
                                                               LMDPanelFill1->mapToGlobal(QPoint(0, 0)).y()),
                                                        currentBook, currentBDay);
    });
    connect(btnSMS, &QToolButton::clicked, this, [this] {
        // No driver and no phone: the window asks for them.
        if (myJob && driverServices().SendAnSMS)
            driverServices().SendAnSMS(0, QString(), myJob->GetJobSMSText(PrefSMSFormat),
                                       QStringLiteral("SMS Job %1").arg(currentBook), myJob->book,
                                       ConvertDateTimeToYYYMMDD(QDateTime(myJob->bday, QTime())));
    });
    connect(btnProject, &QToolButton::clicked, this, [this] {
        if (jobDetailsHooks().ShowProjectWindow)
            jobDetailsHooks().ShowProjectWindow(currentBook, currentBDay);
    });
    connect(HubSelect, &QToolButton::clicked, this, [this] {
        // The entries must be in place before the menu opens, because popup works out its size and
        // position from them.
        HubMenuPopup();
        HubMenu->popup(rightEdge(HubSelect));
    });
    return ModButtonPanel;
}

// Builds the attachments and assets panes side by side in one holder. Their widths are not set
// here: the file and asset options slide Panel5 and Panel7 open and shut.
QWidget *TframeJobDetails::buildListPanes()
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Panel5 = new QWidget(holder);
    auto *files = new QVBoxLayout(Panel5);
    files->setContentsMargins(0, 0, 0, 0);
    files->addWidget(new QLabel(QStringLiteral("Attachments"), Panel5));
    ListView1 = new QTreeWidget(Panel5);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderHidden(true);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    // Two filters are needed: drags and drops arrive at the viewport, while key events go to the
    // list itself. eventFilter tells them apart by the watched object.
    ListView1->viewport()->installEventFilter(this);
    ListView1->installEventFilter(this);
    files->addWidget(ListView1);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { OpenAttachment(item); });

    Panel7 = new QWidget(holder);
    auto *assets = new QVBoxLayout(Panel7);
    assets->setContentsMargins(0, 0, 0, 0);
    assets->addWidget(new QLabel(QStringLiteral("Assets"), Panel7));
    ListView2 = new QTreeWidget(Panel7);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setHeaderHidden(true);
    // Column 0 holds the category on group rows and column 1 the code on asset rows, as fillAssets
    // lays them out.
    ListView2->setColumnCount(2);
    assets->addWidget(ListView2);
    SpeedButton4 = makeButton(Panel7, "SpeedButton4", QStringLiteral("Delete"), QStringLiteral("Delete Selected Asset"));
    SpeedButton4->setEnabled(false);
    assets->addWidget(SpeedButton4);
    connect(ListView2, &QTreeWidget::itemSelectionChanged, this, [this] {
        const auto sel = ListView2->selectedItems();
        // Only an asset row has a parent, so choosing a category leaves the button disabled.
        // SpeedButton4Click makes the same test for itself.
        SpeedButton4->setEnabled(!sel.isEmpty() && sel.first()->parent());
    });
    connect(SpeedButton4, &QToolButton::clicked, this, &TframeJobDetails::SpeedButton4Click);

    row->addWidget(Panel5);
    row->addWidget(Panel7);
    return holder;
}

// Builds the options pane: the boxes, the sizes, the job search and the print and mail buttons. It
// needs SpeedButton2 from the title bar. The starting values are set before connectOptions wires
// the signals, so setting them neither saves anything nor redraws the job.
QWidget *TframeJobDetails::buildOptionsPane()
{
    // The pane scrolls when the panel is lower than its options, rather
    // than squeezing them over one another.
    OptionsPanel = makeOptionsPanel(this);
    OptionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
    QWidget *body = optionsBody(OptionsPanel);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(4, 2, 4, 2);
    col->setSpacing(0);
    col->addWidget(new QLabel(QStringLiteral("<b>Display Options</b>"), body));
    // Takes the member pointer by reference and fills it, so each call below both makes a box and
    // sets its member. The parent is the pane's body, which is how connectOptions later finds
    // every box.
    auto box = [&](QCheckBox *&b, const char *name, const QString &caption, bool checked) {
        b = new QCheckBox(caption, body);
        b->setObjectName(QLatin1String(name));
        b->setChecked(checked);
        col->addWidget(b);
    };
    box(OptionReferences, "OptionReferences", QStringLiteral("References"), true);
    box(OptionPricing, "OptionPricing", QStringLiteral("Pricing Details"), true);
    box(OptionSignatures, "OptionSignatures", QStringLiteral("Signatures"), false);
    box(OptionWeightPieces, "OptionWeightPieces", QStringLiteral("Wgt and Pcs"), true);
    box(OptionNotes, "OptionNotes", QStringLiteral("Notes"), false);
    box(OptionTimes, "OptionTimes", QStringLiteral("Job Times"), true);
    box(OptionModButtons, "OptionModButtons", QStringLiteral("Mod Buttons"), false);
    box(OptionDisplayVertical, "OptionDisplayVertical", QStringLiteral("Show Vertical"), false);
    box(OptionBiggerPrice, "OptionBiggerPrice", QStringLiteral("Bigger Price"), false);
    box(OptionAllocDetails, "OptionAllocDetails", QStringLiteral("Alloc Details"), false);
    box(OptionBiggerAddress, "OptionBiggerAddress", QStringLiteral("Bigger Address"), false);
    box(OptionBiggerDriver, "OptionBiggerDriver", QStringLiteral("Bigger Dr No"), false);
    box(OptionShowQty, "OptionShowQty", QStringLiteral("Show Quantity"), false);
    box(OptionShowFiles, "OptionShowFiles", QStringLiteral("Show Files"), false);
    box(jobsOnMap, "jobsOnMap", QStringLiteral("Jobs on a map"), false);
    box(OptionShowAssets, "OptionShowAssets", QStringLiteral("Show Assets"), false);
    box(OptionShowChecklists, "OptionShowChecklists", QStringLiteral("Show Checklists"), false);
    box(OptionShowBadRatings, "OptionShowBadRatings", QStringLiteral("Only Show Bad Driver Ratings"), false);
    box(OptionBiggerDims, "OptionBiggerDims", QStringLiteral("Bigger Dims"), false);
    box(OptionShowBarcodes, "OptionShowBarcodes", QStringLiteral("Show barcodes"), false);

    auto *form = new QFormLayout;
    OptionFontSize = new QSpinBox(body);
    OptionFontSize->setRange(9, 20);
    OptionFontSize->setValue(9);
    OptionPhotoSize = new QSpinBox(body);
    // The range has to come before the value: a new spin box allows 0 to 99, so 130 set first
    // would be cut to 99.
    OptionPhotoSize->setRange(90, 500);
    OptionPhotoSize->setSingleStep(10);
    OptionPhotoSize->setValue(130);
    Edit1 = new QLineEdit(body);
    Edit2 = new QDateEdit(body);
    Edit2->setCalendarPopup(true);
    form->addRow(QStringLiteral("Detail Size :"), OptionFontSize);
    form->addRow(QStringLiteral("Photo Size :"), OptionPhotoSize);
    form->addRow(QStringLiteral("Job Number :"), Edit1);
    form->addRow(QStringLiteral("Job Date :"), Edit2);
    col->addLayout(form);

    auto *buttons = new QHBoxLayout;
    SpeedButton1 = makeButton(body, "SpeedButton1", QStringLiteral("Find"), QStringLiteral("Search for thie job"));
    LMDSpeedButton1 = makeButton(body, "LMDSpeedButton1", QStringLiteral("Print"), QStringLiteral("Print job details"));
    LMDSpeedButton2 = makeButton(body, "LMDSpeedButton2", QStringLiteral("E-Mail"), QStringLiteral("E-Mail job details"));
    btnManualEmail = makeButton(body, "btnManualEmail", QStringLiteral("Manual"), QStringLiteral("Manual E-Mail"));
    for (QToolButton *b : {SpeedButton1, LMDSpeedButton1, LMDSpeedButton2, btnManualEmail})
        buttons->addWidget(b);
    col->addLayout(buttons);
    col->addStretch(1);
    // Escape closes the open options as it closes a list, and the focus
    // goes back to the button that opened them.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    escape->setObjectName(QStringLiteral("closeOptions"));
    // Disabled until the options open, so that Escape otherwise reaches whatever widget has the
    // focus. The toggled connection below keeps it in step with the button.
    escape->setEnabled(false);
    connect(escape, &QShortcut::activated, this, [this] {
        // The pane is closed only if it is open; the focus goes to the button in either case.
        if (SpeedButton2->isChecked())
            SpeedButton2Click();
        SpeedButton2->setFocus(Qt::ShortcutFocusReason);
    });
    connect(SpeedButton2, &QToolButton::toggled, escape, &QShortcut::setEnabled);
    connect(SpeedButton1, &QToolButton::clicked, this, &TframeJobDetails::SpeedButton1Click);
    connect(LMDSpeedButton1, &QToolButton::clicked, this, &TframeJobDetails::LMDSpeedButton1Click);
    connect(LMDSpeedButton2, &QToolButton::clicked, this, &TframeJobDetails::LMDSpeedButton2Click);
    connect(btnManualEmail, &QToolButton::clicked, this, &TframeJobDetails::btnManualEmailClick);
    return OptionsPanel;
}

// Wires the options to saving and redrawing, and runs after all of them exist. Every checkbox in
// the pane is found by type, so a new one is saved without being listed here. Saving hangs on
// clicked, which only the user causes, while redrawing hangs on toggled, which also comes when
// code changes a box.
void TframeJobDetails::connectOptions()
{
    // What the despatcher ticks is kept at once, whichever window shows the panel.
    for (QCheckBox *b : OptionsPanel->findChildren<QCheckBox *>())
        connect(b, &QCheckBox::clicked, this, &TframeJobDetails::saveOptions);
    for (QSpinBox *spin : {OptionFontSize, OptionPhotoSize})
        connect(spin, &QSpinBox::valueChanged, this, &TframeJobDetails::saveOptions);
    // Makes the handler for a redraw. allowBasic is fixed when the connection is made, but
    // m_rebuilding is read each time the signal comes, so options changed while that flag is set
    // do not each show the job again.
    auto reShow = [this](bool allowBasic) {
        return [this, allowBasic] {
            if (!m_rebuilding)
                ReShow(allowBasic);
        };
    };
    for (QCheckBox *b : {OptionReferences, OptionPricing, OptionSignatures, OptionWeightPieces, OptionBiggerPrice,
                         OptionAllocDetails, OptionShowBadRatings, OptionBiggerAddress, OptionBiggerDriver, OptionShowQty,
                         OptionShowChecklists, OptionBiggerDims, OptionShowBarcodes, OptionDisplayVertical})
        connect(b, &QCheckBox::toggled, this, reShow(true));
    // Notes and times ask for the redraw with allowBasic false, unlike the boxes above.
    for (QCheckBox *b : {OptionNotes, OptionTimes})
        connect(b, &QCheckBox::toggled, this, reShow(false));
    connect(OptionFontSize, &QSpinBox::valueChanged, this, reShow(true));
    connect(OptionPhotoSize, &QSpinBox::valueChanged, this, reShow(true));
    connect(OptionModButtons, &QCheckBox::toggled, this, [this] {
        // Tested here as well, because this connection does not go through reShow.
        if (!m_rebuilding)
            OptionModButtonsChange();
    });
    connect(OptionShowFiles, &QCheckBox::toggled, this, [this](bool on) {
        // Slides only on a visible panel; while it is hidden, ticking the box leaves the pane's
        // width as it was.
        if (!m_rebuilding && isVisible())
            slideWidth(Panel5, on ? FilesWidth : 0, 20);
    });
    connect(OptionShowAssets, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rebuilding && isVisible())
            slideWidth(Panel7, on ? AssetsWidth : 0, 20);
    });
}

// Watches three widgets: the viewport of ListView1 for dropped files, the list itself for the
// Delete key and the title bar for drags. True is returned only for events dealt with completely;
// the rest go on to the base class, so clicks and keys keep their usual effect.
bool TframeJobDetails::eventFilter(QObject *watched, QEvent *event)
{
    // The title bar installs this filter before the lists are made, so events can come while
    // ListView1 is still null.
    if (!ListView1) // still being built
        return TPanelBase::eventFilter(watched, event);
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Enter and move events both derive from QDropEvent, so one cast serves the two. Moves
            // have to be accepted as well as the entry, or the list may stop being a drop target
            // partway.
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            QStringList files;
            // Addresses that are not local files are passed over. A drop of nothing but web links
            // thus gives an empty list: no upload is made and the job is simply shown again.
            for (const QUrl &u : e->mimeData()->urls())
                if (u.isLocalFile())
                    files.append(u.toLocalFile());
            e->acceptProposedAction();
            FilesDropped(files);
            return true;
        }
    } else if (watched == ListView1 && event->type() == QEvent::KeyRelease) {
        // Acting on the release means that holding the key down does not ask again and again
        // through repeated presses. With no current row a null item is passed, which
        // DeleteAttachment ignores.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete)
            DeleteAttachment(ListView1->currentItem());
    } else if (watched == LMDPanelFill1) {
        // Static, so the press position lasts from the press event to the later moves. It is
        // shared by all panels, which works because each left press on a bar sets it anew.
        static QPoint pressAt;
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton)
                pressAt = e->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            // Small jitters during a click must not start a drag. With a press at (10, 5) and a
            // move to (16, 9) the distance is 6 + 4 = 10, which is enough when the application's
            // drag distance is 10.
            if ((e->buttons() & Qt::LeftButton)
                && (e->position().toPoint() - pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                // A drag of the job details carries no job and no driver.
                dragroute::Start(LMDPanelFill1, new TDragDrop);
                return true;
            }
        }
    }
    return TPanelBase::eventFilter(watched, event);
}
