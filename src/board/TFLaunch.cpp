/*
 * Hosts one board panel in a window of its own and ties it to the main window's callback register.
 * OpenLaunchWindow looks the kind up in a table, builds the window, registers the panel's
 * callbacks and only then shows it, because the first show runs the panel's create callback
 * through that entry. While the window is open, its key events go to the panel through the same
 * entry. Closing runs the destroy callback, then takes the entry out of the register and the
 * window out of windowList.
 */
#include "board/TFLaunch.h"

#include "board/TFZELDespatch.h"
#include "board/TPanelFactory.h"
#include "board/TPanelRegister.h"
#include "board/WindowPlacement.h"
#include "jobs/TListJob.h"
#include "platform/AnswerWait.h"
#include "platform/KeyChain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <array>

namespace {

struct LaunchKind {
    unsigned kind;
    const char *element;
    const char *caption;
    bool processKeys;
    unsigned slotMask; // a floating panel takes fewer broadcasts than on the main window
};

// Searched by the kind field, not by index, so the order of rows is free. The element name must be
// one TPanelFactory knows, or the window cannot be opened.
const std::array<LaunchKind, 11> kKinds{{
    {wtUnallocated, "unallocated", "Unallocated work", true, slotsBasic | slotFormMoved | slotRefresh},
    {wtAllocated, "allocated", "Allocated work", true, slotsBasic | slotSelectDriver | slotFormMoved | slotRefresh},
    {wtJobDetails, "jobdetails", "Job Details", false, slotsBasic | slotShowJob | slotRefresh},
    {wtDriverList, "driverlist", "Driver List", false, slotsBasic | slotSelectDriver | slotDrivAvailableRefresh},
    {wtMessages, "messagelist", "Driver Messages", false, slotsBasic | slotMessageToDriver},
    {wtQueries, "queries", "Queries", false, slotsBasic},
    {wtLocation, "location", "Driver Locations", false, slotsBasic | slotSelectDriver},
    {wtDropBoxList, "dropbox", "Hub Work", true, slotsBasic},
    {wtAllAllocated, "allallocated", "All Allocated Work", true,
     slotsBasic | slotSelectDriver | slotFormMoved | slotRefresh},
    {wtEarnings, "earnings", "Driver Earnings", false, slotsBasic | slotSelectDriver | slotDrivAvailableRefresh},
    {wtAllocatedStops, "allocatedstops", "Drivers Stop Sequence", true,
     slotsBasic | slotSelectDriver | slotFormMoved | slotRefresh | slotSelectJob | slotDrivAvailableRefresh},
}};

const LaunchKind *launchKind(unsigned kind)
{
    for (const LaunchKind &k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

}

QString TFLaunch::captionOf(unsigned kind)
{
    const LaunchKind *k = launchKind(kind);
    return k ? QString::fromLatin1(k->caption) : QString();
}

QString TFLaunch::elementOf(unsigned kind)
{
    const LaunchKind *k = launchKind(kind);
    return k ? QString::fromLatin1(k->element) : QString();
}

TFLaunch::TFLaunch(unsigned kind_, QWidget *parent) : QWidget(parent, Qt::Window), kind(kind_)
{
    resize(418, 317);
    // A board panel's buttons, as on the board.
    platform::AnswerWait::keepButtons(this);
    platform::PreviewKeys(this, [this](QKeyEvent *key) { return previewKey(key); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const auto panel = TPanelFactory::find(elementOf(kind))) {
        frame = panel->create(this);
        if (const TLayoutElement *e = TPanelFactory::element(elementOf(kind)))
            frame->setObjectName(e->componentName);
        layout->addWidget(frame);
    }
}

void TFLaunch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; neither
    // that nor a later show() may create the panel a second time.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFLaunch::FormShow()
{
    // The panel's callbacks can run code that closes or destroys this window, so self and callback
    // are tested again after each one.
    const QPointer<TFLaunch> self(this);
    if (callback && FZELDespatch) {
        // The copy sets itself up and takes the driver and the job the board
        // shows now; nobody chose anything there, so whatever it would
        // broadcast meanwhile reaches no other panel.
        const QPointer<TFZELDespatch> board(FZELDespatch);
        // A count rather than a flag, so overlapping holds end only with the last. It is lowered
        // through board, even when this window has gone in the meantime.
        ++board->holdChoices;
        if (callback->pCreate)
            callback->pCreate(this, frame);
        if (self && callback)
            followBoard();
        if (board)
            --board->holdChoices;
    }
    if (self)
        setWindowTitle(captionOf(kind));
}

void TFLaunch::followBoard()
{
    const QPointer<TFLaunch> self(this);
    if (callback->pSelectDriver && FZELDespatch->selectedDriver > 0)
        callback->pSelectDriver(callback->obj, FZELDespatch->selectedDriver);
    if (!self || !callback || !FZELDespatch || !callback->pShowJob)
        return;
    if (const TListJob *shown = FZELDespatch->selectedJob()) {
        // The slot takes a non-const job, so the panel gets a copy that lives only for this call
        // and the board's own job stays untouched.
        TListJob copy = *shown;
        callback->pShowJob(callback->obj, &copy, false, FZELDespatch->selectedFromDocket());
    }
}

void TFLaunch::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TFLaunch::FormClose()
{
    if (m_closed)
        return;
    // Set before the destroy callback runs, so a close arriving from inside it returns at once.
    m_closed = true;
    if (callback) {
        if (callback->pDestroy)
            callback->pDestroy(callback->obj);
        // Out of the register whether or not the panel has a destroy callback,
        // so no entry outlives its window.
        if (FZELDespatch && FZELDespatch->registerList)
            FZELDespatch->registerList->remove(callback);
    }
    callback = nullptr;
    if (FZELDespatch)
        FZELDespatch->windowList.removeAll(this);
}

bool TFLaunch::previewKey(QKeyEvent *ke)
{
    if (!processKeys || !callback || !callback->pKeypress)
        return false;
    // Only a key giving exactly one character is passed on here. The panel swallows it by setting
    // the character to null, which makes this return true; the slot's own result is not used.
    if (ke->type() == QEvent::KeyPress && ke->text().size() == 1) {
        QChar ch = ke->text().front();
        FormKeyPress(ch);
        return ch.isNull();
    }
    // Typing "a" reaches the panel twice: on press as the character with fkey 0, on release as
    // Qt::Key_A with a null character. F5 gives no text, so it arrives on release only.
    // Auto-repeat releases of a held key are skipped.
    if (ke->type() == QEvent::KeyRelease && !ke->isAutoRepeat()) {
        int key = ke->key();
        FormKeyUp(key, ke->modifiers());
    }
    return false;
}

void TFLaunch::FormKeyPress(QChar &Key)
{
    int fkey = 0;
    callback->pKeypress(callback->obj, Key, fkey, Qt::NoModifier);
}

void TFLaunch::FormKeyUp(int &Key, Qt::KeyboardModifiers Shift)
{
    QChar none;
    callback->pKeypress(callback->obj, none, Key, Shift);
}

TFLaunch *OpenLaunchWindow(unsigned kind)
{
    const LaunchKind *k = launchKind(kind);
    const auto panel = k ? TPanelFactory::find(QString::fromLatin1(k->element)) : nullptr;
    // Tested before the window is built, so a refusal leaves nothing to undo.
    if (!FZELDespatch || !FZELDespatch->registerList || !panel)
        return nullptr;

    auto *w = new TFLaunch(kind);
    w->setAttribute(Qt::WA_DeleteOnClose);
    TCallbackRegister entry = TPanelFactory::keepSlots(panel->callbacks, k->slotMask);
    entry.obj = w->frame;
    w->callback = FZELDespatch->registerList->append(std::move(entry));
    w->processKeys = k->processKeys;
    FZELDespatch->windowList.append(w);

    // Flag and size are set before the window is centred and shown: changing a window flag hides a
    // visible window, and centring needs the final size, here 800 by the constructor's 317.
    if (kind == wtAllocatedStops) {
        w->setWindowFlag(Qt::WindowStaysOnTopHint);
        w->resize(800, w->height());
    }
    CentreWindowOn(w, FZELDespatch);
    w->show();
    return w;
}
