/*
 * Holds the one shared set of job-action hooks and maps a typed key to the hook it opens, so a
 * panel calls FieldKeyOf first and then OpenFieldEditor.
 */
#include "board/Frames/JobActionHooks.h"

JobActionHooks &jobActionHooks()
{
    static JobActionHooks hooks;
    return hooks;
}

FieldKey FieldKeyOf(char16_t key)
{
    switch (key) {
    case 'V':
    case 'v': return FieldKey::Vehicle;
    case 'D':
    case 'd':
    case 'N':
    case 'n': return FieldKey::DespatchNote;
    default: return FieldKey::None;
    }
}

void OpenFieldEditor(FieldKey field, const TListJob &job, QPoint vehicleCell, QPoint noteCell)
{
    const JobActionHooks &hooks = jobActionHooks();
    // Calling an empty std::function throws, so each hook is tested before its call.
    if (field == FieldKey::Vehicle && hooks.ChangeVehicle)
        hooks.ChangeVehicle(vehicleCell, job);
    if (field == FieldKey::DespatchNote && hooks.ChangeDespatchNote)
        hooks.ChangeDespatchNote(noteCell, job);
}
