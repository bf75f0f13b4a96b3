#pragma once

#include "manifests/JobFilterRules.h"

#include <vector>

// The site's filter templates, read when the filter dialog opens and written
// whole after each save and delete. A failed read gives no templates (the
// dialog works on without them); a write the server did not confirm is said.
std::vector<TJFtemplate> LoadJobFilterTemplates();
bool SaveJobFilterTemplates(const std::vector<TJFtemplate> &templates);
