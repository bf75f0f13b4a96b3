#include "devserver/PrintServer.h"

#include "devserver/DevServer.h"

namespace devserver {

void installPrintHandlers(DevServer &server)
{
    server.registerHandler(QStringLiteral("despatch"), QStringLiteral("job"), QStringLiteral("printconnote"),
                           [](const Request &) {
                               return Reply::zel(QStringLiteral("<job command=\"printconnote\" STATUS=\"SUCCESS\"/>"));
                           });
}

}
