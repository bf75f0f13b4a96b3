/*
 * Keeps a cursor over rows of a server-side file and exchanges them with the server module as XML.
 * A read starts a request, sends it, checks the reply and appends each returned record to rows,
 * its attributes becoming named text fields; current marks the row in use. Moving forward uses
 * rows already held before asking for another batch, while the writing calls send the fields of
 * the current row. Starting a new search empties rows and error first, so field pointers taken
 * earlier must not be kept. The typed accessors convert between field text and integers, money,
 * numbers and dates.
 */
#include "link/Tdd2.h"

#include "link/DespatchCommand.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/OlderComma.h"


namespace {

const QString IsamModule = QStringLiteral("zelpisam");
constexpr int IsamTimeout = 25;

bool isPadding(const QString &name)
{
    return name.left(5).compare(QLatin1String("__pad"), Qt::CaseInsensitive) == 0;
}

// The type held by the variant picks the overload, so a bool or a QChar is written in its own form
// and not as an integer.
QString valueText(const TDDValue &v)
{
    struct {
        QString operator()(int i) const { return XMLGetString(i); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(bool b) const { return XMLGetString(b); }
        QString operator()(QChar c) const { return XMLGetString(c); }
        QString operator()(const QString &s) const { return XMLGetString(s); }
        QString operator()(double d) const { return XMLGetString(d); }
        QString operator()(const Currency &c) const { return XMLGetStringCurrency(c); }
    } visitor;
    return std::visit(visitor, v);
}

// A static object, so the reference handed out for a missing field stays valid after the call.
const TDDField &emptyField()
{
    static const TDDField empty;
    return empty;
}

} // namespace

// Blank, non-numeric or out-of-range text gives 0, so a caller cannot tell these from a stored 0.
int TDDField::AsInteger() const
{
    bool ok = false;
    const int v = fieldvalue.trimmed().toInt(&ok);
    return ok ? v : 0;
}

void TDDField::setAsInteger(int v)
{
    fieldvalue = QString::number(v);
}

// The text is a whole number of cents: "1050" reads as 10.50, while "10.50" does not parse and
// gives a default Currency.
Currency TDDField::AsCurrency() const
{
    bool ok = false;
    const qint64 cents = fieldvalue.trimmed().toLongLong(&ok);
    return ok ? Currency::fromCents(cents) : Currency();
}

void TDDField::setAsCurrency(const Currency &v)
{
    fieldvalue = QString::number(v.floorCents());
}

double TDDField::AsExtended() const
{
    // The console writes these rows; an older comma-region workstation wrote "10,5".
    return XMLTextToDouble(platform::PointForOlderComma(fieldvalue));
}

void TDDField::setAsExtended(double v)
{
    fieldvalue = v == 0.0 ? QString() : XMLGetString(v);
}

// The text runs day, month, four-digit year, hour, minute, second without separators:
// "31122024235959" is 31 December 2024, 23:59:59. Anything after the 14th character is ignored;
// shorter or non-numeric text gives an invalid date-time.
QDateTime TDDField::AsDateTime() const
{
    const QString t = fieldvalue.trimmed();
    if (t.size() < 14)
        return {};
    int parts[6];
    static const int pos[6][2] = {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 2}};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        parts[i] = t.mid(pos[i][0], pos[i][1]).toInt(&ok);
        if (!ok)
            return {};
    }
    // Digits alone are not enough: 31 February parses above but makes an invalid QDate, and the
    // result is then "not set".
    const QDate d(parts[2], parts[1], parts[0]);
    const QTime tm(parts[3], parts[4], parts[5]);
    if (!d.isValid() || !tm.isValid())
        return {};
    return QDateTime(d, tm);
}

void TDDField::setAsDateTime(const QDateTime &v)
{
    // Not set is an empty text here, where the shared writer would give day zero.
    fieldvalue = v.isValid() ? XMLGetStringDateTime(v, true) : QString();
}

// Case is ignored and the first match wins. The pointer leads into fields, so adding or clearing
// fields can invalidate it.
TDDField *TDDFields::FieldByName(const QString &name)
{
    for (TDDField &f : fields)
        if (f.fieldname.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const TDDField *TDDFields::FieldByName(const QString &name) const
{
    return const_cast<TDDFields *>(this)->FieldByName(name);
}

const TDDField &TDDFields::value(const QString &name) const
{
    const TDDField *f = FieldByName(name);
    return f ? *f : emptyField();
}

bool TDDFields::fieldExists(const QString &name) const
{
    return FieldByName(name) != nullptr;
}

// A name already present, in whatever case, keeps its first value; the later one is dropped.
void TDDFields::AddField(const QString &name, const QString &value)
{
    if (!fieldExists(name))
        fields.append(TDDField{name, value});
}

void TDDFields::AddRecord(const pugi::xml_node &element)
{
    fields.clear();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const QString name = XMLToQString(a.name());
        if (!isPadding(name))
            AddField(name, XMLToQString(a.value()));
    }
}

// The fallback is read once, here: an object made without a connection before FDD2ZELP exists
// keeps a null one, and its requests return false.
Tdd2::Tdd2(const QString &filetype, TFZELP *connection)
    : filetype(filetype)
    , m_conn(connection ? connection : FDD2ZELP)
{
}

// Replaces the previous command. The new one is kept in m_request after sending, because the reply
// and saidAlready are read from it.
pugi::xml_node Tdd2::startRequest(const QString &command)
{
    m_request = std::make_shared<DespatchCommand>(IsamModule, "dd2", command, IsamTimeout);
    m_request->via(m_conn);
    return m_request->element();
}

pugi::xml_node Tdd2::startRead(const QString &readtype, int readkey, int reccount)
{
    pugi::xml_node dd2 = startRequest(QStringLiteral("read"));
    m_request->reads();
    XMLSetAttribute(dd2, "readtype", readtype);
    XMLSetAttribute(dd2, "readkey", XMLGetString(readkey));
    XMLSetAttribute(dd2, "reccount", XMLGetString(reccount));
    XMLSetAttribute(dd2, "filename", XMLGetString(filetype));
    if (linkEnabled) {
        pugi::xml_node link = dd2.append_child("link");
        XMLSetAttribute(link, "linkfield", XMLGetString(linkfield));
        XMLSetAttribute(link, "linkfile", XMLGetString(linkfile));
        XMLSetAttribute(link, "linktofield", XMLGetString(linktofield));
        // Numbered from 0, so two entries become linkfield0 and linkfield1 beside the plain
        // linkfield.
        for (qsizetype i = 0; i < linkfields.size(); ++i)
            XMLSetAttribute(link, QStringLiteral("linkfield%1").arg(i), XMLGetString(linkfields[i]));
    }
    return dd2;
}

// Success with no record inside still returns true, with firstRecord empty; callers that need a
// row must count. Only a refused or unreadable reply sets error.
bool Tdd2::CheckZELPReturn(const DespatchReply &answer, pugi::xml_node &firstRecord)
{
    firstRecord = {};
    const pugi::xml_node zel = XMLFindSelfOrSibling(answer.replyRoot(), "zel");
    const pugi::xml_node reply = XMLFirstElement(zel);
    if (IsSuccess(reply)) {
        firstRecord = XMLFirstElement(reply);
        return true;
    }
    const QString description = XMLGetNodeString(reply, "description");
    error = description.isEmpty() ? QStringLiteral("Internal Error: Failed to load") : description;
    return false;
}

// Adds to the rows already held, so callers wanting a fresh list call restart first. received
// counts this batch alone.
bool Tdd2::readBatch(int *received, bool stopAtOtherKeys)
{
    if (received)
        *received = 0;
    if (!m_conn || !m_request->send(DCConvention::Sent))
        return false;
    pugi::xml_node record;
    if (!CheckZELPReturn(*m_request, record))
        return false;
    for (; record; record = XMLNextElement(record)) {
        // Keeps the leading records that match the key: with a key value of "SMITH", records
        // "Smith", "SMITH", "SMYTHE" leave two rows. A record lacking a key field is not treated
        // as different on that field.
        if (stopAtOtherKeys) {
            bool differs = false;
            for (qsizetype i = 0; i < keyFields.size() && !differs; ++i)
                if (XMLHasAttribute(record, keyFields[i]))
                    differs = XMLGetNodeRawString(record, keyFields[i])
                                  .compare(keyValues.value(i), Qt::CaseInsensitive) != 0;
            if (differs)
                break;
        }
        TDDFields row;
        row.AddRecord(record);
        rows.append(row);
        ++nextread;
        if (received)
            ++*received;
    }
    return true;
}

void Tdd2::restart()
{
    error.clear();
    current = 0;
    rows.clear();
}

bool Tdd2::First(int reccount)
{
    restart();
    startRead(QStringLiteral("isfirst"), usekey, reccount);
    return readBatch();
}

// With 10 rows held and current at 9, 10 < 10 fails, so a batch is requested and appended, and
// current moves to 10. If nothing more arrives, current stays on the last row.
bool Tdd2::next(int reccount)
{
    if (current + 1 < rows.size()) {
        ++current;
        return true;
    }
    startRead(QStringLiteral("isnext"), usekey, reccount);
    if (!readBatch() || current + 1 >= rows.size())
        return false;
    ++current;
    return true;
}

bool Tdd2::prev()
{
    if (current < 1)
        return false;
    --current;
    return true;
}

bool Tdd2::GTEQ(const QString &value, int reccount)
{
    restart();
    pugi::xml_node dd2 = startRead(QStringLiteral("isgteq"), usekey, reccount);
    // A negative numExtraFields keeps the key fields out of the request, yet readBatch still
    // compares the records against them.
    if (numExtraFields >= 0)
        for (qsizetype i = 0; i < keyFields.size(); ++i)
            XMLSetAttribute(dd2, keyFields[i], XMLGetString(keyValues.value(i).toUpper()));
    if (!useKeyField.isEmpty())
        XMLSetAttribute(dd2, useKeyField, XMLGetString(value.toUpper()));
    return readBatch(nullptr, true);
}

// Unlike First, an answer without records counts as false here.
bool Tdd2::Equal(int readkey, const QStringList &fields, const QList<TDDValue> &values, int reccount)
{
    restart();
    // Checked before the loop below indexes values by field position; surplus values are ignored.
    if (values.size() < fields.size()) {
        error = QStringLiteral("Fewer values than key fields");
        return false;
    }
    pugi::xml_node dd2 = startRead(QStringLiteral("isequal"), readkey, reccount);
    for (qsizetype i = 0; i < fields.size(); ++i)
        XMLSetAttribute(dd2, fields[i], valueText(values[i]));
    int received = 0;
    return readBatch(&received) && received > 0;
}

bool Tdd2::Equal(int readkey, const QString &field, const TDDValue &value)
{
    return Equal(readkey, QStringList{field}, QList<TDDValue>{value}, 10);
}

// Null when there is no current row. The pointer leads into rows, so fetch it again after any
// read.
TDDField *Tdd2::FieldByName(const QString &name)
{
    if (current < 0 || current >= rows.size())
        return nullptr;
    return rows[current].FieldByName(name);
}

// Sends every field of the current row, changed or not; with no current row only the filename goes
// out.
bool Tdd2::sendCurrent(const QString &command)
{
    pugi::xml_node dd2 = startRequest(command);
    XMLSetAttribute(dd2, "filename", XMLGetString(filetype));
    if (current >= 0 && current < rows.size())
        for (const TDDField &f : std::as_const(rows[current].fields))
            XMLSetAttribute(dd2, f.fieldname, f.fieldvalue);
    if (!m_conn || !m_request->send(DCConvention::Sent))
        return false;
    pugi::xml_node record;
    return CheckZELPReturn(*m_request, record);
}

bool Tdd2::saidAlready() const
{
    return m_request && m_request->saidAlready();
}

bool Tdd2::Write()
{
    return sendCurrent(QStringLiteral("write"));
}

bool Tdd2::ReWrite()
{
    return sendCurrent(QStringLiteral("rewrite"));
}

bool Tdd2::Delete()
{
    return sendCurrent(QStringLiteral("delete"));
}

bool Tdd2::Append()
{
    restart();
    // The rows added since: read, as the other batches are.
    pugi::xml_node dd2 = startRequest(QStringLiteral("append"));
    m_request->reads();
    XMLSetAttribute(dd2, "filename", XMLGetString(filetype));
    return readBatch();
}

// The link is added to each later startRead request, since linkEnabled stays set; Append and the
// writing calls do not carry it.
void Tdd2::CreateLink(const QString &linkfield_, const QString &linkfile_, const QStringList &linkfields_,
                      const QString &linktofield_)
{
    linkfield = linkfield_;
    linkfile = linkfile_;
    linkfields = linkfields_;
    linktofield = linktofield_;
    linkEnabled = true;
}
