/*
 * Fills the console's tables and settings from the server once a login is accepted.
 * RunLoadSequence drives it, and the order matters because later steps read what earlier ones
 * stored: the suburbs need the company count, and the count settings need the company codes and
 * the configured strings. The job subsystem is reached only through loginHooks, where an empty
 * hook is passed over. g_progress is shared so that a step can report from inside itself, which
 * allows for one sequence at a time.
 */
#include "link/LoginLoad.h"

#include "link/DespatchCommand.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/ServerFiles.h"
#include "link/TFZELP.h"
#include "link/TextTools.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"
#include "platform/QuitSignals.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogin, "corvane.login")

namespace {

constexpr int SuburbTimeout = 60;

const QString RemoteUserValue = QStringLiteral("RemoteFileUser");
const QString RemotePasswordValue = QStringLiteral("RemoteFilePassword");

// The progress of the sequence running now, for the per-company suburb reads.
LoadProgress g_progress;

// Does nothing outside a running sequence, when g_progress is empty, so the reads can also be
// called on their own.
void stepDone()
{
    if (g_progress.step)
        g_progress.step();
}

// Anything but "true" in some mix of case is false, "1" and an empty value included.
bool isTrue(const QString &value)
{
    return value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Asks for the server's list of entries named name and hands take each one
// whose id is below count; another is reported, as what, and skipped. False
// when no reply came.
bool readNumberedList(const char *name, const QString &what, int count,
                      const std::function<void(const pugi::xml_node &entry, int id)> &take)
{
    pugi::xml_document list;
    const bool replied = RequestServerList(name, list);
    const pugi::xml_node table = list.document_element();
    for (pugi::xml_node e = table.first_child(); e; e = e.next_sibling()) {
        if (!XMLNameIs(e, QLatin1StringView(name)))
            continue;
        const int id = XMLGetNodeInteger(e, u"id");
        // take uses the id as an array index, so this check is what keeps it in bounds: a count of
        // 16 lets 0 to 15 through.
        if (id < 0 || id >= count) {
            ReportReferenceProblem(QStringLiteral("%1 id %2 outside 0..%3 skipped").arg(what).arg(id).arg(count - 1));
            continue;
        }
        take(e, id);
    }
    return replied;
}

}

LoginHooks &loginHooks()
{
    // Built on the first call, so hooks can be filled at start-up whatever the order of
    // initialisation.
    static LoginHooks hooks;
    return hooks;
}

void ResetLoginHooks()
{
    loginHooks() = LoginHooks();
}

bool ReadCompanies()
{
    // Emptied before the request, so without a reply no name of an earlier login remains.
    for (QString &s : __global_companies)
        s.clear();
    __global_companycount = 0;
    return readNumberedList("company", QStringLiteral("Company"), CompanySlots, [](const pugi::xml_node &c, int id) {
        __global_companyCodes[id] = XMLGetNodeString(c, u"code");
        __global_companies[id] = XMLGetNodeString(c, u"name");
        // The count is the highest id plus one, not the number of entries: ids 0 and 5 give 6,
        // with empty slots between them.
        __global_companycount = qMax(__global_companycount, id + 1);
    });
}

bool ReadServiceAreas()
{
    for (QString &s : __global_servareas)
        s.clear();
    return readNumberedList("servarea", QStringLiteral("Service area"), ServiceAreaSlots,
                            [](const pugi::xml_node &a, int id) {
                                __global_servareas[id] = XMLGetNodeString(a, u"name");
                                __global_problemjobs = qMax(__global_problemjobs, id);
                            });
}

bool LoadCompanySuburb(int comp)
{
    DespatchCommand request(QStringLiteral("GetSuburbList"), SuburbTimeout, "suburb");
    request.reads();
    request.attribute("order", QStringLiteral("code")).attribute("siteid", QStringLiteral("all")).number("company", comp);
    if (!request.send(DCConvention::Sent))
        return false;
    // Reported for each company answered, on top of the step's own report: three companies
    // answered make four in all for LoadSuburbs.
    stepDone();
    const pugi::xml_node list = request.replyRoot();
    if (!list) {
        // An unreadable reply leaves nothing to show of it.
        platform::Dialogs::error(QStringLiteral("Unknown message []"));
        // Still true, because the result says whether a reply came, not whether it could be used.
        return true;
    }
    if (loginHooks().AddSuburbElements)
        loginHooks().AddSuburbElements(comp, list);
    return true;
}

void LoadSuburbs()
{
    if (loginHooks().InitSuburbs)
        loginHooks().InitSuburbs();
    const int count = qMin(__global_companycount, CompanySlots);
    if (count == 0) {
        LoadCompanySuburb(0);
        return;
    }
    // The sequence looks for a quit signal only between steps, so this loop looks for it between
    // companies itself.
    for (int comp = 0; comp < count && !platform::QuitRequested(); ++comp)
        LoadCompanySuburb(comp);
}

int FirstJobNumber(const QString &configured)
{
    bool ok = false;
    const int n = configured.trimmed().toInt(&ok);
    // "2500" gives 2500, while "1999", "abc" and a number too large for an int all give 2000.
    return ok && n >= 2000 ? n : 2000;
}

void ReadConfigurationValues()
{
    auto value = [](const char *major, const char *minor) {
        return FZELP->ZELGetConfigString(QString::fromLatin1(major), QString::fromLatin1(minor));
    };
    __global_multisplit = isTrue(value("despatch", "advancedsplit"));
    __global_usa = isTrue(value("specific", "usa"));
    __global_excludeservices = value("booker", "dontcountservices");
    __global_onlycountcompany = value("booker", "countcompany");
    __global_datatermlabel = value("drivermaint", "datatermlabel");
    __global_noreturnjobs = isTrue(value("booking", "followons_generated"));
    __global_includefuellevy = isTrue(value("booking", "includelevy"));
    __global_first_jobno = FirstJobNumber(value("first", "bookno"));
}

void ApplyCountSettings()
{
    QString field;
    for (int n = 0; GetField(__global_excludeservices, n, field); ++n)
        __global_servs << field;

    // Cleared before the early return, so an empty setting leaves no company of an earlier login
    // counted.
    __global_countcompanies.clear();
    __global_countcompany_count = 0;
    if (__global_onlycountcompany.isEmpty())
        return;
    for (int n = 0; GetField(__global_onlycountcompany, n, field); ++n)
        __global_countcompanies << GetCompanyNumberFromCode(field);
    __global_countcompany_count = int(__global_countcompanies.size());
}

RemoteFileAccount ReadRemoteFileAccount()
{
    const platform::Registry key = BrelvinKey();
    return {key.readString(RemoteUserValue, QStringLiteral("dd2")),
            key.readString(RemotePasswordValue, QStringLiteral("zel"))};
}

bool RunLoadSequence(const LoadProgress &progress)
{
    g_progress = progress;
    // Its destructor empties g_progress on every way out, so the caller's callbacks are not called
    // after the sequence has returned.
    struct Reset {
        ~Reset() { g_progress = {}; }
    } reset;

    // A quit signal stops the load before its next step: the step under way
    // runs to its end (a request waiting gives up when the event loops are
    // told to end), and the login then ends as if cancelled.
    const auto run = [](const auto &step) {
        if (platform::QuitRequested())
            return false;
        step();
        stepDone();
        return true;
    };
    // Held as functions returning nothing, so the false of ReadCompanies or ReadServiceAreas is
    // dropped and a missed reply does not stop the load. ReadCompanies must stay ahead of
    // LoadSuburbs, which loops over the count it sets.
    const std::function<void()> referenceSteps[] = {
        ReadCompanies, ReadServiceAreas, LoadSuburbs, LoadVehicles, LoadNoteCodes,
        LoadRanks, InitZones, InitZoneColours, InitServAreas, LoadHubsAndPrinters,
        InitAreaRedirection, LoadPreferences, LoadAssets, LoadLatePU,
    };
    for (const auto &step : referenceSteps)
        if (!run(step))
            return false;

    if (platform::QuitRequested())
        return false;
    // The one step whose own result can end the login. run ignores what a step returns, so the
    // quit check and the progress report are written out around it.
    const auto &drivers = loginHooks().InitDrivers;
    if (drivers && !drivers()) {
        qCWarning(lcLogin) << "driver load failed";
        return false;
    }
    stepDone();

    if (!run(ReadConfigurationValues))
        return false;
    // The date helpers follow __global_usa themselves: nothing to set.
    stepDone();

    // Either the grids are loaded or the distance application is launched, never both. With the
    // hook empty the step still counts as done.
    const bool distances = run([&progress] {
        if (PrefUseDistanceGrids) {
            if (progress.status)
                progress.status(QStringLiteral("Loading Distances ..."));
            if (loginHooks().LoadDistances)
                loginHooks().LoadDistances();
        } else if (loginHooks().LaunchDistanceApplication) {
            loginHooks().LaunchDistanceApplication();
        }
    });
    // Comes after ReadConfigurationValues, which stores the two strings that ApplyCountSettings
    // splits.
    if (!distances || !run(ApplyCountSettings))
        return false;
    // Reached only when every step has run; the early returns leave the flag as it was.
    FZELP->loginRunning = false;
    stepDone();
    return true;
}
