#pragma once

#include "jobs/TNote.h"
#include "link/CommandAnswer.h"

#include <functional>
#include <optional>
#include <vector>

class TFZELP;
class TNote;

// How the note dialog stores the note it was given: sent before the dialog
// closes, and, where the console can read the notes back, whether the
// server holds it already (a note whose answer did not come may have been
// stored all the same).
struct NoteStore {
    std::function<CommandAnswer(const TNote &note)> send;
    // Empty when nothing tells: the despatcher is asked instead.
    std::function<std::optional<bool>(const TNote &note)> holds;
};

// A job's note, stored for the job of that number and day (YYYMMDD) on the
// connection given (FZELP when none); the job read again tells whether it
// holds it.
NoteStore JobNoteStore(int book, int bday, TFZELP *connection = nullptr);
// A driver's note, stored for no job; the console reads no driver's notes.
NoteStore DriverNoteStore(int drno);

