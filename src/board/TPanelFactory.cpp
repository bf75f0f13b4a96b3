/*
 * Maps layout element names to two things: a fixed grammar entry from a constant table, and the
 * panel kind installed for that name at run time. Both lookups pass names through the same
 * normalising step, so spelling variants and the alias meet at one key. The two are independent: a
 * name can have a grammar entry while no kind is installed for it. A caller makes the panel with
 * the kind's create function, and keepSlots trims the kind's callbacks to a mask such as the
 * entry's mainSlots.
 */
#include "board/TPanelFactory.h"

#include <QHash>

#include <array>

namespace {

constexpr unsigned kAllocatedLike = slotsBasic | slotSelectDriver | slotFormMoved | slotRefresh | slotSelectJob;

// Names here must be in lower case and already canonical, because element() compares them with
// canonical() output. The array size has to follow the rows: a spare element would have an empty
// name and match an empty request.
const std::array<TLayoutElement, 15> kElements{{
    {QStringLiteral("chat"), QStringLiteral("FrameChat"), true, true, slotsBasic},
    {QStringLiteral("unallocated"), QStringLiteral("FrameUnallocated"), true, true,
     slotsBasic | slotFormMoved | slotRefresh | slotSelectJob | slotAllocateDateChange},
    {QStringLiteral("allocated"), QStringLiteral("FrameAllocated"), true, true,
     kAllocatedLike | slotDrivAvailableRefresh | slotAllocateDateChange},
    {QStringLiteral("allocatedstops"), QStringLiteral("FrameAllocatedStops"), true, true,
     kAllocatedLike | slotDrivAvailableRefresh},
    {QStringLiteral("allallocated"), QStringLiteral("FrameAllAllocated"), true, true,
     kAllocatedLike | slotDrivAvailableRefresh | slotAllocateDateChange},
    {QStringLiteral("completed"), QStringLiteral("FrameCompleted"), true, true, kAllocatedLike},
    {QStringLiteral("dropbox"), QStringLiteral("frameDropBox"), true, true, slotsBasic | slotRefresh | slotSelectJob},
    {QStringLiteral("messagelist"), QStringLiteral("FrameMessageList"), true, true, slotsBasic | slotMessageToDriver},
    {QStringLiteral("driverlist"), QStringLiteral("FrameDriverList"), true, true,
     slotsBasic | slotSelectDriver | slotDrivAvailableRefresh | slotAllocateDateChange | slotDriverStatusRefresh},
    {QStringLiteral("jobdetails"), QStringLiteral("frameJobDetails"), true, true,
     slotsBasic | slotShowJob | slotShowJobByNo | slotRefresh},
    {QStringLiteral("queries"), QStringLiteral("FrameQueries"), false, true, slotsBasic | slotDrivAvailableRefresh},
    {QStringLiteral("hheading"), QStringLiteral("FrameHMenu"), true, false, slotsBasic | slotRefresh},
    {QStringLiteral("location"), QStringLiteral("frameDriverLocation"), true, true,
     slotsBasic | slotSelectDriver | slotDrivAvailableRefresh},
    {QStringLiteral("earnings"), QStringLiteral("frameDriverEarnings"), true, true,
     slotsBasic | slotSelectDriver | slotDrivAvailableRefresh},
    {QStringLiteral("assetlist"), QStringLiteral("FrameAsset"), true, true,
     slotsBasic | slotSelectDriver | slotAllocateDateChange},
}};

// A function-local static, so the table is built on first use even when a kind is installed from
// another file's static initialiser.
QHash<QString, std::shared_ptr<const TPanelKind>> &installed()
{
    static QHash<QString, std::shared_ptr<const TPanelKind>> kinds;
    return kinds;
}

QString canonical(const QString &name)
{
    // For example, " DriverMessages " becomes "drivermessages" and then "queries".
    const QString n = name.trimmed().toLower();
    return n == QLatin1String("drivermessages") ? QStringLiteral("queries") : n;
}

}

void TPanelFactory::install(const QString &element, TPanelKind kind)
{
    // Replaces a kind already installed under the name; callers still holding the old one from
    // find() keep it alive.
    installed().insert(canonical(element), std::make_shared<const TPanelKind>(std::move(kind)));
}

void TPanelFactory::uninstall(const QString &element)
{
    installed().remove(canonical(element));
}

void TPanelFactory::reset()
{
    installed().clear();
}

const TLayoutElement *TPanelFactory::element(const QString &name)
{
    // The result points into the constant table, so it stays valid and must not be freed.
    const QString n = canonical(name);
    for (const TLayoutElement &e : kElements)
        if (e.name == n)
            return &e;
    return nullptr;
}

std::shared_ptr<const TPanelKind> TPanelFactory::find(const QString &name)
{
    std::shared_ptr<const TPanelKind> kind = installed().value(canonical(name));
    // A kind without a create function counts as not installed, so callers can call create on a
    // non-null result.
    return kind && kind->create ? kind : nullptr;
}

TCallbackRegister TPanelFactory::keepSlots(const TCallbackRegister &all, unsigned slotMask)
{
    // Starts from an empty register, so a slot outside the mask stays unset; a mask of slotsBasic
    // keeps just Create, Destroy and Keypress.
    TCallbackRegister r;
    r.obj = all.obj;
#define CORVANE_PANEL_KEEP(Name, ...)                                                                                 \
    if (slotMask & slot##Name)                                                                                         \
        r.p##Name = all.p##Name;
    CORVANE_PANEL_CALLBACKS(CORVANE_PANEL_KEEP)
#undef CORVANE_PANEL_KEEP
    return r;
}
