/*
 * Works out the order and direction a heading click leaves behind, and gives the shared orders
 * their names.
 */
#include "board/grid/WorkOrder.h"

namespace workorder {

void HeadingClick(int order, bool fromSuburb, int &sortorder, int &reverseSort)
{
    if (order != -1 && order != sortorder) {
        reverseSort = 0;
        sortorder = order;
    } else if (order == 1) {
        // The direction is left alone here. As 9 or 10 differs from 1, the next suburb click takes
        // the first branch and returns to order 1, forwards.
        sortorder = fromSuburb ? 9 : 10;
    } else {
        reverseSort = 1 - reverseSort;
        // This changes sortorder only for -1; otherwise the two are already equal.
        sortorder = order;
    }
}

QString SortName(int order)
{
    switch (order) {
    case 0: return QStringLiteral("Overdue Time");
    case 1: return QStringLiteral("Service Area");
    case 2: return QStringLiteral("Client Code");
    case 3: return QStringLiteral("Ready Time");
    case 5: return QStringLiteral("Service Code");
    case 6: return QStringLiteral("Allocated Time");
    case 7: return QStringLiteral("Completed Time");
    case 8: return QStringLiteral("Pickup Time");
    case 9: return QStringLiteral("From Suburb");
    case 10: return QStringLiteral("To Suburb");
    case 14: return QStringLiteral("ETD Time");
    case 15: return QStringLiteral("Mobile Status");
    default: return QStringLiteral("Job Number");
    }
}

}
