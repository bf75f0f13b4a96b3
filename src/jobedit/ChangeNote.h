#pragma once

#include <QString>

class TZELJob;

// Which form writes the note: the Glimstrow form's leaves out the required
// time, the weights and pieces, and the extra charges deleted.
enum class ChangeNoteForm { JobForm, Glimstrow };

// The text of the note sent with every job replacement: its first line, then
// one line per change from oldJob to newJob. Trailing line feeds are taken off
// both jobs' stop addresses on the way, as the comparison needs.
QString ChangeNoteText(TZELJob &oldJob, TZELJob &newJob, ChangeNoteForm form = ChangeNoteForm::JobForm);

// text without its trailing line feeds; a text of line feeds only is kept.
QString StripTrailingReturns(const QString &text);
