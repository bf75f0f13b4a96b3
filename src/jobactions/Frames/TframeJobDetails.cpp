/*
 * Runs the panel that shows one job as a page: a show request becomes a server load, and the reply
 * becomes myJob, the attachment list and the page. The show calls meet in the ShowJob that takes a
 * QDate, which skips a job already shown, parks the request while zelpbusy is set, or posts the
 * load. Before posting it can fill the panel from the list's own copy of the job.
 * LoadJobDetailsCallback takes both that basic document and the server's reply, and SetContent
 * puts up the page and its buttons. The check boxes, kept in the registry, shape what the page
 * builder writes.
 */
#include "jobactions/Frames/TframeJobDetails.h"

#include "board/TFZELDespatch.h"
#include "jobactions/AttachmentFiles.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/JobDetailsPage.h"
#include "jobactions/JobDetailsRequests.h"
#include "jobs/ShownPrice.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TListJob.h"
#include "jobs/TListJobStop.h"
#include "jobs/TZELJob.h"
#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/StateReset.h"
#include "platform/WebPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

bool TframeJobDetails::useBrowser = true;

namespace {

// A fresh process shows its pages in the browser.
const bool browserChoiceReset = platform::addStateReset(platform::StateLayer::JobActions,
                                                        [] { TframeJobDetails::useBrowser = true; });

// The option check boxes as the registry and the layout defaults name them.
struct OptionEntry {
    // A pointer to the member, not to a box, so one table serves every panel; each panel reaches
    // its own box with this->*.
    QCheckBox *TframeJobDetails::*box;
    const char *value;
    const char *layoutDefault;
};

const OptionEntry kOptions[] = {
    {&TframeJobDetails::OptionReferences, "ref", "jobdetails.ref"},
    {&TframeJobDetails::OptionPricing, "pricing", "jobdetails.pricing"},
    {&TframeJobDetails::OptionSignatures, "sigs", "jobdetails.sigs"},
    {&TframeJobDetails::OptionWeightPieces, "weight", "jobdetails.weight"},
    {&TframeJobDetails::OptionNotes, "notes", "jobdetails.notes"},
    {&TframeJobDetails::OptionTimes, "times", "jobdetails.times"},
    {&TframeJobDetails::OptionModButtons, "modbuttons", "jobdetails.modbuttons"},
    {&TframeJobDetails::OptionDisplayVertical, "vertical", "jobdetails.displayvertical"},
    {&TframeJobDetails::OptionBiggerPrice, "biggerprice", "jobdetails.biggerprice"},
    {&TframeJobDetails::OptionAllocDetails, "allocdetails", "jobdetails.allocdetails"},
    {&TframeJobDetails::OptionBiggerAddress, "biggeraddress", "jobdetails.biggeraddress"},
    {&TframeJobDetails::OptionBiggerDriver, "biggerdriver", "jobdetails.biggerdriver"},
    {&TframeJobDetails::OptionShowQty, "showqty", "jobdetails.showqty"},
    {&TframeJobDetails::OptionShowFiles, "showfiles", "jobdetails.showfiles"},
    {&TframeJobDetails::jobsOnMap, "jobonmap", "jobdetails.jobsonmap"},
    {&TframeJobDetails::OptionShowAssets, "showassets", "jobdetails.showassets"},
    {&TframeJobDetails::OptionShowChecklists, "showchecklist", "jobdetails.showchecklist"},
    {&TframeJobDetails::OptionShowBadRatings, "badratings", "jobdetails.badratings"},
    {&TframeJobDetails::OptionBiggerDims, "biggerdims", "jobdetails.biggerdims"},
    {&TframeJobDetails::OptionShowBarcodes, "showbarcodes", "jobdetails.showbarcodes"},
};

// A day given as yyymmdd or yyyymmdd.
QDate dayFromInteger(int day)
{
    // Brings yyyymmdd down to yyymmdd: 20240315 less 19000000 is 1240315, which splits into 124 +
    // 1900 = 2024, month 3, day 15. Digits that form no calendar day give an invalid QDate, which
    // the caller has to test for.
    if (day > 20000000)
        day -= 19000000;
    return QDate(day / 10000 + 1900, day / 100 % 100, day % 100);
}

}

TframeJobDetails::TframeJobDetails(QWidget *parent)
    : TPanelBase(parent)
{
    setObjectName(QStringLiteral("frameJobDetails"));
    RefreshJob = new QTimer(this);
    RefreshJob->setInterval(10);
    connect(RefreshJob, &QTimer::timeout, this, &TframeJobDetails::RefreshJobTimer);
    buildControls();
    if (useBrowser)
        WebPage::ReadyWindowForPages(this);
}

TframeJobDetails::~TframeJobDetails()
{
    m_alive.reset();
    unwatchLists();
    DeleteSigFiles();
    // currentJob is a plain pointer to the job myJob owns, so it is dropped before that job is
    // destroyed. The comparison leaves it alone when it points to some other job.
    if (FZELDespatch && myJob && FZELDespatch->currentJob == myJob.get())
        FZELDespatch->currentJob = nullptr;
}

// ---- callbacks ------------------------------------------------------------------

bool TframeJobDetails::frmJobDetailsCreate(QWidget *)
{
    OptionsPanelWidth = closeOptionsPanel(OptionsPanel, 180);
    hideAllJobButtons();
    // Made once and owned by the panel; a further Create keeps the connection and only takes over
    // the server address and authid again.
    if (!zelp)
        zelp = new TFZELP(this);
    if (FZELP) {
        zelp->setServer(FZELP->serverAddress(), FZELP->serverPort());
        zelp->authid = FZELP->authid;
    }
    zelpbusy = false;
    // Has to come before the bar widths below, which are read from the check boxes it sets.
    loadSettings();
    watchLists();
    // The bars the saved options open stand open from the start; only a
    // change of an option slides them.
    ModButtonPanel->setFixedWidth(OptionModButtons->isChecked() ? actionBarWidth() : 0);
    Panel5->setFixedWidth(OptionShowFiles->isChecked() ? FilesWidth : 0);
    Panel7->setFixedWidth(OptionShowAssets->isChecked() ? AssetsWidth : 0);
    btnProject->setVisible(PrefProjectsEnabled);
    return true;
}

bool TframeJobDetails::frmJobDetailsRefresh()
{
    if (PrefHidePrices) {
        OptionPricing->setChecked(false);
        OptionPricing->setEnabled(false);
    } else {
        OptionPricing->setEnabled(true);
    }
    // The site's settings shape the page (its price with the levy or
    // without, among others): the job shown is read again under them, its
    // page kept until the new one comes.
    ReShow(false);
    return true;
}

bool TframeJobDetails::frmJobDetailsShowJob(const TListJob *lj, bool forceRefresh, bool fromDocket)
{
    // No list job means an empty panel: number 0 leads ShowJob into its clearing path.
    if (!lj) {
        ShowJob(0, 0, 0, QString(), forceRefresh, false, false, false);
        return true;
    }
    showListJob(*lj, forceRefresh, fromDocket, false);
    return true;
}

void TframeJobDetails::showListJob(const TListJob &lj, bool force, bool fromDocket, bool noPreDisplay)
{
    int day = lj.bday;
    const QDate ready = lj.time.date();
    if (fromDocket && lj.time_c.isValid() && ready.isValid() && lj.time_c.date() < ready)
        day = ConvertDateTimeToYYYMMDD(lj.time_c);
    else if (fromDocket && lj.time_b.isValid() && ready.isValid() && lj.time_b.date() < ready)
        day = ConvertDateTimeToYYYMMDD(lj.time);
    // The day asked for can differ from lj.bday for a docket, while the lists know the job by
    // lj.bday. Their key is therefore held in m_askedKey for the length of the call, then cleared
    // so that a later request by number does not inherit it.
    m_askedKey = {lj.book, lj.bday};
    ShowJob(lj.book, day, lj.sa, lj.bflags, force, false, noPreDisplay, fromDocket);
    m_askedKey = {};
}

bool TframeJobDetails::frmJobDetailsShowJobByNo(int book, int bday, bool forceRefresh)
{
    ShowJob(book, bday, 0, QString(), forceRefresh, false, false, false);
    return true;
}

// ---- loading ----------------------------------------------------------------------

void TframeJobDetails::ShowJob(int book, int bday, int sa, const QString &mask, bool force, bool showDriver,
                               bool noPreDisplay, bool fromDocket)
{
    if (book == 0 || bday == 0) {
        ShowJob(book, QDate(), sa, mask, force, showDriver, noPreDisplay, fromDocket);
        Edit1->clear();
        Edit2->setDate(GetTimeNow().date());
        currentBook = 0;
        currentFromDocket = false;
        return;
    }
    const QDate day = dayFromInteger(bday);
    // A number that is no calendar day, such as 1240230 for 30 February, ends the request with the
    // panel untouched.
    if (!day.isValid())
        return;
    ShowJob(book, day, sa, mask, force, showDriver, noPreDisplay, fromDocket);
}

void TframeJobDetails::ShowJob(int book, const QDate &bday, int sa, const QString &mask, bool force, bool showDriver,
                               bool noPreDisplay, bool fromDocket)
{
    if (!isVisible()) {
        SpeedButton2->setChecked(false);
        OptionsPanel->setFixedWidth(0);
    }
    if (PrefProjectsEnabled)
        btnProject->setVisible(true);
    // Cleared ahead of the early return below, so asking again for the job already shown also
    // cancels a request parked for another one.
    pendingJobno = 0;
    Edit1->setText(book ? QString::number(book) : QString());
    if (bday.isValid())
        Edit2->setDate(bday);

    // The current fields are set when a load is sent, not when it is answered, so repeating a
    // request during its own load ends here too. Only the mask is taken over.
    if (!force && book == currentBook && bday == currentBDay) {
        currentMask = mask;
        return;
    }
    // The single set of pending fields is overwritten each time, so the newest request wins. The
    // timer then looks every 10 ms until the running load has cleared zelpbusy.
    if (zelpbusy) {
        pendingJobno = book;
        pendingDate = bday;
        pendingServarea = sa;
        pendingMask = mask;
        pendingFromDocket = fromDocket;
        m_pendingKey = keyOfAsked(book, bday);
        RefreshJob->start(10);
        return;
    }
    m_goneKey = {};
    m_listKey = keyOfAsked(book, bday);
    // Taken before the load goes out, so that a change to the list job while the load is in flight
    // still differs from this state.
    m_shownState = listState(m_listKey);
    if (book == 0) {
        // Busy while the panel is cleared, so a show request that arrives through the map hook or
        // a signal is parked instead of running inside this one.
        zelpbusy = true;
        Edit1->clear();
        Edit2->setDate(GetTimeNow().date());
        for (QToolButton *b : {btnPrintPdf, btnProject, btnSMS, btnJobQueries, btnPrintLabel})
            b->hide();
        currentBook = 0;
        currentBDay = QDate();
        currentMask.clear();
        currentFromDocket = false;
        SetContent(QString());
        if (jobsOnMap->isChecked() && jobDetailsHooks().ShowJobOnMap)
            jobDetailsHooks().ShowJobOnMap(nullptr);
        zelpbusy = false;
        return;
    }
    // Comes before the current fields are set: the basic page passes through
    // LoadJobDetailsCallback, which writes currentBook, currentBDay and currentFromDocket from a
    // booking without a docket mark. The assignments below must have the last word.
    if (!noPreDisplay && !PrefNoPreDisplay)
        ShowBasicJob(book, ConvertDateTimeToYYYMMDD(QDateTime(bday, QTime())));
    zelpbusy = true;
    currentBook = book;
    currentBDay = bday;
    currentFromDocket = fromDocket;

    currentSa = sa;
    currentShowDriver = showDriver;
    currentMask = mask;
    QString requestText;
    m_loadInFlight = true;
    // The reply can arrive after the panel is destroyed, so the callback holds a QPointer, which
    // turns null by itself, and not this.
    QPointer<TframeJobDetails> self(this);
    const auto loaded = [self](const DespatchReply &reply) {
        if (!self)
            return;
        self->m_loadInFlight = false;
        if (reply.answered()) {
            self->LoadJobDetailsCallback(reply.replyRoot(), false);
        } else {
            // No answer in time or the connection went: leave the loading
            // state so the parked and later requests go out.
            self->zelpbusy = false;
        }
    };
    const bool sent = PostJobDetailsLoad(zelp, book, bday, fromDocket, loadTimeout, loaded, &requestText);
    // With no load under way, the loading state is ended here, and requestText is what the user
    // gets to read.
    if (!sent) {
        m_loadInFlight = false;
        platform::Dialogs::information(requestText);
        zelpbusy = false;
    }
}

// Loads the same job again with its area, mask and docket mark. Unlike ReShow it does not stop
// when no job is shown, as number 0 then clears the panel, and it lets the basic page come up
// first unless PrefNoPreDisplay is set.
void TframeJobDetails::RefreshCurrentJob()
{
    const int book = currentBook;
    const QDate day = currentBDay;
    currentBook = 0;
    currentBDay = QDate();
    ShowJob(book, day, currentSa, currentMask, true, false, false, currentFromDocket);
}

void TframeJobDetails::ReShow(bool allowBasic)
{
    if (currentBook == 0)
        return;
    const int book = currentBook;
    // Forgetting the number keeps ShowJob from taking the job as already shown. The argument
    // allowBasic is passed on turned round as noPreDisplay, so false leaves the present page up
    // until the reply comes.
    currentBook = 0;
    ShowJob(book, currentBDay, currentSa, currentMask, true, false, !allowBasic, currentFromDocket);
}

void TframeJobDetails::RefreshJobTimer()
{
    // The timer keeps running through the load and is stopped only once the panel is free, so the
    // parked request is not lost.
    if (zelpbusy)
        return;
    RefreshJob->stop();
    if (pendingJobno > 0) {
        const int book = pendingJobno;
        pendingJobno = 0;
        // The parked key goes back into m_askedKey for the call, as in showListJob, because
        // pendingDate can be a docket's day and not the one the lists use.
        m_askedKey = m_pendingKey;
        ShowJob(book, pendingDate, pendingServarea, pendingMask, false, false, false, pendingFromDocket);
        m_askedKey = {};
    }
}

void TframeJobDetails::SetContent(const QString &page)
{
    // Hidden for any page; LoadJobDetailsCallback decides on it again after this call, so its test
    // for remote jobs must stay behind SetContent.
    btnGiveBack->hide();
    if (!page.isEmpty()) {
        for (QToolButton *b : {CustomerBtn, DriverBtn, actionBtn, DelayBtn, SpeedButton3, LMDSpeedButton6, LMDSpeedButton3,
                               DespatchNoteBtn, modifyStopTimes})
            b->show();
        LMDSpeedButton4->setVisible(!PrefDisableMods);
        if (PrefEnableEventCodes)
            eventCodeBtn->show();
        HubSelect->setVisible(!__global_hubs.isEmpty() && myJob && myJob->timeA.isValid());
        if (__global_multisplit && myJob && myJob->timeA.isValid() && myJob->driver2 > 0)
            sbSplitJob->show();
    } else {
        // An empty page means no job. Without a current number the next request for the same job
        // is loaded afresh, and forgetJob destroys myJob, so a caller must not use a pointer to it
        // after this.
        currentBook = 0;
        currentBDay = QDate();
        currentFromDocket = false;
        hideJobButtons();
        forgetJob();
        DeleteSigFiles();
    }
    // Kept before the browser is asked for, so pageText() has the page even when browser() gives
    // none.
    m_page = page;
    // An empty page on a panel that never had one is the blank it shows already.
    if (page.isEmpty() && !WB)
        return;
    if (browser())
        writePage();
}

void TframeJobDetails::hideJobButtons()
{
    for (QToolButton *b : {CustomerBtn, DriverBtn, actionBtn, DelayBtn, LMDSpeedButton4, SpeedButton3, HubSelect, sbSplitJob,
                           LMDSpeedButton5, LMDSpeedButton6, LMDSpeedButton3, DespatchNoteBtn, eventCodeBtn,
                           LMDSpeedButton7, modifyStopTimes, btnShowImages})
        b->hide();
}

void TframeJobDetails::hideAllJobButtons()
{
    hideJobButtons();
    for (QToolButton *b : {btnJobQueries, btnPrintPdf, btnProject, btnSMS, btnPrintLabel, btnGiveBack})
        b->hide();
}

void TframeJobDetails::forgetJob()
{
    // An empty panel holds no job for an action, an attachment or an asset
    // to reach, nor one the main window takes for the job shown.
    if (FZELDespatch && myJob && FZELDespatch->currentJob == myJob.get())
        FZELDespatch->currentJob = nullptr;
    myJob.reset();
    ListView1->clear();
    ListView2->clear();
    SpeedButton4->setEnabled(false);
}

// Writes the list's copy of the job in the form of a server reply and sends it through the same
// callback, so both pages are built one way. Without a list handler, or with a job the lists do
// not hold, what is shown stays.
void TframeJobDetails::ShowBasicJob(int book, int bday)
{
    if (!jlHandler)
        return;
    const std::optional<TListJob> copy = jlHandler->CopyJob(book, bday);
    if (!copy)
        return;
    pugi::xml_document doc;
    WriteListBooking(doc.append_child("zel").append_child("booking"), *copy);
    LoadJobDetailsCallback(doc.document_element(), true);
}

// The node is passed by value but is only a handle in pugixml, so what is written here lands in
// the caller's document, which has to outlive it.
void TframeJobDetails::WriteListBooking(pugi::xml_node b, const TListJob &lj)
{
    auto set = [&b](const char *name, const QString &value) { XMLSetAttribute(b, name, value.trimmed()); };
    set("book", XMLGetString(lj.book));
    set("bday", XMLGetStringZELDate(lj.bday));
    set("cust", lj.client);
    set("name", lj.CustName);
    set("userno", lj.userno);
    set("company", XMLGetString(lj.company));
    set("ref1", lj.cref1);
    set("ref2", lj.cref2);
    // The price in the parts the full page has; the list carries no GST, so
    // until the booking's own parts come the GST is worked out as every
    // window works it out.
    const PriceParts price = PricePartsOf(lj.chg, lj.nettCharge - lj.chg);
    set("fee", price.fee.toString(4));
    set("gst", price.gst.toString(4));
    set("levy", price.levy.toString(4));
    set("levygst", price.levyGst.toString(4));
    set("reqtime", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time));
    set("fortime", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time));
    set("btime", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time_b));
    set("atime", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time_a));
    set("ptime", ConvertDateTimeToYYYYMMDDHHMMSS(lj.time_p));
    set("pieces", XMLGetString(lj.pcs));
    set("weight", XMLGetString(lj.wgt));
    set("allocatedTo", XMLGetString(lj.drno));
    auto join = [](const QStringList &parts) { return parts.join(QLatin1Char('\r')); };
    for (std::size_t i = 0; i < lj.stops.size(); ++i) {
        const TListJobStop &s = lj.stops[i];
        // Three stops give one puaddress with stopno 0 and two stopaddress elements with stopno 1
        // and 2.
        pugi::xml_node stop = b.append_child(i == 0 ? "puaddress" : "stopaddress");
        XMLSetAttribute(stop, "stopno", XMLGetString(int(i)));
        XMLSetAttribute(stop, "subno", XMLGetString(s.subno));
        XMLSetAttribute(stop, "suburb", s.sub.trimmed());
        QString text;
        // The first two stops take name, address and instructions from the job's own fields; from
        // the third on the text comes from the stop itself and has no instructions.
        if (i == 0)
            text = join({lj.fname, lj.faddr, lj.finstr});
        else if (i == 1)
            text = join({lj.tname, lj.taddr, lj.tinstr});
        else
            text = join({s.name, s.addr});
        stop.append_child(pugi::node_pcdata).set_value(XMLFromQString(text).constData());
        // The service hangs on the second stop, so a job with fewer than two stops gets no service
        // element and its rate and basis are not written.
        if (i == 1) {
            pugi::xml_node service = stop.append_child("service");
            XMLSetAttribute(service, "servno", QStringLiteral("1"));
            XMLSetAttribute(service, "code", lj.rate.trimmed());
            XMLSetAttribute(service, "basis", lj.basis.trimmed());
        }
    }
}

// Turns a reply or the basic document into the shown job. With handed true the load proper has not
// been sent yet, so zelpbusy is left alone; with a server reply every way out has to clear it,
// early returns included, or parked requests would wait for good.
void TframeJobDetails::LoadJobDetailsCallback(const pugi::xml_node &root, bool handed)
{
    // Delivers events already queued, which can still change the panel's state, so whether the job
    // is gone is asked only after this line.
    QCoreApplication::sendPostedEvents();
    if (!handed && shownJobGone()) {
        // The job of this load left the lists while it was in flight.
        zelpbusy = false;
        return;
    }
    DeleteSigFiles();
    if (!root) {
        if (!handed)
            zelpbusy = false;
        return;
    }
    const pugi::xml_node booking = XMLFindChild(root, "booking");
    // An error answer ("Job not found") names no job: what is shown stays.
    if (booking && XMLGetNodeString(booking, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0) {
        if (!handed)
            zelpbusy = false;
        return;
    }
    auto job = std::make_unique<TZELJob>(TZELJob::fromXML(XMLFirstElement(root), false));
    // A reply without a booking is still accepted when its first element gives a job number: the
    // job becomes myJob, but the method ends further down before a page is built.
    if (job->book == 0 && !booking) {
        if (!handed)
            zelpbusy = false;
        return;
    }
    job->dday = Edit2->date();
    // The move below destroys the old job, so a pointer to it in the main window has to go first.
    if (FZELDespatch && myJob && FZELDespatch->currentJob == myJob.get())
        FZELDespatch->currentJob = nullptr;
    myJob = std::move(job);
    if (jobsOnMap->isChecked() && jobDetailsHooks().ShowJobOnMap)
        jobDetailsHooks().ShowJobOnMap(myJob.get());

    // Enabled and visible are settled apart here: SetContent later shows LMDSpeedButton4 unless
    // PrefDisableMods is set, and the state given here decides whether it can be pressed.
    if (myJob->box == QLatin1String("P") || myJob->box == QLatin1String("B")) {
        LMDSpeedButton4->setEnabled(false);
        LMDSpeedButton7->setEnabled(false);
    } else {
        LMDSpeedButton4->setEnabled(!PrefDisableMods);
        const bool site = __global_specific.compare(u"brox", Qt::CaseInsensitive) == 0
            || __global_specific.compare(u"dwe", Qt::CaseInsensitive) == 0;
        LMDSpeedButton7->setVisible(!site && PrefTimeMods && myJob->driver > 0);
        LMDSpeedButton7->setEnabled(true);
    }
    // Only a panel on the main screen passes its job on, so a floating panel does not replace the
    // main window's current job.
    if (FZELDespatch && onMainScreen())
        FZELDespatch->currentJob = myJob.get();

    if (!booking) {
        if (!handed)
            zelpbusy = false;
        return;
    }
    // From here the current fields follow the booking received and not the one asked for, and the
    // test for a job already shown compares with these.
    currentBook = XMLGetNodeInteger(booking, "book");
    currentBDay = XMLGetNodeDate(booking, "bday");
    currentBookday = XMLGetZELNodeDateTime(booking, "btime");
    currentFromDocket = XMLGetNodeBoolean(booking, "fromdocket");
    HubSelect->setEnabled(myJob->driver2 < 1 || __global_multisplit);
    // The basic page and the full one both pass here for the same job; without emptying the list,
    // attachments added for the first would stand beside those of the second.
    ListView1->clear();
    sl.clear();

    btnPrintPdf->setVisible(!__global_pdfdocuments.isEmpty());
    btnSMS->show();
    btnProject->setVisible(PrefProjectsEnabled);
    btnJobQueries->setVisible(myJob->queriesExist);
    btnPrintLabel->setVisible(PrefLabelHeading1.trimmed().size() > 1);

    JobDetailsOptions o = options();
    // Neither of these two comes from a check box: they are set on the panel for the job at hand
    // and laid over the saved options.
    o.forceSignatures = forceSignatures;
    o.showDriver = currentShowDriver;
    JobDetailsPage::EnsureFacePictures();
    const JobDetailsPage::Result page = JobDetailsPage::Build(booking, *myJob, o);
    sl = page.lines;
    sigfiles = page.sigfiles;
    photofiles = page.photofiles;
    currentDriver = page.currentDriver;
    // Has to follow the general enabling of this button above, which would undo the lock.
    if (page.remoteFeesLocked)
        LMDSpeedButton4->setEnabled(false);
    for (const TAttachDetail &a : page.attachments)
        AddAttachedFile(a);

    // The basic document is written without any pictures, so they are left to the server's reply.
    if (!handed)
        LoadSignatures();
    // The button offers pictures the page left out, so it goes when there are none or when the
    // option or forceSignatures has them shown already. The forcing is used up here and does not
    // carry over to the next page.
    if (OptionSignatures->isChecked() || page.hiddenPictures == 0 || forceSignatures) {
        btnShowImages->hide();
        forceSignatures = false;
    } else {
        btnShowImages->show();
        btnShowImages->setEnabled(true);
    }
    SetContent(page.html());

    const QString remoteId = XMLGetNodeString(booking, "remoteId");
    // A remoteId of "0" counts as none, but a remoteSite that is not blank makes the job remote by
    // itself.
    const bool remote = (!remoteId.isEmpty() && remoteId != QLatin1String("0"))
        || !XMLGetNodeString(booking, "remoteSite").trimmed().isEmpty();
    // At most one of btnGiveBack and LMDSpeedButton5 is up. A mask with an 'l' keeps a remote job
    // on the ordinary branch.
    if (PrefGiveBackButtonForRemoteJobs && remote && !currentMask.contains(QLatin1Char('l'))) {
        btnGiveBack->show();
        LMDSpeedButton5->hide();
    } else {
        btnGiveBack->hide();
        LMDSpeedButton5->setVisible(!PrefNoDeleteJob);
    }
    LMDSpeedButton5->setEnabled(!(myJob->driver > 0 && PrefNoCancelAllocated));
    fillAssets();
    // Cleared last for a server reply, so a request made while the panel is being filled is parked
    // and not mixed into it.
    if (!handed)
        zelpbusy = false;
}

// ---- options ---------------------------------------------------------------------

JobDetailsOptions TframeJobDetails::options() const
{
    // OptionModButtons, OptionShowFiles, OptionShowAssets and jobsOnMap are left out, as they
    // steer the panel's bars and the map and not the page.
    JobDetailsOptions o;
    o.references = OptionReferences->isChecked();
    o.pricing = OptionPricing->isChecked();
    o.signatures = OptionSignatures->isChecked();
    o.weightPieces = OptionWeightPieces->isChecked();
    o.notes = OptionNotes->isChecked();
    o.times = OptionTimes->isChecked();
    o.vertical = OptionDisplayVertical->isChecked();
    o.biggerPrice = OptionBiggerPrice->isChecked();
    o.allocDetails = OptionAllocDetails->isChecked();
    o.biggerAddress = OptionBiggerAddress->isChecked();
    o.biggerDriver = OptionBiggerDriver->isChecked();
    o.showQty = OptionShowQty->isChecked();
    o.checklists = OptionShowChecklists->isChecked();
    o.badRatingsOnly = OptionShowBadRatings->isChecked();
    o.biggerDims = OptionBiggerDims->isChecked();
    o.barcodes = OptionShowBarcodes->isChecked();
    o.fontSize = OptionFontSize->value();
    return o;
}

void TframeJobDetails::loadSettings()
{
    // The object name is part of the path, here and in both saves, so the three must change
    // together, and a panel under another name has settings of its own.
    const platform::Registry key = DespatchUserKey().subKey(QStringLiteral("frmJobDetails")).subKey(objectName());
    // While this is set saveOptions returns at once, so ticking the boxes one by one cannot write
    // a half-read set back to the registry.
    m_rebuilding = true;
    for (const OptionEntry &e : kOptions) {
        QCheckBox *box = this->*e.box;
        const QString name = QString::fromLatin1(e.value);
        const bool start = box->isChecked();
        if (box == OptionPricing && PrefHidePrices) {
            box->setChecked(ReadDefaultBool(QString::fromLatin1(e.layoutDefault), false));
            box->setEnabled(false);
            continue;
        }
        // A stored value comes first, then the layout's default, and last the tick the box already
        // had.
        if (key.valueExists(name))
            box->setChecked(key.readBool(name, start));
        else
            box->setChecked(ReadDefaultBool(QString::fromLatin1(e.layoutDefault), start));
    }
    // Without a stored size the spin box keeps its present value; the 9 is passed only as the
    // fallback of the read itself.
    if (key.valueExists(QStringLiteral("size")))
        OptionFontSize->setValue(key.readInteger(QStringLiteral("size"), 9));
    if (key.valueExists(QStringLiteral("photosize")))
        OptionPhotoSize->setValue(key.readInteger(QStringLiteral("photosize"), 130));
    m_rebuilding = false;
}

void TframeJobDetails::saveSettings()
{
    platform::Registry key = DespatchUserKey().subKey(QStringLiteral("frmJobDetails")).subKey(objectName());
    key.writeInteger(QStringLiteral("width"), width());
    key.writeInteger(QStringLiteral("height"), height());
    key.flush();
}

void TframeJobDetails::saveOptions()
{
    if (m_rebuilding)
        return;
    platform::Registry key = DespatchUserKey().subKey(QStringLiteral("frmJobDetails")).subKey(objectName());
    key.writeInteger(QStringLiteral("size"), OptionFontSize->value());
    key.writeInteger(QStringLiteral("photosize"), OptionPhotoSize->value());
    for (const OptionEntry &e : kOptions) {
        // Hidden prices leave the stored choice as it was.
        if (e.box == &TframeJobDetails::OptionPricing && PrefHidePrices)
            continue;
        key.writeBool(QString::fromLatin1(e.value), (this->*e.box)->isChecked());
    }
    key.flush();
}

void TframeJobDetails::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    // Each resize here calls this method again, and 12 lies above the limit of 10, so it comes to
    // an end: 5 by 5 becomes 5 by 12, then 12 by 12.
    if (height() < 10)
        resize(width(), 12);
    if (width() < 10)
        resize(12, height());
}
