/*
 * Registers TframeJobDetails with TPanelFactory as the panel kind behind the "jobdetails" key.
 */
#include "jobactions/JobDetailsPanel.h"

#include "board/TPanelFactory.h"
#include "jobactions/Frames/TframeJobDetails.h"

void InstallJobDetailsPanel()
{
    TPanelFactory::install(QStringLiteral("jobdetails"), TPanelBase::Kind<TframeJobDetails>());
}
