#include "devserver/FirmFormHandlers.h"

#include "devserver/DevServer.h"

namespace devserver {

namespace {

// What every seeded customer and rate converts at.
constexpr int SeededCubic = 250;

Reply answer(const QString &element, const QString &attributes)
{
    return Reply::zel(QStringLiteral("<%1 %2/>").arg(element, attributes));
}

}

void installFirmFormHandlers(DevServer &server)
{
    const QString despatch = QStringLiteral("despatch");
    server.registerHandler(despatch, QStringLiteral("getcubic"), [](const Request &) {
        return answer(QStringLiteral("getcubic"), QStringLiteral("cubic=\"%1\"").arg(SeededCubic));
    });
    server.registerHandler(despatch, QStringLiteral("job"), QStringLiteral("broxtimes"), [](const Request &r) {
        const bool complete = r.commandElement().attribute("book") && r.commandElement().attribute("brox3");
        return answer(QStringLiteral("job"), complete ? QStringLiteral("command=\"broxtimes\" STATUS=\"OK\"")
                                                      : QStringLiteral("command=\"broxtimes\" STATUS=\"FAILURE\" "
                                                                       "message=\"Incomplete times\""));
    });
    server.registerHandler(despatch, QStringLiteral("setvehicle"), [](const Request &r) {
        if (r.commandElement().attribute("driver").as_int() <= 0)
            return answer(QStringLiteral("setvehicle"), QStringLiteral("STATUS=\"FAILED\" reason=\"No such driver\""));
        return answer(QStringLiteral("setvehicle"), QStringLiteral("STATUS=\"OK\""));
    });
}

}
