/*
 * Turns an unanswered entry into JSON and back, and puts it into words for a question and its
 * details. PutContent and TakeContent must agree on key and state names; the reader drops parts it
 * cannot use and renumbers the links between the rest. PartStatesText and DetailsText take their
 * wording from one table of states. NeverSent and SentIfDeclined pick indices into entry.parts, so
 * that list must keep its order until the indices have been used.
 */
#include "link/UnansweredWords.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <array>

namespace unanswered {
namespace {

const QString kFields = QStringLiteral("fields");
const QString kParts = QStringLiteral("parts");
const QString kNow = QStringLiteral("now");

struct StateName {
    PartState state;
    const char *name;  // in the file
    const char *one;   // said of one part
    const char *many;  // said of several
    const char *alone; // in the details, beside the part
};
// Row order matters twice: PartStatesText lists its groups in this order, and NameOf falls back to
// the last row. The first string goes into the file, so changing one makes older entries of that
// state read back as Sending.
constexpr std::array<StateName, 4> kStates{{
    {PartState::Answered, "answered", "went through", "went through", "went through"},
    {PartState::Refused, "refused", "was refused", "were refused", "refused"},
    {PartState::Sending, "sending", "may have gone through", "may have gone through", "may have gone through"},
    {PartState::NotSent, "unsent", "was never sent", "were never sent", "never sent"},
}};

const StateName &NameOf(PartState state)
{
    for (const StateName &s : kStates)
        if (s.state == state)
            return s;
    return kStates.back();
}

// Read back; what is no state of ours is taken as a request that may have
// gone, which neither says it went nor offers it again.
PartState StateNamed(const QString &name)
{
    for (const StateName &s : kStates)
        if (name == QLatin1String(s.name))
            return s.state;
    return PartState::Sending;
}

QJsonArray FieldsJson(const Fields &fields)
{
    QJsonArray out;
    for (const Field &f : fields)
        out.append(QJsonArray{f.label, f.value});
    return out;
}

// A value that is no array gives an empty list; an item that is not exactly two strings is passed
// over, and the others are kept.
Fields FieldsFrom(const QJsonValue &value)
{
    Fields out;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonArray pair = v.toArray();
        if (pair.size() == 2 && pair.at(0).isString() && pair.at(1).isString())
            out.push_back({pair.at(0).toString(), pair.at(1).toString()});
    }
    return out;
}

QString Capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// A value of several lines (an address, a message) keeps its lines, set in
// under its label, deeper than the fields.
QString Indented(const QString &value)
{
    QString lines = value;
    // CRLF goes first: were the lone CR replaced before it, each CRLF would become two line
    // breaks. "a\r\nb\r\n" ends as "a", a break, eight spaces and "b", with the closing break cut
    // off.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    return lines.replace(QLatin1Char('\n'), QStringLiteral("\n        "));
}

// The parts named, the first few of a long list only (the details name
// them all): a box's question stays within a screen.
constexpr std::size_t kNamesShown = 8;

// which holds indices into parts. Ten of them give eight names and " and 2 more"; exactly eight
// give all the names and no tail.
QString NamesOf(const std::vector<Part> &parts, const std::vector<std::size_t> &which)
{
    QStringList names;
    for (std::size_t n = 0; n < which.size() && n < kNamesShown; ++n)
        names << parts[which[n]].name;
    QString said = names.join(QStringLiteral(", "));
    if (which.size() > kNamesShown)
        said += QStringLiteral(" and %1 more").arg(which.size() - kNamesShown);
    return said;
}

}

void PutContent(const Entry &entry, QJsonObject &object)
{
    if (!entry.fields.empty())
        object.insert(kFields, FieldsJson(entry.fields));
    if (!entry.now.empty())
        object.insert(kNow, FieldsJson(entry.now));
    if (entry.neverLeft)
        object.insert(QStringLiteral("neverLeft"), true);
    if (entry.parts.empty())
        return;
    QJsonArray parts;
    for (const Part &p : entry.parts) {
        QJsonObject o{{QStringLiteral("name"), p.name},
                      {QStringLiteral("what"), p.what},
                      {QStringLiteral("state"), QLatin1String(NameOf(p.state).name)}};
        if (!p.reason.isEmpty())
            o.insert(QStringLiteral("reason"), p.reason);
        // A request is stored only with a kind, since NeverSent and SentIfDeclined pass over a
        // part without one.
        if (!p.kind.isEmpty()) {
            o.insert(QStringLiteral("kind"), p.kind);
            o.insert(QStringLiteral("request"), p.request);
        }
        // An index into entry.parts. Every part is written, in order, so it is also the position
        // in the file's array.
        if (p.after >= 0)
            o.insert(QStringLiteral("after"), p.after);
        if (!p.answer.isEmpty())
            o.insert(QStringLiteral("answer"), p.answer);
        if (!p.found.isEmpty())
            o.insert(QStringLiteral("found"), p.found);
        if (p.ifDeclined)
            o.insert(QStringLiteral("ifDeclined"), true);
        parts.append(o);
    }
    object.insert(kParts, parts);
}

void TakeContent(const QJsonObject &object, Entry &entry)
{
    entry.fields = FieldsFrom(object.value(kFields));
    entry.now = FieldsFrom(object.value(kNow));
    entry.neverLeft = object.value(QStringLiteral("neverLeft")).toBool();
    entry.parts.clear();
    // Where each part of the file stands among those read: -1, left out.
    std::vector<int> kept;
    for (const QJsonValue &v : object.value(kParts).toArray()) {
        const QJsonObject o = v.toObject();
        Part p;
        p.name = o.value(QStringLiteral("name")).toString();
        p.what = o.value(QStringLiteral("what")).toString();
        // A part without words cannot be said, nor sent again.
        const bool said = !p.name.trimmed().isEmpty() && !p.what.trimmed().isEmpty();
        // Pushed for skipped parts as well, so that kept is indexed by position in the file. If
        // the first of three is skipped, kept ends as -1, 0, 1.
        kept.push_back(said ? int(entry.parts.size()) : -1);
        if (!said)
            continue;
        p.state = StateNamed(o.value(QStringLiteral("state")).toString());
        p.reason = o.value(QStringLiteral("reason")).toString();
        p.kind = o.value(QStringLiteral("kind")).toString();
        p.request = o.value(QStringLiteral("request")).toObject();
        // Only an earlier part read whole can complete a request.
        const int after = o.value(QStringLiteral("after")).toInt(-1);
        // kept already counts this part, so the + 1 lets through strictly earlier positions. At
        // file position 2 its size is 3: an after of 1 becomes kept[1], while 2, the part itself,
        // gives -1.
        p.after = after >= 0 && std::size_t(after) + 1 < kept.size() ? kept[std::size_t(after)] : -1;
        // A stored link that cannot be followed must not pass for no link, since NeverSent takes a
        // negative after as ready. Without a kind the part is still described but not offered.
        if (o.contains(QStringLiteral("after")) && p.after < 0)
            p.kind.clear();
        p.answer = o.value(QStringLiteral("answer")).toObject();
        p.found = o.value(QStringLiteral("found")).toString();
        p.ifDeclined = o.value(QStringLiteral("ifDeclined")).toBool();
        entry.parts.push_back(std::move(p));
    }
}

// One clause for each state that has parts: a single part by name, several by count and names, as
// in "A went through; 2 were never sent (B, C)".
QString PartStatesText(const std::vector<Part> &parts)
{
    QStringList said;
    for (const StateName &s : kStates) {
        std::vector<std::size_t> in;
        // What stands in for the rest is none of what was sent, until it is.
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].state == s.state && !(parts[i].ifDeclined && s.state == PartState::NotSent))
                in.push_back(i);
        if (in.size() == 1)
            said << parts[in.front()].name + QLatin1Char(' ') + QLatin1String(s.one);
        else if (!in.empty())
            said << QStringLiteral("%1 %2 (%3)").arg(in.size()).arg(QLatin1String(s.many), NamesOf(parts, in));
    }
    return said.join(QStringLiteral("; "));
}

QString PartStatesSentence(const std::vector<Part> &parts)
{
    return Capitalised(PartStatesText(parts)) + QLatin1Char('.');
}

QString PartsText(const Entry &entry)
{
    return QStringLiteral("When the console last ended, it was sending %1: %2.").arg(entry.what, PartStatesText(entry.parts));
}

const Field *FieldOf(const Fields &fields, const QString &label)
{
    for (const Field &f : fields)
        if (f.label == label)
            return &f;
    return nullptr;
}

QString FieldLine(const Field &field, const Fields &now)
{
    QString line = field.label + QStringLiteral(": ") + Indented(field.value);
    // A label missing from now gets no remark, while one held with a blank value reads "nothing".
    // Equality is tested first, so two empty values read "the same".
    if (const Field *held = FieldOf(now, field.label)) {
        if (held->value == field.value)
            line += QStringLiteral("  (on the server now: the same)");
        else
            line += QStringLiteral("  (on the server now: %1)")
                        .arg(held->value.trimmed().isEmpty() ? QStringLiteral("nothing") : Indented(held->value));
    }
    return line;
}

QString DetailsText(const Entry &entry, const Fields &now)
{
    QStringList lines{Capitalised(entry.what)};
    for (const Field &f : entry.fields)
        lines << QStringLiteral("    ") + FieldLine(f, now);
    for (const Part &p : entry.parts) {
        if (p.ifDeclined && p.state == PartState::NotSent) {
            lines << QStringLiteral("    Should the rest not be sent: %1").arg(Indented(p.what));
            continue;
        }
        // A finding replaces both the state's wording and the reason for a refusal. simplified()
        // folds line breaks, keeping the reason on one line.
        QString state = p.found.isEmpty() ? QLatin1String(NameOf(p.state).alone) : p.found;
        if (p.found.isEmpty() && p.state == PartState::Refused && !p.reason.trimmed().isEmpty())
            state += QStringLiteral(": ") + p.reason.simplified();
        lines << QStringLiteral("    %1: %2").arg(Indented(Capitalised(p.what)), state);
    }
    return lines.join(QLatin1Char('\n'));
}

// Indices come out ascending, so a part follows the one it hangs on and they can be sent in list
// order.
std::vector<std::size_t> NeverSent(const Entry &entry)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < entry.parts.size(); ++i) {
        const Part &p = entry.parts[i];
        // One that hangs on an earlier part can be made only once that
        // part's answer is in, or once that part, offered too, has gone.
        const Part *earlier = p.after >= 0 && std::size_t(p.after) < i ? &entry.parts[std::size_t(p.after)] : nullptr;
        // With parts 0 and 1 unsent and 1 hanging on 0, both are offered; had 0 been refused, 1
        // would be held back. out holds only lower indices here, so a part linked to itself or to
        // a later one is never ready.
        const bool ready = p.after < 0
                           || (earlier && earlier->state == PartState::Answered && !earlier->answer.isEmpty())
                           || std::find(out.begin(), out.end(), std::size_t(p.after)) != out.end();
        if (p.state == PartState::NotSent && !p.kind.isEmpty() && !p.ifDeclined && ready)
            out.push_back(i);
    }
    return out;
}

std::vector<std::size_t> SentIfDeclined(const Entry &entry)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < entry.parts.size(); ++i)
        if (entry.parts[i].ifDeclined && entry.parts[i].state == PartState::NotSent && !entry.parts[i].kind.isEmpty())
            out.push_back(i);
    return out;
}

QString SendNeverSentText(const Entry &entry, const std::vector<std::size_t> &parts)
{
    QString asked = parts.size() == 1
                        ? QStringLiteral("Of %1, %2 was never sent.\rSend it now?").arg(entry.what, entry.parts[parts.front()].name)
                        : QStringLiteral("Of %1, %2 were never sent: %3.\rSend them now?")
                              .arg(entry.what)
                              .arg(parts.size())
                              .arg(NamesOf(entry.parts, parts));
    for (const std::size_t i : SentIfDeclined(entry))
        asked += QStringLiteral(" If not, %1.").arg(entry.parts[i].what);
    return asked;
}

// Reads the states as they stand in the entry, so the outcome of sending must be stored there
// first.
QString SentNeverSentText(const Entry &entry, const std::vector<std::size_t> &parts)
{
    std::vector<Part> sent;
    for (const std::size_t i : parts)
        sent.push_back(entry.parts[i]);
    return QStringLiteral("Of %1, sent now: %2.").arg(entry.what, PartStatesText(sent));
}

}
