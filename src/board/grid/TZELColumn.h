#pragma once

#include <QString>

#include <vector>

// One column of a job grid: its menu name, design heading, identity (kind),
// whether it is shown and its width in pixels. Kind -1 ends a table.
struct TZELColumn {
    QString name;
    QString heading;
    int kind = -1;
    bool enabled = false;
    int width = 0;
};

// A column table entry as static data.
struct TZELColumnDef {
    const char *name;
    const char *heading;
    int kind;
    bool enabled;
    int width;
};

// The table's records up to (not including) the first of kind -1.
std::vector<TZELColumn> MakeColumnTable(const TZELColumnDef *defs, int count);
// The enabled records in table order: the grid's columns.
std::vector<TZELColumn> ActiveColumns(const std::vector<TZELColumn> &columns);
