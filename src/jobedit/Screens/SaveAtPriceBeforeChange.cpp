/*
 * Words the question for booking or saving and passes back the answer; it changes nothing itself,
 * so the caller acts on the result.
 */
#include "jobedit/Screens/SaveAtPriceBeforeChange.h"

#include "platform/Dialogs.h"

bool SaveAtPriceBeforeChange(bool booking)
{
    return platform::Dialogs::destructiveQuestion(
        QStringLiteral("No price came from the server for the changes made, so the job still shows its price from "
                       "before them.\r%1 it at that price?")
            .arg(booking ? QStringLiteral("Book") : QStringLiteral("Save")),
        platform::DialogIcon::Warning);
}
