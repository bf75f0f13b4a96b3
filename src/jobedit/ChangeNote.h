#pragma once

#include <QString>

class TZELJob;

// The text of the note sent with every job replacement: its first line, then
// one line per change from oldJob to newJob. Trailing line feeds are taken off
// both jobs' stop addresses on the way, as the comparison needs.
QString ChangeNoteText(TZELJob &oldJob, TZELJob &newJob);

// text without its trailing line feeds; a text of line feeds only is kept.
QString StripTrailingReturns(const QString &text);
