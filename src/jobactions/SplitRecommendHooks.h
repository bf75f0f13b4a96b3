#pragma once

// Puts the split dialogs and the recommendation window behind the board's
// split and recommend actions, the heading bar and the job details.
void InstallSplitAndRecommend();
