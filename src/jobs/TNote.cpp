/*
 * Builds job notes from XML and tells whether a list already holds one, matching by code, operator
 * and text alone, whatever the id, index or time.
 */
#include "jobs/TNote.h"

#include <algorithm>

#include "jobs/FieldText.h"
#include "link/XMLValues.h"

TNote TNote::fromXML(const pugi::xml_node &xml)
{
    TNote n;
    n.code = FieldText(XMLGetNodeString(xml, "code"), 10);
    n.optr = FieldText(XMLGetNodeString(xml, "name"), 20);
    n.id = XMLGetNodeInteger(xml, "id");
    n.index = XMLGetNodeInteger(xml, "index");
    n.timestamp = XMLGetZELNodeDateTime(xml, "time");
    n.note = XMLGetNodeText(xml);
    return n;
}

namespace {

// The server may hand the lines back with other line ends.
QString NoteText(const QString &text)
{
    QString t = text;
    // "a\r\nb " and "a\nb" both become "a\nb" and match; letter case still counts here, unlike in
    // the code and operator.
    t.remove(QLatin1Char('\r'));
    return t.trimmed();
}

}

bool NotesHold(const std::vector<TNote> &notes, const TNote &note)
{
    return std::any_of(notes.begin(), notes.end(), [&note](const TNote &held) {
        return held.code.trimmed().compare(note.code.trimmed(), Qt::CaseInsensitive) == 0
               && held.optr.trimmed().compare(note.optr.trimmed(), Qt::CaseInsensitive) == 0
               && NoteText(held.note) == NoteText(note.note);
    });
}
