#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

#include <pugixml.hpp>

// A job note.
class TNote {
public:
    static TNote fromXML(const pugi::xml_node &xml);

    QString code;  // at most 10
    QString optr;  // at most 20
    QDateTime created;
    int driver = 0; // driver of a driver note
    QString note;
    int index = 0;
    int id = 0;
    QDateTime timestamp; // the server's time of the note
};

// Whether notes hold the note: one of the same code, operator and text.
bool NotesHold(const std::vector<TNote> &notes, const TNote &note);
