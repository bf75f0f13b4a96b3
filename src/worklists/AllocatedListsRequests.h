#pragma once

#include "link/CommandAnswer.h"

#include <QString>

#include <vector>

class TListJob;

namespace pugi {
class xml_node;
}

// The requests of the all allocated and completed work panels and of the
// completed job check, one function each, on the main connection. Replies
// are read by the pure functions beside them.
namespace worklistrequests {

// The answer to a job mask from the reply's `zel` root (answered false when
// no reply came): taken for a `job` element with STATUS "SUCCESS". Whatever
// went wrong has a reason: the server's, else a word on what came back.
CommandAnswer ParseMaskReply(const pugi::xml_node &replyRoot, bool answered);

// Marks the job as checked (costed): `job` "mask" with mask "set" and mode
// "jobcosted".
CommandAnswer MarkJobAsChecked(const TListJob &job);
// Takes the costed mark off again: mask "clear".
CommandAnswer ClearCostedMark(const TListJob &job);

}
