#pragma once

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

// One event code the server offers for a job, with its prepared messages.
class TZELEvent {
public:
    QString code;
    QString name;
    QString when;
    QStringList msgs;

    void LoadEvent(const pugi::xml_node &node);
    QString ListName() const { return code + QStringLiteral(" - ") + name; }
};
