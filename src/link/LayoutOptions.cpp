#include "link/LayoutOptions.h"

bool __global_usa = false;
QString __global_companyimage;

void ResetLayoutOptions()
{
    __global_usa = false;
    __global_companyimage.clear();
}
