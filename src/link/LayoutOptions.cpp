#include "link/LayoutOptions.h"

bool __global_usa = false;

void ResetLayoutOptions()
{
    __global_usa = false;
}
