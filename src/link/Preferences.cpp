/*
 * Keeps the despatch preferences in global variables and moves them to and from an XML file on the
 * server. PreferenceTable.inc is expanded twice, into the variables and into prefTable, and
 * forEachPref walks that table to read, write or clear them. Rules, names and channels take their
 * own way through readLists and the write functions. LoadPreferences fetches the file and
 * ReadPreferences fills the variables, then the lists derived from them, then the channel
 * selection. SavePreferences refuses until a read has succeeded, since it writes the whole file
 * anew from memory.
 */
#include "link/Preferences.h"

#include "link/NumberList.h"
#include "link/PrefVariable.h"
#include "link/ReferenceData.h"
#include "link/ServerFiles.h"
#include "link/SettingsServices.h"
#include "link/TextTools.h"
#include "link/ZELTools.h"
#include "platform/OlderComma.h"

#include <QCollator>

#include <algorithm>

// First expansion of the table: each line defines its variable, zero or empty. The defaults in the
// table are not applied here but by readEntry. A PREF_SHARED line defines nothing, though the
// second expansion still takes the variable's address, so it needs a definition of its own.
#define PREF_BOOL(var) bool var = false;
#define PREF(type, var, attr, def, flags) PrefValue_##type var{};
#define PREF_SHARED(type, var, attr, def, flags)
#define PREF_FAMILY(type, var, size, first, last, name, def, flags) std::array<PrefValue_##type, size> var{};
#include "link/PreferenceTable.inc"
#undef PREF_BOOL
#undef PREF
#undef PREF_SHARED
#undef PREF_FAMILY

bool PrefDriversByChannel = false;
bool PrefShowVisibleChannels = false;

QString PrefSMSFormat;
THighlightList PrefHighlightServices;
THighlightList PrefHighlightVehicles;
THighlightList PrefHighlightNotes;
QStringList PrefAdminUsers;
QStringList PrefIgnoreDrivers;
QStringList prefIgnoreServices;
QList<TRadioChannel> PrefChannels;

// Indexed by company, then by service area position counted from 0. RebuildChannelSelection fills
// it and IsChannelSelected reads it.
std::array<std::array<bool, 201>, 16> PrefChannelsSelected{};
std::array<bool, 102> PrefHubsSelected{};
QStringList PrefExcludeServices;
QStringList PrefMixedFreightCustomerList;
QStringList PrefHideNoteCodeList;

namespace {

const QString PreferencesFile = QStringLiteral("despatchPreferences.xml");

// Bits that may be combined. DefaultWhenBlank and DefaultWhenNone act when reading, Untrimmed and
// OnlyTrue when writing.
enum PrefFlag { NoFlags = 0, DefaultWhenBlank = 1, DefaultWhenNone = 2, Untrimmed = 4, OnlyTrue = 8 };
enum class PrefType { Bool, Int, Colour, Text, Real, Time };

// A default as the table writes it: the type picks the field. Texts are
// Latin-1, "" for none; times are minutes after midnight. A text family whose
// default differs per member names a function of the member number.
struct PrefDefault {
    bool b = false;
    int i = 0;
    double r = 0;
    const char *text = "";
    QString (*textOf)(int n) = nullptr;
    // The constructors are implicit, so a bare value in a table line sets the field of its own C++
    // type, whatever the entry's type. A Real entry must therefore write 10.0: a plain 10 would
    // set i and leave r at 0.
    constexpr PrefDefault(bool v) : b(v) {}
    constexpr PrefDefault(int v) : i(v) {}
    constexpr PrefDefault(double v) : r(v) {}
    constexpr PrefDefault(const char *v) : text(v) {}
    constexpr PrefDefault(QString (*f)(int)) : textOf(f) {}
};

// A numbered family's attribute names: the prefix and the member number, or
// a function of the member number.
struct PrefNaming {
    const char *prefix = nullptr;
    QString (*nameOf)(int n) = nullptr;
    constexpr PrefNaming(const char *p) : prefix(p) {}
    constexpr PrefNaming(QString (*f)(int)) : nameOf(f) {}
};

struct PrefEntry {
    const char *attr; // a single preference's attribute; empty for a family
    PrefType type;
    PrefVariable target; // a family's member 0
    PrefDefault def;
    int flags;
    int first = 0; // a family's members first..last
    // The empty range 0 to -1 marks a single preference; forEachPref tells the two kinds apart by
    // last being below first.
    int last = -1;
    // The cast picks the prefix constructor; a bare nullptr would fit both constructors and not
    // compile.
    PrefNaming naming = PrefNaming(static_cast<const char *>(nullptr));
};

// PrefVehicleType1a, 1b, 1c, 1d, 2a … 5d for members 1 to 20.
QString VehicleTypeName(int n)
{
    // Four letters to a number: for n = 6, 5 / 4 + 1 is 2 and 5 % 4 is 1, which gives
    // PrefVehicleType2b.
    return QStringLiteral("PrefVehicleType%1%2").arg((n - 1) / 4 + 1).arg(QChar(u'a' + (n - 1) % 4));
}

// The map colours of the first four vehicle types are green until set.
QString VehicleMapColourDefault(int n)
{
    return n <= 4 ? QStringLiteral("Green") : QString();
}

// The table is constant data: compiling it costs nothing, unlike code that
// builds it entry by entry.
constexpr PrefEntry prefTable[] = {
#define PREF_BOOL(var) {#var, PrefType::Bool, &var, false, NoFlags},
#define PREF(type, var, attr, def, flags) {attr, PrefType::type, &var, def, flags},
#define PREF_SHARED PREF
#define PREF_FAMILY(type, var, size, first, last, name, def, flags) \
    {"", PrefType::type, var.data(), def, flags, first, last, name},
#include "link/PreferenceTable.inc"
#undef PREF_BOOL
#undef PREF
#undef PREF_SHARED
#undef PREF_FAMILY
};

// One variable of the table: a single preference or one member of a family.
struct PrefSlot {
    // Refers into prefTable, which lives as long as the program, so a slot may be copied freely.
    const PrefEntry &e;
    QString attr;
    int member; // 0 for a single preference

    // Member n of a family lies at index n of its array, not at n - first, so the array's size
    // must be above last. A single preference has member 0 and gets its variable itself. The base
    // must be the pointer that the entry's type picks, as the others are null.
    template<typename T>
    T &at(T *base) const { return base[member]; }

    QString defaultText() const
    {
        if (e.def.textOf)
            return e.def.textOf(member);
        return *e.def.text ? QString::fromLatin1(e.def.text) : QString();
    }
};

// Calls f once for each single preference and once for each member of a family, in table order.
// Reading, writing and clearing all come through here, so a new table line is covered by the three
// of them without further code.
template<typename F>
void forEachPref(F &&f)
{
    for (const PrefEntry &e : prefTable) {
        if (e.last < e.first) {
            f(PrefSlot{e, QString::fromLatin1(e.attr), 0});
            continue;
        }
        for (int n = e.first; n <= e.last; ++n) {
            // A naming function wins over the prefix. With a prefix, the plain member number is
            // added, so member 3 of prefix "X" is "X3".
            const QString name = e.naming.nameOf ? e.naming.nameOf(n)
                                                 : QLatin1String(e.naming.prefix) + QString::number(n);
            f(PrefSlot{e, name, n});
        }
    }
}

// Sets the slot's variable in every case, from the attribute or else from the table's default, so
// that nothing of an earlier load remains when the file lacks an attribute.
void readEntry(const PrefSlot &s, const pugi::xml_node &root)
{
    const PrefEntry &e = s.e;
    const bool present = XMLHasAttribute(root, s.attr);
    switch (e.type) {
    case PrefType::Bool:
        s.at(e.target.b) = present ? XMLGetNodeBoolean(root, s.attr) : e.def.b;
        break;
    case PrefType::Int:
    case PrefType::Colour: {
        int v = present ? XMLGetNodeInteger(root, s.attr) : e.def.i;
        // With this flag a stored ColourNone counts as not set and gives way to the default;
        // without it, ColourNone is kept as a value of its own.
        if ((e.flags & DefaultWhenNone) && v == ColourNone)
            v = e.def.i;
        s.at(e.target.i) = v;
        break;
    }
    case PrefType::Text: {
        QString v = present ? XMLGetNodeString(root, s.attr) : s.defaultText();
        // The trimmed copy serves just for the test; a text that is not blank keeps its
        // surrounding blanks.
        if ((e.flags & DefaultWhenBlank) && v.trimmed().isEmpty())
            v = s.defaultText();
        s.at(e.target.s) = v;
        break;
    }
    case PrefType::Real:
        // The console writes this file; an older comma-region workstation wrote "10,5".
        s.at(e.target.r) =
            present ? XMLTextToDouble(platform::PointForOlderComma(XMLGetNodeString(root, s.attr))) : e.def.r;
        break;
    case PrefType::Time:
        // The default is in minutes: 90 becomes 5400 seconds after midnight, 01:30.
        s.at(e.target.t) = present ? XMLGetNodeTime(root, s.attr) : QTime(0, 0).addSecs(e.def.i * 60);
        break;
    }
}

void writeEntry(const PrefSlot &s, pugi::xml_node root)
{
    const PrefEntry &e = s.e;
    QString text;
    switch (e.type) {
    case PrefType::Bool: {
        const bool v = s.at(e.target.b);
        // A false value leaves the attribute out, and the next read then takes the default. The
        // flag therefore fits just those entries whose default is false.
        if ((e.flags & OnlyTrue) && !v)
            return;
        text = XMLGetString(v);
        break;
    }
    case PrefType::Int:
    case PrefType::Colour:
        text = XMLGetString(s.at(e.target.i));
        break;
    case PrefType::Text: {
        const QString &v = s.at(e.target.s);
        // An Untrimmed text goes out exactly as it is held, without passing through XMLGetString.
        text = (e.flags & Untrimmed) ? v : XMLGetString(v);
        break;
    }
    case PrefType::Real:
        text = XMLGetString(s.at(e.target.r));
        break;
    case PrefType::Time:
        text = XMLGetStringTime(s.at(e.target.t));
        break;
    }
    XMLSetAttribute(root, s.attr, text);
}

// Sets zero values, not the table's defaults; those come back with the next read.
void clearEntry(const PrefSlot &s)
{
    const PrefEntry &e = s.e;
    switch (e.type) {
    case PrefType::Bool: s.at(e.target.b) = false; break;
    case PrefType::Int:
    case PrefType::Colour: s.at(e.target.i) = 0; break;
    case PrefType::Text: s.at(e.target.s).clear(); break;
    case PrefType::Real: s.at(e.target.r) = 0; break;
    case PrefType::Time: s.at(e.target.t) = QTime(0, 0); break;
    }
}

// The lists one load builds aside before they replace the current ones.
struct PreferenceLists {
    QString smsFormat;
    THighlightList services, vehicles, notes;
    QStringList admins, ignoreDrivers, ignoreServices;
    QList<TRadioChannel> channels;
};

// loaded is set by ReadPreferences and is what SavePreferences asks before it writes. error holds
// the text of the last failed load or save and is emptied by the next one that succeeds.
struct StoreState {
    bool loaded = false;
    QString error;
};

StoreState &state()
{
    static StoreState s;
    return s;
}

// Sorts and drops repeats in one go. The two steps must compare alike, because unique removes just
// neighbours: "abc" and "ABC" come to stand side by side and one of them stays, with no promise as
// to which.
void sortCaseInsensitive(QStringList &list)
{
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const QString &a, const QString &b) {
                               return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                           }),
               list.end());
}

std::shared_ptr<const THighlightService> readRule(const pugi::xml_node &n, bool withLineColour)
{
    auto rule = std::make_shared<THighlightService>();
    rule->code = XMLGetNodeString(n, "code");
    rule->color = XMLGetNodeInteger(n, "color");
    rule->Bold = XMLGetNodeBoolean(n, "bold");
    rule->Italic = XMLGetNodeBoolean(n, "italic");
    rule->grouping = XMLGetNodeInteger(n, "grouping");
    rule->puminutes = XMLGetNodeInteger(n, "puminutes");
    // Without the attribute, or for a vehicle rule, lineColour keeps the value that a new
    // THighlightService starts with.
    if (withLineColour && XMLHasAttribute(n, "linecolour"))
        rule->lineColour = XMLGetNodeInteger(n, "linecolour");
    return rule;
}

// Flags of count entries (plus one spare, as the channel records keep) set
// from a number-list text; indexes at or past the count are ignored.
QList<bool> flagsFromText(const QString &text, qsizetype count)
{
    // With a count of 5 the text "0-2." gives six flags, the first three true. The numbers are
    // positions counted from 0, and one named twice does no harm.
    QList<bool> flags(count + 1, false);
    for (int n : BuildNumList(text))
        if (n >= 0 && n < count)
            flags[n] = true;
    return flags;
}

QString textFromFlags(const QList<bool> &flags, qsizetype count)
{
    QList<int> set;
    // Stops at count, so the spare flag at the end is not written, and at the list's own size when
    // that is shorter. Flags true, true, false, true with a count of 3 give "0-1.".
    for (qsizetype i = 0; i < std::min(count, flags.size()); ++i)
        if (flags[i])
            set.append(int(i));
    return BuildStrFromList(set);
}

// The service areas, zones and hubs of the reference data must be loaded before this runs. Their
// counts size the flag lists, and numbers at or past a count are dropped; read too early, a
// channel loses its numbers, and the next save would write the loss to the server.
TRadioChannel readChannel(const pugi::xml_node &n)
{
    TRadioChannel ch;
    ch.name = XMLGetNodeString(n, "name");
    ch.passwd = XMLGetNodeString(n, "passwd");
    for (int c : BuildNumList(XMLGetNodeString(n, "companies")))
        if (c >= 0 && c < int(ch.companies.size()))
            ch.companies[c] = true;
    ch.servarea = flagsFromText(XMLGetNodeString(n, "servareas"), __global_Winservareas.size());
    ch.drzones = flagsFromText(XMLGetNodeString(n, "drzones"), __global_sazones.size());
    // A channel without the attribute takes in all hubs, whereas one whose attribute is empty
    // takes in none.
    if (XMLHasAttribute(n, "hubs"))
        ch.hubs = flagsFromText(XMLGetNodeString(n, "hubs"), __global_hubs.size());
    else
        ch.hubs = QList<bool>(__global_hubs.size() + 1, true);
    for (pugi::xml_node v = n.first_child(); v; v = v.next_sibling()) {
        if (XMLNameIs(v, "incvehicle"))
            ch.IncVehicle.append(XMLGetNodeString(v, "code"));
        else if (XMLNameIs(v, "exvehicle"))
            ch.ExVehicle.append(XMLGetNodeString(v, "code"));
    }
    return ch;
}

// Appends, so names add up when the list's element occurs more than once in the file.
void readNames(const pugi::xml_node &list, const char *childName, QStringList &into)
{
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        if (XMLNameIs(c, childName))
            into.append(XMLGetNodeString(c, "name"));
}

PreferenceLists readLists(const pugi::xml_node &root)
{
    PreferenceLists l;
    // The template may stand as an attribute or as a child element. The attribute, or else the
    // built-in text, is taken first, and a child found below replaces it.
    l.smsFormat = XMLHasAttribute(root, "PrefSMSFormat") ? XMLGetNodeString(root, "PrefSMSFormat")
                                                          : DefaultSMSFormat();
    for (const pugi::xml_node &child : XMLChildElements(root)) {
        if (XMLNameIs(child, "PrefSMSFormat")) {
            // Line breaks of the template are carriage returns; XML
            // parsers hand them back as line feeds.
            l.smsFormat = XMLGetNodeText(child);
            // The pair is replaced first; turning single line feeds alone would make two carriage
            // returns of one line break.
            l.smsFormat.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(u'\n', u'\r');
        } else if (XMLNameIs(child, "PrefHighlightService")) {
            // Each child element counts as a rule whatever its name; writeRule names them "serv"
            // for all three kinds.
            for (const pugi::xml_node &c : XMLChildElements(child))
                l.services.push_back(readRule(c, true));
        } else if (XMLNameIs(child, "PrefAdminUsers")) {
            readNames(child, "user", l.admins);
        } else if (XMLNameIs(child, "PrefIgnoreDrivers")) {
            readNames(child, "driv", l.ignoreDrivers);
        } else if (XMLNameIs(child, "PrefIgnoreServices")) {
            readNames(child, "serv", l.ignoreServices);
        } else if (XMLNameIs(child, "PrefHighlightVehicle")) {
            for (const pugi::xml_node &c : XMLChildElements(child))
                l.vehicles.push_back(readRule(c, false));
        } else if (XMLNameIs(child, "PrefHighlightNotes")) {
            for (const pugi::xml_node &c : XMLChildElements(child)) {
                auto rule = std::make_shared<THighlightService>();
                rule->code = XMLGetNodeString(c, "code");
                rule->color = XMLGetNodeInteger(c, "color");
                l.notes.push_back(rule);
            }
        } else if (XMLNameIs(child, "PrefDespatchChannel")) {
            for (const pugi::xml_node &c : XMLChildElements(child))
                l.channels.append(readChannel(c));
        }
    }
    // These two lists come out sorted and without repeats. The admins keep the file's order, and
    // so must the channels, which RebuildChannelSelection matches by position.
    sortCaseInsensitive(l.ignoreDrivers);
    sortCaseInsensitive(l.ignoreServices);
    return l;
}

pugi::xml_node addChild(pugi::xml_node parent, const char *name)
{
    return parent.append_child(name);
}

// kind picks the attributes: 0, a service, writes the full set; 1, a vehicle, writes code, colour,
// bold and italic; 2, a note, writes code and colour alone. The callers in WritePreferences pass
// the number that goes with their list.
void writeRule(pugi::xml_node parent, const THighlightService &r, int kind)
{
    pugi::xml_node s = addChild(parent, "serv");
    XMLSetAttribute(s, "code", XMLGetString(r.code));
    XMLSetAttribute(s, "color", XMLGetString(r.color));
    if (kind == 0) {
        XMLSetAttribute(s, "linecolour", XMLGetString(r.lineColour));
        XMLSetAttribute(s, "puminutes", XMLGetString(r.puminutes));
    }
    if (kind != 2) {
        XMLSetAttribute(s, "bold", XMLGetString(r.Bold));
        XMLSetAttribute(s, "italic", XMLGetString(r.Italic));
    }
    if (kind == 0)
        XMLSetAttribute(s, "grouping", XMLGetString(r.grouping));
}

void writeNames(pugi::xml_node root, const char *listName, const char *childName, const QStringList &names)
{
    pugi::xml_node list = addChild(root, listName);
    for (const QString &name : names)
        XMLSetAttribute(addChild(list, childName), "name", XMLGetString(name));
}

// The counterpart of readChannel; an attribute or child name changed in one must change in the
// other. hubs is written even when no hub is set, because a missing attribute would read back as
// all hubs.
void writeChannel(pugi::xml_node parent, const TRadioChannel &ch)
{
    pugi::xml_node a = addChild(parent, "area");
    XMLSetAttribute(a, "name", XMLGetString(ch.name));
    XMLSetAttribute(a, "servareas", textFromFlags(ch.servarea, __global_Winservareas.size()));
    QList<int> companies;
    for (int c = 0; c < int(ch.companies.size()); ++c)
        if (ch.companies[c])
            companies.append(c);
    XMLSetAttribute(a, "companies", BuildStrFromList(companies));
    XMLSetAttribute(a, "passwd", XMLGetString(ch.passwd));
    XMLSetAttribute(a, "drzones", textFromFlags(ch.drzones, __global_sazones.size()));
    XMLSetAttribute(a, "hubs", textFromFlags(ch.hubs, __global_hubs.size()));
    for (const QString &code : ch.IncVehicle)
        XMLSetAttribute(addChild(a, "incvehicle"), "code", XMLGetString(code));
    for (const QString &code : ch.ExVehicle)
        XMLSetAttribute(addChild(a, "exvehicle"), "code", XMLGetString(code));
}

// Splits the comma texts into the lists used for lookups. It has to run again after one of the
// texts changes; ReadPreferences and WritePreferences both do so, which means an edit made in
// memory reaches the lists with the next save.
void rebuildDerivedLists()
{
    PrefHideNoteCodeList = SplitCommaText(PrefHideNoteCodes);
    // An empty code would match every job without a service or customer.
    PrefExcludeServices = GetCommaSeparatedList(PrefMapIgnoreServices);
    PrefExcludeServices.removeAll(QString());
    PrefMixedFreightCustomerList = GetCommaSeparatedList(PrefMixedFreightCustomers);
    PrefMixedFreightCustomerList.removeAll(QString());
}

} // namespace

QString DefaultSMSFormat()
{
    // Joined by carriage returns, the same line break that readLists leaves in a template from the
    // file.
    return QStringList{QStringLiteral("Job {JOBNO}/{SERVICE}, Ref:{REFERENCE1}, From:"),
                       QStringLiteral("{PUSUBURB}"),
                       QStringLiteral("{PUADDRESS1}"),
                       QStringLiteral("{PUADDRESS2}"),
                       QStringLiteral("{PUADDRESS3}"),
                       QStringLiteral("To:{DELSUBURB}"),
                       QStringLiteral("{DELADDRESS1}"),
                       QStringLiteral("{DELADDRESS2}"),
                       QStringLiteral("{DELADDRESS3}")}
        .join(QChar(13));
}

QString BuiltInQR(int n)
{
    static const char *const texts[] = {
        "Phone or a Contact Name on Parcel?", "Did you speak to a contact Person?",
        "Ring the Phone Number, Please!",     "Can you leave it safe?",
        "Leave it there, Put note under door!", "Keep going, take it with you!",
        "How long before it's ready?",        "It's a futile, keep going!",
        "What did you pickup?",               "Any extra charges?",
        "Stand by, I'll get back to you",     "Roger, thank you.",
    };
    // The texts are numbered from 1, and other numbers give an empty text. The limit of 12 must
    // follow the length of the array.
    return n >= 1 && n <= 12 ? QString::fromLatin1(texts[n - 1]) : QString();
}

PreferenceHooks &preferenceHooks()
{
    // Built at the first call and handed out by reference, so callers set the hooks in place.
    static PreferenceHooks hooks;
    return hooks;
}

// Splits at commas and at blanks, except inside double quotes. The text a,"b c",,d gives four
// parts: a, then b c, then an empty one, then d. A comma at the very end adds no further part.
QStringList SplitCommaText(const QString &text)
{
    QStringList parts;
    QString current;
    // any tells that a part has begun, even if it has no characters yet. It makes a quoted empty
    // text count as a part, while a run of blanks yields none.
    bool inQuotes = false, any = false;
    auto flush = [&] {
        if (any)
            parts.append(current);
        current.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote character; the second is
                // skipped so that it does not end the quoting.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    current += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                current += c;
            }
        } else if (c == u'"') {
            inQuotes = true;
            any = true;
        } else if (c == u',') {
            any = true; // an empty part between two commas counts
            // Flushing resets any, so the comma that ends one part does not begin the next.
            flush();
        } else if (c <= u' ') {
            flush();
        } else {
            current += c;
            any = true;
        }
    }
    // The last part has no separator after it. A quote left open simply runs to the end of the
    // text.
    flush();
    return parts;
}

void ReadPreferences(const pugi::xml_node &root)
{
    forEachPref([&](const PrefSlot &s) { readEntry(s, root); });
    rebuildDerivedLists();

    // Built complete before the swap, so the lists in use are not seen half filled.
    PreferenceLists lists = readLists(root);
    // The old rules stay alive until the job list has taken the new ones.
    THighlightList oldServices = std::exchange(PrefHighlightServices, std::move(lists.services));
    THighlightList oldVehicles = std::exchange(PrefHighlightVehicles, std::move(lists.vehicles));
    THighlightList oldNotes = std::exchange(PrefHighlightNotes, std::move(lists.notes));
    PrefSMSFormat = lists.smsFormat;
    PrefAdminUsers = lists.admins;
    PrefIgnoreDrivers = lists.ignoreDrivers;
    prefIgnoreServices = lists.ignoreServices;
    PrefChannels = lists.channels;
    // Set before the hook runs: GetServicePickupTime answers zero until then, and jobs serviced
    // anew from the hook would get no waiting time.
    state().loaded = true;

    if (preferenceHooks().reserviceJobs)
        preferenceHooks().reserviceJobs();
    // Works from PrefChannels, so it has to come after the new channels are in place.
    RebuildChannelSelection();
}

// Appends its child elements, so root should be a fresh element as in SavePreferences; written
// twice into the same one, the lists would stand there twice.
void WritePreferences(pugi::xml_node root)
{
    forEachPref([&](const PrefSlot &s) { writeEntry(s, root); });
    rebuildDerivedLists();

    pugi::xml_node sms = addChild(root, "PrefSMSFormat");
    // Written as element text, the form that readLists prefers to the attribute. The converted
    // bytes last until the end of the statement, and pugixml copies them.
    sms.text().set(XMLFromQString(PrefSMSFormat).constData());
    pugi::xml_node services = addChild(root, "PrefHighlightService");
    for (const auto &r : PrefHighlightServices)
        writeRule(services, *r, 0);
    writeNames(root, "PrefIgnoreDrivers", "driv", PrefIgnoreDrivers);
    writeNames(root, "PrefIgnoreServices", "serv", prefIgnoreServices);
    writeNames(root, "PrefAdminUsers", "user", PrefAdminUsers);
    pugi::xml_node vehicles = addChild(root, "PrefHighlightVehicle");
    for (const auto &r : PrefHighlightVehicles)
        writeRule(vehicles, *r, 1);
    pugi::xml_node notes = addChild(root, "PrefHighlightNotes");
    for (const auto &r : PrefHighlightNotes)
        writeRule(notes, *r, 2);
    pugi::xml_node channels = addChild(root, "PrefDespatchChannel");
    for (const TRadioChannel &ch : PrefChannels)
        writeChannel(channels, ch);
}

bool LoadPreferences()
{
    pugi::xml_document file;
    QString error;
    // On failure the variables and the loaded mark stay as they were, so preferences from an
    // earlier load remain in use and can still be saved.
    if (!LoadServerFile(PreferencesFile, file, &error)) {
        state().error = error;
        return false;
    }
    ReadPreferences(file.document_element());
    state().error.clear();
    // The auto query is optional. If it fails, the function returns false although the preferences
    // are already read and in place.
    if (settingsServices().LoadAutoQuery)
        return settingsServices().LoadAutoQuery();
    return true;
}

bool SavePreferences()
{
    if (!state().loaded) {
        state().error = QStringLiteral("The preferences were never loaded; saving them would wipe the server's file.");
        return false;
    }
    // Starts from an empty document, so anything in the server's file that neither the table nor
    // WritePreferences knows is gone after a save.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("zel");
    WritePreferences(root);
    QString error;
    if (!SaveServerFile(PreferencesFile, root, &error)) {
        state().error = error;
        return false;
    }
    state().error.clear();
    // Comes after the preferences are stored; false from here does not undo that save.
    if (settingsServices().SaveAutoQuery)
        return settingsServices().SaveAutoQuery();
    return true;
}

QString PreferencesError()
{
    return state().error;
}

bool PreferencesLoaded()
{
    return state().loaded;
}

// Works out what the ticked channels cover together: an area or hub is selected as soon as one
// ticked channel has it. It starts by clearing the tables, since it can only add. It must run
// again when PrefChannels or the ticks in __global_channels change.
void RebuildChannelSelection()
{
    for (auto &row : PrefChannelsSelected)
        row.fill(false);
    PrefHubsSelected.fill(false);
    const int companies = std::min(__global_companycount, int(PrefChannelsSelected.size()));
    // Channel and tick belong together by position, so the loop ends with the shorter of the two
    // lists.
    for (qsizetype p = 0; p < PrefChannels.size() && p < qsizetype(__global_channels.size()); ++p) {
        if (!__global_channels[p])
            continue;
        const TRadioChannel &ch = PrefChannels[p];
        for (qsizetype h = 0; h < ch.hubs.size() && h < qsizetype(PrefHubsSelected.size()); ++h)
            if (ch.hubs[h])
                PrefHubsSelected[h] = true;
        for (qsizetype i = 0; i < ch.servarea.size() && i < qsizetype(PrefChannelsSelected[0].size()); ++i) {
            if (!ch.servarea[i])
                continue;
            // With fewer than two companies the channel's own company flags are not asked and the
            // areas go to row 0. With two, a channel for company 1 with area flag 4 sets [1][4].
            if (__global_companycount < 2) {
                PrefChannelsSelected[0][i] = true;
                continue;
            }
            for (int c = 0; c < companies; ++c)
                if (ch.companies[c])
                    PrefChannelsSelected[c][i] = true;
        }
    }
}

bool IsChannelSelected(int company, int sa)
{
    // sa counts from 1 and the table from 0, so area 5 is read at position 4. Numbers outside the
    // table answer false. With a single company, ask with company 0, the one row that is filled.
    const int position = sa - 1;
    if (company < 0 || company >= int(PrefChannelsSelected.size()) || position < 0 ||
        position >= int(PrefChannelsSelected[0].size()))
        return false;
    return PrefChannelsSelected[size_t(company)][size_t(position)];
}

// Puts the state back to that before any load: values are zero rather than the table's defaults,
// and SavePreferences refuses again until the next read. The hooks go as well, so whoever needs
// them must set them anew.
void ResetPreferences()
{
    forEachPref([&](const PrefSlot &s) { clearEntry(s); });
    PrefDriversByChannel = false;
    PrefShowVisibleChannels = false;
    PrefSMSFormat.clear();
    PrefHighlightServices.clear();
    PrefHighlightVehicles.clear();
    PrefHighlightNotes.clear();
    PrefAdminUsers.clear();
    PrefIgnoreDrivers.clear();
    prefIgnoreServices.clear();
    PrefChannels.clear();
    for (auto &row : PrefChannelsSelected)
        row.fill(false);
    PrefHubsSelected.fill(false);
    PrefExcludeServices.clear();
    PrefMixedFreightCustomerList.clear();
    PrefHideNoteCodeList.clear();
    preferenceHooks() = {};
    state() = {};
}
