/*
 * Answers a console's requests for reference data from memory, once load() has filled it from the
 * data folder. Each handler that install() registers looks its data up when a request arrives and
 * builds a fresh reply. Seeded lists go out as copies, small files can be replaced by a save, and
 * ISAM tables are read page by page and changed through dd2(). A dd2 read leaves a cursor for its
 * session and table, from which the next read can carry on. Changes stay in memory, so another
 * load() brings back what the folder holds.
 */
#include "devserver/RefDataServer.h"

#include "link/XMLValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace devserver {

namespace {

// Each name is both the stem of a file that load() requires and the key the handlers look up in
// m_lists. load() stops at the first one it can't read, which is why its suburbs step can use that
// document without a null check.
const QStringList ListFiles = {QStringLiteral("companies"), QStringLiteral("servareas"), QStringLiteral("suburbs"),
                               QStringLiteral("vehicles"),  QStringLiteral("notecodes"), QStringLiteral("assets"),
                               QStringLiteral("hubs"),      QStringLiteral("printers")};

// Attributes of a dd2 request that say what to do rather than name fields.
const QStringList Dd2Controls = {QStringLiteral("command"), QStringLiteral("readtype"), QStringLiteral("readkey"),
                                 QStringLiteral("reccount"), QStringLiteral("filename")};

std::shared_ptr<pugi::xml_document> readXml(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return nullptr;
    }
    const QByteArray bytes = f.readAll();
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result ok = doc->load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(ok.description()));
        return nullptr;
    }
    return doc;
}

// One status element under <zel>.
pugi::xml_node replyElement(pugi::xml_document &doc, const char *name, const char *statusAttr, bool ok)
{
    pugi::xml_node e = doc.append_child("zel").append_child(name);
    e.append_attribute(statusAttr) = ok ? "SUCCESS" : "FAILED";
    return e;
}

// The attribute names are parameters because the requests differ: xmlload and xmlsave answer with
// STATUS and ERROR, dd2 with status and description, and XML names are case-sensitive.
Reply failure(const char *element, const char *statusAttr, const char *reasonAttr, const QString &reason)
{
    pugi::xml_document doc;
    pugi::xml_node e = replyElement(doc, element, statusAttr, false);
    XMLSetAttribute(e, reasonAttr, reason);
    return Reply::xml(doc);
}

// Numbers compare as numbers, everything else as text without regard to case.
int compareValues(const QString &a, const QString &b)
{
    // Both sides must parse for the numeric comparison, so 9 comes before 10. An empty value
    // doesn't parse and is compared as text, which puts it before any number.
    bool an = false, bn = false;
    const double x = a.toDouble(&an), y = b.toDouble(&bn);
    if (an && bn)
        return x < y ? -1 : (x > y ? 1 : 0);
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// A field the record lacks reads the same as an empty one; sorting and matching below rely on
// that.
QString fieldOf(const IsamTable::Record &r, const QString &field)
{
    for (const auto &[name, value] : r)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void setField(IsamTable::Record &r, const QString &field, const QString &value)
{
    for (auto &[name, v] : r)
        if (name.compare(field, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    r.append({field, value});
}

// The fields a request names: its attributes other than the controls.
QList<QPair<QString, QString>> requestFields(const pugi::xml_node &dd2)
{
    QList<QPair<QString, QString>> out;
    for (pugi::xml_attribute a = dd2.first_attribute(); a; a = a.next_attribute()) {
        const QString name = XMLToQString(a.name());
        if (!Dd2Controls.contains(name, Qt::CaseInsensitive))
            out.append({name, XMLToQString(a.value())});
    }
    return out;
}

void appendRecord(pugi::xml_node parent, const QString &table, const IsamTable::Record &r)
{
    pugi::xml_node e = parent.append_child(XMLFromQString(table).constData());
    // The real server pads its records; the console must skip these.
    e.append_attribute("__pad1") = "";
    for (const auto &[name, value] : r)
        XMLSetAttribute(e, name, value);
}

} // namespace

RefDataServer::RefDataServer(const QString &dataDir)
    : m_dir(dataDir)
{
}

// The lists are required, while the files and isam folders may be absent, as listing a missing
// folder yields no entries. Any file that is there must parse, or loading stops with false.
bool RefDataServer::load(QString *error)
{
    const QDir dir(m_dir);
    for (const QString &name : ListFiles) {
        auto doc = readXml(dir.filePath(name + QStringLiteral(".xml")), error);
        if (!doc)
            return false;
        m_lists.insert(name, doc);
    }
    m_suburbs.clear();
    for (const pugi::xml_node &s : XMLChildElements(m_lists.value(QStringLiteral("suburbs"))->document_element())) {
        // A pugi node only points into the document that owns it, so each suburb is copied into
        // one of its own.
        auto one = std::make_shared<pugi::xml_document>();
        one->append_copy(s);
        m_suburbs.append(one);
    }
    m_files.clear();
    m_fileNames.clear();
    const QDir files(dir.filePath(QStringLiteral("files")));
    for (const QFileInfo &fi : files.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        auto doc = readXml(fi.filePath(), error);
        if (!doc)
            return false;
        keepFile(fi.fileName(), std::move(doc));
    }
    m_isam.clear();
    const QDir isamDir(dir.filePath(QStringLiteral("isam")));
    for (const QFileInfo &fi : isamDir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        auto doc = readXml(fi.filePath(), error);
        if (!doc)
            return false;
        const pugi::xml_node root = doc->document_element();
        IsamTable t;
        t.name = XMLGetNodeString(root, "file");
        t.idField = XMLGetNodeString(root, "id");
        t.fields = XMLGetNodeString(root, "fields").split(u',', Qt::SkipEmptyParts);
        for (const pugi::xml_node &e : XMLChildElements(root)) {
            // A key element defines an index, such as number 1 over zone,name, which sorts by zone
            // and then by name. Any other element is a record, whatever it is called, with its
            // attributes taken as fields in order.
            if (XMLNameIs(e, "key")) {
                t.keys.insert(XMLGetNodeInteger(e, "number"),
                              XMLGetNodeString(e, "fields").split(u',', Qt::SkipEmptyParts));
            } else {
                IsamTable::Record r;
                for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
                    r.append({XMLToQString(a.name()), XMLToQString(a.value())});
                t.records.append(r);
            }
        }
        // Only the hash key is lower-cased; t.name keeps its spelling, since it names the elements
        // in replies.
        m_isam.insert(t.name.toLower(), t);
    }
    // Cursors hold positions in the old tables' order, which mean nothing once the records have
    // been replaced.
    m_cursors.clear();
    return true;
}

void RefDataServer::install(DevServer &server)
{
    // The lambdas look nothing up until a request arrives, so data loaded or set after install()
    // still shows in the replies.
    const QString small = QStringLiteral("zelpsmallfiles");
    server.registerHandler(small, QStringLiteral("company"), [this](const Request &r) { return companies(r); });
    server.registerHandler(small, QStringLiteral("servarea"), [this](const Request &r) { return serviceAreas(r); });
    server.registerHandler(small, QStringLiteral("vehicle"), [this](const Request &r) { return vehicles(r); });
    server.registerHandler(small, QStringLiteral("notecodes"), [this](const Request &r) { return noteCodes(r); });
    server.registerHandler(small, QStringLiteral("asset"), [this](const Request &r) { return assets(r); });
    server.registerHandler(small, QStringLiteral("xmlload"), [this](const Request &r) { return loadFile(r); });
    server.registerHandler(small, QStringLiteral("xmlsave"), [this](const Request &r) { return saveFile(r); });
    server.registerHandler(QStringLiteral("GetSuburbList"), QStringLiteral("suburb"),
                           [this](const Request &r) { return suburbs(r); });
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("printerlist"),
                           [this](const Request &r) { return hubsAndPrinters(r); });
    server.registerHandler(QStringLiteral("zelpbinaryfiles"), QStringLiteral("loadimage"),
                           [this](const Request &r) { return loadImage(r); });
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("dd2"), [this](const Request &r) { return dd2(r); });
}

// The node points into the stored document, so it mustn't be kept across another load(), which
// replaces that document.
pugi::xml_node RefDataServer::list(const QString &name) const
{
    const auto doc = m_lists.value(name);
    return doc ? doc->document_element() : pugi::xml_node();
}

pugi::xml_node RefDataServer::file(const QString &name) const
{
    const auto doc = m_files.value(name.toLower());
    return doc ? doc->document_element() : pugi::xml_node();
}

bool RefDataServer::setFile(const QString &name, const QString &xml)
{
    auto doc = std::make_shared<pugi::xml_document>();
    const QByteArray utf8 = xml.toUtf8();
    // Parsing comes before storing, so malformed text returns false and leaves an earlier file of
    // that name as it was.
    if (!doc->load_buffer(utf8.constData(), size_t(utf8.size())))
        return false;
    keepFile(name, std::move(doc));
    return true;
}

// Both hashes take the same lower-case key and must change together. Saving Zones.xml over
// zones.xml replaces the document and makes Zones.xml the listed name.
void RefDataServer::keepFile(const QString &name, std::shared_ptr<pugi::xml_document> doc)
{
    m_files.insert(name.toLower(), std::move(doc));
    m_fileNames.insert(name.toLower(), name);
}

void RefDataServer::removeFile(const QString &name)
{
    m_files.remove(name.toLower());
    m_fileNames.remove(name.toLower());
}

QStringList RefDataServer::fileNames() const
{
    QStringList names = m_fileNames.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Null means no such table. The pointer goes straight into m_isam, so a caller's edits are live
// and it lasts only until the next load().
IsamTable *RefDataServer::isam(const QString &name)
{
    const auto it = m_isam.find(name.toLower());
    return it == m_isam.end() ? nullptr : &it.value();
}

// A list that isn't loaded still answers SUCCESS, with no children. append_copy makes deep copies,
// so the reply shares no nodes with the stored list.
Reply RefDataServer::listReply(const char *element, const QString &list) const
{
    pugi::xml_document doc;
    pugi::xml_node e = replyElement(doc, element, "STATUS", true);
    if (const auto source = m_lists.value(list))
        for (const pugi::xml_node &c : XMLChildElements(source->document_element()))
            e.append_copy(c);
    return Reply::xml(doc);
}

Reply RefDataServer::companies(const Request &) const
{
    return listReply("company", QStringLiteral("companies"));
}

Reply RefDataServer::serviceAreas(const Request &) const
{
    return listReply("servarea", QStringLiteral("servareas"));
}

Reply RefDataServer::vehicles(const Request &) const
{
    return listReply("vehicle", QStringLiteral("vehicles"));
}

Reply RefDataServer::noteCodes(const Request &) const
{
    return listReply("notecodes", QStringLiteral("notecodes"));
}

Reply RefDataServer::assets(const Request &) const
{
    return listReply("asset", QStringLiteral("assets"));
}

// Unlike the other lists, the root here is suburbs itself, with no zel element or status. A
// missing or non-numeric company reads as 0 and so selects the suburbs of company 0.
Reply RefDataServer::suburbs(const Request &r) const
{
    const int company = r.attribute(QStringLiteral("company")).toInt();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("suburbs");
    for (const auto &s : m_suburbs) {
        const pugi::xml_node e = s->document_element();
        if (XMLGetNodeInteger(e, "company") == company)
            root.append_copy(e);
    }
    return Reply::xml(doc);
}

Reply RefDataServer::hubsAndPrinters(const Request &) const
{
    pugi::xml_document doc;
    pugi::xml_node zel = doc.append_child("zel");
    pugi::xml_node printers = zel.append_child("printerlist");
    printers.append_attribute("STATUS") = "SUCCESS";
    if (const auto list = m_lists.value(QStringLiteral("printers")))
        for (const pugi::xml_node &c : XMLChildElements(list->document_element()))
            printers.append_copy(c);
    pugi::xml_node box = zel.append_child("box");
    box.append_attribute("command") = "list";
    box.append_attribute("STATUS") = "SUCCESS";
    if (const auto list = m_lists.value(QStringLiteral("hubs")))
        for (const pugi::xml_node &c : XMLChildElements(list->document_element()))
            box.append_copy(c);
    return Reply::xml(doc);
}

Reply RefDataServer::loadFile(const Request &r) const
{
    const QString name = r.attribute(QStringLiteral("filename"));
    const auto doc = m_files.value(name.toLower());
    if (!doc)
        return failure("xmlload", "STATUS", "ERROR", QStringLiteral("File not found: %1").arg(name));
    pugi::xml_document reply;
    pugi::xml_node e = replyElement(reply, "xmlload", "STATUS", true);
    XMLSetAttribute(e, "filename", name);
    e.append_copy(doc->document_element());
    return Reply::xml(reply);
}

Reply RefDataServer::saveFile(const Request &r)
{
    const QString name = XMLTrim(r.attribute(QStringLiteral("filename")));
    // The first child element is the content to store; value(0) gives a null node when there is
    // none, which the test below turns into a failure.
    const pugi::xml_node root = XMLChildElements(r.commandElement()).value(0);
    if (name.isEmpty() || !root)
        return failure("xmlsave", "STATUS", "ERROR", QStringLiteral("Nothing to save"));
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_copy(root);
    keepFile(name, std::move(doc));
    pugi::xml_document reply;
    XMLSetAttribute(replyElement(reply, "xmlsave", "STATUS", true), "filename", name);
    return Reply::xml(reply);
}

Reply RefDataServer::loadImage(const Request &r) const
{
    // Only the last part of the path counts, so maps/a.png is looked up as a.png in the images
    // folder. A missing name or file gives an empty file, not an error element.
    const QString name = QFileInfo(r.attribute(QStringLiteral("filename"))).fileName();
    QFile f(QDir(m_dir).filePath(QStringLiteral("images/") + name));
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        return Reply::file(QByteArray());
    return Reply::file(f.readAll());
}

// Returns positions into t.records and leaves the records where they are: ids 30, 10, 20 give 1,
// 2, 0. An unknown key number falls back to the id field, and the stable sort keeps records with
// equal keys in stored order.
QList<qsizetype> RefDataServer::sortedOrder(const IsamTable &t, int key) const
{
    QList<qsizetype> order(t.records.size());
    std::iota(order.begin(), order.end(), 0);
    const QStringList fields = t.keys.value(key, QStringList{t.idField});
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (const QString &f : fields) {
            const int c = compareValues(fieldOf(t.records[a], f), fieldOf(t.records[b], f));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return order;
}

Reply RefDataServer::dd2(const Request &r)
{
    const QString filename = r.attribute(QStringLiteral("filename"));
    IsamTable *t = isam(filename);
    if (!t)
        return failure("dd2", "status", "description", QStringLiteral("Unknown file %1").arg(filename));
    const QString command = r.command().toLower();
    if (command == u"read")
        return isamRead(r, *t);
    if (command == u"write" || command == u"rewrite" || command == u"delete" || command == u"append")
        return isamChange(r, *t, command);
    return failure("dd2", "status", "description", QStringLiteral("Unknown command %1").arg(command));
}

// Sorts the table afresh for each read, picks up to reccount records by read type and moves the
// cursor past the last one picked. With 25 records and the default count, isfirst returns 10 and
// leaves the cursor at 10; the next two isnext reads return 10 and 5, and one more succeeds with
// no records.
Reply RefDataServer::isamRead(const Request &r, IsamTable &t)
{
    const QString readtype = r.attribute(QStringLiteral("readtype")).toLower();
    int reccount = r.attribute(QStringLiteral("reccount")).toInt();
    if (reccount <= 0)
        reccount = 10;
    // Session and table together name the cursor, so two sessions, or two tables in one session,
    // page independently. An isnext with no read before it gets a new cursor and starts at
    // position 0 with key 0.
    const QString cursorKey = r.sessionId + u'\n' + t.name.toLower();
    Cursor &cursor = m_cursors[cursorKey];
    // isnext keeps the key chosen by the earlier read and ignores any readkey of its own; every
    // other type starts over with the request's key.
    if (readtype != u"isnext")
        cursor = Cursor{t.name, r.attribute(QStringLiteral("readkey")).toInt(), 0};
    const QList<qsizetype> order = sortedOrder(t, cursor.key);
    const auto fields = requestFields(r.commandElement());

    qsizetype start = cursor.position;
    QList<qsizetype> picked;
    if (readtype == u"isgteq") {
        const QStringList keyFields = t.keys.value(cursor.key, QStringList{t.idField});
        start = order.size();
        for (qsizetype i = 0; i < order.size(); ++i) {
            int c = 0;
            for (const QString &f : keyFields) {
                const auto sought = std::find_if(fields.begin(), fields.end(), [&](const auto &p) {
                    return p.first.compare(f, Qt::CaseInsensitive) == 0;
                });
                // Key fields the request leaves out don't count, so part of a key is enough. Over
                // zones 3, 5, 5, 8, asking for zone 5 starts at position 1 and asking for 6 starts
                // at 3.
                if (sought == fields.end())
                    continue;
                c = compareValues(fieldOf(t.records[order[i]], f), sought->second);
                if (c != 0)
                    break;
            }
            if (c >= 0) {
                start = i;
                break;
            }
        }
    } else if (readtype == u"isequal") {
        // Every field the request names must match, whether it belongs to the key or not; with
        // none named, all records match. The comparison is by text, so 5 doesn't match 05. The
        // cursor ends up after the last match, and a following isnext carries on from there in key
        // order without the filter.
        for (qsizetype i = 0; i < order.size() && picked.size() < reccount; ++i) {
            const auto &rec = t.records[order[i]];
            const bool match = std::all_of(fields.begin(), fields.end(), [&](const auto &p) {
                return fieldOf(rec, p.first).compare(p.second, Qt::CaseInsensitive) == 0;
            });
            if (match) {
                picked.append(order[i]);
                cursor.position = i + 1;
            }
        }
    } else if (readtype != u"isfirst" && readtype != u"isnext") {
        return failure("dd2", "status", "description", QStringLiteral("Unknown read type %1").arg(readtype));
    }
    if (readtype != u"isequal") {
        for (qsizetype i = start; i < order.size() && picked.size() < reccount; ++i)
            picked.append(order[i]);
        cursor.position = start + picked.size();
    }

    pugi::xml_document doc;
    pugi::xml_node e = replyElement(doc, "dd2", "status", true);
    for (qsizetype i : picked)
        appendRecord(e, t.name, t.records[i]);
    return Reply::xml(doc);
}

Reply RefDataServer::isamChange(const Request &r, IsamTable &t, const QString &command)
{
    pugi::xml_document doc;
    if (command == u"append") {
        int next = 0;
        // The new id is one above the highest in use: with 3 and 7 it is 8, and in an empty table
        // 1. An id that isn't a number counts as 0.
        for (const auto &rec : std::as_const(t.records))
            next = std::max(next, fieldOf(rec, t.idField).toInt());
        IsamTable::Record rec;
        for (const QString &f : std::as_const(t.fields))
            rec.append({f, f == t.idField ? QString::number(next + 1) : QString()});
        t.records.append(rec);
        appendRecord(replyElement(doc, "dd2", "status", true), t.name, rec);
        return Reply::xml(doc);
    }
    const auto fields = requestFields(r.commandElement());
    const QString id = r.attribute(t.idField);
    const auto found = std::find_if(t.records.begin(), t.records.end(), [&](const auto &rec) {
        // An empty id matches nothing, so a request without one can't hit a record whose id is
        // blank.
        return !id.isEmpty() && fieldOf(rec, t.idField) == id;
    });
    // A write whose id isn't found goes on to add a record, while rewrite and delete need an
    // existing one.
    if (found == t.records.end() && command != u"write")
        return failure("dd2", "status", "description", QStringLiteral("No %1 record %2").arg(t.name, id));
    if (command == u"delete") {
        t.records.erase(found);
    } else if (found != t.records.end()) {
        for (const auto &[name, value] : fields)
            setField(*found, name, value);
    } else {
        // Only the fields sent are stored, in the order sent, and no id is given out. Fields left
        // out later read as empty through fieldOf().
        IsamTable::Record rec;
        for (const auto &[name, value] : fields)
            rec.append({name, value});
        t.records.append(rec);
    }
    replyElement(doc, "dd2", "status", true);
    return Reply::xml(doc);
}

}
