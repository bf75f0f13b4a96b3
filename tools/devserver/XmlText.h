#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace devserver {

// Text for an attribute value or an element's content in XML the site
// writes: the markup characters escaped, tabs and line ends as character
// references (a reader would make spaces of them in an attribute), and the
// characters XML 1.0 cannot carry at all (the other control characters,
// U+FFFE, U+FFFF, a lone surrogate) dropped.
QString XmlEscaped(const QString &text);

// The node as XML, on one line. pugixml writes a control character as a
// character reference, which XML 1.0 does not allow: those are left out.
QString XmlOf(const pugi::xml_node &node);

// Text from a request as the site keeps it: at most maxChars characters,
// without what XML cannot carry.
QString KeptText(const QString &text, int maxChars);

// What the site keeps of a note (a job's or a driver's): its code, its
// writer and its text cut to these lengths, and this many notes of one job
// or one driver, the oldest going first.
constexpr int KeptNoteCodeChars = 10;
constexpr int KeptNoteWriterChars = 20;
constexpr int KeptNoteChars = 4000;
constexpr int KeptNotes = 200;
// A registration as kept.
constexpr int KeptRegoChars = 16;

}
