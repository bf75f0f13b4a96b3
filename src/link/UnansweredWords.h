#pragma once

#include "link/UnansweredJournal.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <vector>

// How an entry left unanswered is kept and said back: its fields and parts
// in the file, and at the next start a short summary for the box with
// every field, as typed, in its details (what the server now holds beside
// it, where it was read).
namespace unanswered {

// The fields and parts of an entry into its file's object, and back; an
// entry written before they were kept has none.
void PutContent(const Entry &entry, QJsonObject &object);
void TakeContent(const QJsonObject &object, Entry &entry);

// "job 10095 may have gone through", "2 were never sent (job 10096, job 10097)".
QString PartStatesText(const std::vector<Part> &parts);
// The same as a sentence of its own: "The note was never sent."
QString PartStatesSentence(const std::vector<Part> &parts);
// The summary of an act of several requests that no look-up settles: what
// became of each.
QString PartsText(const Entry &entry);

// One field as the details list it: "Name: Night van", with what the server
// now holds beside it when it was read.
QString FieldLine(const Field &field, const Fields &now);
// The details of an entry: what it was, every field and every part.
QString DetailsText(const Entry &entry, const Fields &now);

// The parts that were never sent and can be sent again (one that hangs on
// an earlier part, once that part's answer is in).
std::vector<std::size_t> NeverSent(const Entry &entry);
// What stands in for the rest of an act, to be sent should the despatcher
// decline the parts offered (Part::ifDeclined), when none of it went yet.
std::vector<std::size_t> SentIfDeclined(const Entry &entry);
// The question before they go (with what goes should he decline), and what
// was made of sending them.
QString SendNeverSentText(const Entry &entry, const std::vector<std::size_t> &parts);
QString SentNeverSentText(const Entry &entry, const std::vector<std::size_t> &parts);

// The field of that label, if the entry keeps one.
const Field *FieldOf(const Fields &fields, const QString &label);

}
