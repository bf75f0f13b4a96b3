/*
 * Registers the drop box panel by handing over to TFrameDropBox::Install.
 */
#include "worklists/DropBoxInstall.h"

#include "worklists/Frames/TFrameDropBox.h"

void InstallDropBox()
{
    TFrameDropBox::Install();
}
