/*
 * Reads the geofence table into TGeoFence records and adds, changes or deletes single ones. All
 * changes work on the current row of the shared gtable: Add makes that row with Append, while Save
 * and Remove find it by id first. SetFields then fills it for Add and Save, and the write goes
 * through UnansweredSend with words that name the location. Nothing may move gtable between
 * choosing the row and writing it.
 */
#include "board/geofence/GeofenceStore.h"

#include "board/map/MapScript.h"
#include "link/Clock.h"
#include "link/UnansweredSend.h"

#include <QDateTime>

namespace {

constexpr int Batch = 10;

void set(Tdd2 &t, const char *field, const QString &value)
{
    // A field the row lacks is added to it, so a row must be current before this is called.
    if (TDDField *f = t.FieldByName(QLatin1String(field)))
        f->setAsString(value);
    else if (t.current >= 0 && t.current < t.rows.size())
        t.rows[t.current].AddField(QLatin1String(field), value);
}

QString degrees(double v)
{
    // Fixed notation with a point in every locale and no exponent; six decimals of a degree are
    // about 0.1 m of latitude.
    return QString::number(v, 'f', 6);
}

// The location as the editor's list shows it: its customer and its name.
UnansweredSend::Send LocationWords(const QString &what, const TGeoFence &f, const QString &verb)
{
    // The text passed as what needs a %1, which takes this name.
    const QString named = QStringLiteral("%1: %2").arg(f.clno.trimmed(), f.name.trimmed());
    return {.fields = {{QStringLiteral("Customer"), f.clno.trimmed()},
                       {QStringLiteral("Location"), f.name.trimmed()},
                       {QStringLiteral("Radius"), QString::number(f.gradius)}},
            .what = what.arg(named),
            .happened = QStringLiteral("gone through"),
            .verb = verb};
}

}

GeofenceStore::GeofenceStore(TFZELP *connection)
    : gtable(QStringLiteral("geofence"), connection)
{
    gtable.usekey = 1;
}

QList<TGeoFence> GeofenceStore::ReadAll()
{
    return ReadAll(gtable);
}

QList<TGeoFence> GeofenceStore::ReadAll(Tdd2 &t)
{
    QList<TGeoFence> out;
    if (!t.First(Batch))
        return out;
    while (!t.Eof()) {
        // Refers into the table's rows, so it is taken anew on each turn and must not be kept past
        // next, which may change them.
        const TDDFields &r = t.rows[t.current];
        TGeoFence f;
        f.id = r.value(QStringLiteral("g_id")).AsInteger();
        f.clno = r.value(QStringLiteral("g_clno")).AsString();
        f.name = r.value(QStringLiteral("g_name")).AsString();
        // A centre that is not a finite number on the globe reads as 0, as one that is not a number.
        f.glat = mapscript::InRange(r.value(QStringLiteral("g_lat")).AsExtended(), 90);
        f.glong = mapscript::InRange(r.value(QStringLiteral("g_long")).AsExtended(), 180);
        f.gradius = r.value(QStringLiteral("g_radius")).AsInteger();
        out.append(f);
        // A false next ends the walk with the fences gathered so far.
        if (!t.next(Batch))
            break;
    }
    return out;
}

bool GeofenceStore::FindRecord(int id)
{
    // Save and Remove go on to use the row this leaves current.
    return gtable.Equal(0, {QStringLiteral("g_id")}, {QString::number(id)}, Batch);
}

void GeofenceStore::SetFields(const TGeoFence &f)
{
    set(gtable, "g_name", f.name);
    set(gtable, "g_clno", f.clno);
    set(gtable, "g_lat", degrees(f.glat));
    set(gtable, "g_long", degrees(f.glong));
    set(gtable, "g_radius", QString::number(f.gradius));
}

bool GeofenceStore::Add(TGeoFence &f, bool *written)
{
    // Set first, so that the early return below reports it correctly.
    if (written)
        *written = false;
    // The file as the server has it now: another console may have added since this one read it.
    int next = 0;
    // A copy walks through the file, not gtable itself, which is about to take the new row.
    Tdd2 fresh = gtable;
    // One above the highest id: 3, 7 and 5 give 8. Gaps are not filled, and with no fences it
    // stays 0.
    for (const TGeoFence &g : ReadAll(fresh))
        next = std::max(next, g.id + 1);
    if (!gtable.Append())
        return false;
    // A positive id already present in the appended row wins over the one reckoned above.
    const TDDField *given = gtable.FieldByName(QStringLiteral("g_id"));
    if (given && given->AsInteger() > 0)
        next = given->AsInteger();
    // The caller's fence gets its id before the write, so it carries the number even when the
    // write fails.
    f.id = next;
    set(gtable, "g_id", QString::number(f.id));
    // Fills the fields that Save writes too; the id and the timestamp are set only here in Add, so
    // a later Save does not touch them.
    SetFields(f);
    set(gtable, "g_timestamp", LocalNow().toString(QStringLiteral("ddMMyyyyhhmmss")));
    // Means that the row was made and its sending begun, not that it succeeded: false with written
    // set points to the send, false without it to Append.
    if (written)
        *written = true;
    return UnansweredSend::sendInOwnWords(LocationWords(QStringLiteral("the new location %1"), f, QStringLiteral("Add")),
                                          [this] { return gtable.Write(); });
}

bool GeofenceStore::Save(const TGeoFence &f, bool *missing)
{
    if (missing)
        *missing = false;
    // Tells the caller whether false came from the search or from the write: missing is set only
    // when the search fails.
    if (!FindRecord(f.id)) {
        if (missing)
            *missing = true;
        return false;
    }
    // Must follow FindRecord, since it overwrites whichever row is current.
    SetFields(f);
    return UnansweredSend::sendInOwnWords(LocationWords(QStringLiteral("the change to the location %1"), f, QStringLiteral("Save")),
                                          [this] { return gtable.ReWrite(); });
}

bool GeofenceStore::Remove(const TGeoFence &f, bool *missing)
{
    if (missing)
        *missing = false;
    if (!FindRecord(f.id)) {
        if (missing)
            *missing = true;
        return false;
    }
    // Deletes the row found above; of f, the id chose that row and the rest only supplies the
    // words.
    return UnansweredSend::sendInOwnWords(LocationWords(QStringLiteral("the deletion of the location %1"), f, QStringLiteral("Delete")),
                                          [this] { return gtable.Delete(); });
}
