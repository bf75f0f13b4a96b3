/*
 * Has each panel class install itself and fills the RunJobSearch hook, so the hook's caller can
 * open the search window without including its header.
 */
#include "board/Frames/HeadingPanels.h"

#include "board/Frames/TFJobSearch.h"
#include "board/Frames/TFrameChat.h"
#include "board/Frames/TFrameHMenu.h"
#include "board/Frames/TframeDriverEarnings.h"
#include "board/Frames/TframeDriverLocation.h"
#include "board/Frames/UnallocatedHooks.h"

void InstallHeadingPanels()
{
    TFrameHMenu::Install();
    TframeDriverLocation::Install();
    TframeDriverEarnings::Install();
    TFrameChat::Install();
    // The call inside the lambda is to the free function, not to the hook of the same name.
    unallocatedHooks().RunJobSearch = [] { RunJobSearch(); };
}
