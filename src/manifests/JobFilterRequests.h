#pragma once

#include "manifests/JobFilterRules.h"

#include <vector>

// The site's filter templates, read when the filter dialog opens and written
// whole after each save and delete. A failed read gives no templates and a
// failed write goes unreported: the dialog works on without them.
std::vector<TJFtemplate> LoadJobFilterTemplates();
void SaveJobFilterTemplates(const std::vector<TJFtemplate> &templates);
