/*
 * Copies a static column table into owned records, then picks the enabled ones in table order,
 * both steps stopping at the first kind of -1.
 */
#include "board/grid/TZELColumn.h"

std::vector<TZELColumn> MakeColumnTable(const TZELColumnDef *defs, int count)
{
    std::vector<TZELColumn> table;
    // count is tested first, so defs[count] is never read.
    for (int i = 0; i < count && defs[i].kind != -1; ++i)
        table.push_back({QString::fromLatin1(defs[i].name), QString::fromLatin1(defs[i].heading), defs[i].kind,
                         defs[i].enabled, defs[i].width});
    return table;
}

std::vector<TZELColumn> ActiveColumns(const std::vector<TZELColumn> &columns)
{
    std::vector<TZELColumn> active;
    for (const TZELColumn &c : columns) {
        if (c.kind == -1)
            break;
        if (c.enabled)
            active.push_back(c);
    }
    return active;
}
