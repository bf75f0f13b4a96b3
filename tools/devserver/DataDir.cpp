/*
 * Returns the seed folder's path, a string literal fixed at compile time.
 */
#include "devserver/DataDir.h"

namespace devserver {

QString DataDir()
{
    return QStringLiteral(CORVANE_DEVSERVER_DATA);
}

}
