#pragma once

#include <QString>

#include <utility>

// A value the console shows (a job number "PO-15193", a reference, a time)
// is taken whole by a double-click on it: the window system's word stops at
// the hyphen, and "PO" alone is no job.
namespace platform {

// Whether c ends a value: a blank, a bracket, a comma, a semicolon or a quote.
bool EndsValue(QChar c);

// The characters from start to end of text (a word a double-click chose)
// widened to the whole value they lie in; blanks chosen at either end are
// left out. Unchanged when they hold nothing but blanks.
std::pair<int, int> WholeValueAt(const QString &text, int start, int end);

// A script for a web page: a double-click on a value chooses it whole, by
// the same rule.
QString WholeValuePageScript();

}
