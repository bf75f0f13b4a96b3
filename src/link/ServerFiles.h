#pragma once

// The small XML files the server keeps for the console (preferences, zones,
// ranks, redirects…), read and written through FZELP's file service.

#include <QString>

#include <pugixml.hpp>

// Reads the file; its stored root becomes file's document element. False,
// with the reason, when no reply came, the reply has no "xmlload", its
// STATUS is not "SUCCESS" or it holds no root.
bool LoadServerFile(const QString &filename, pugi::xml_document &file, QString *error = nullptr);

// Stores root as the file. False, with the reason, unless the server
// confirmed the save with STATUS "SUCCESS"; answered, when given, tells
// whether any reply came (without one the server may have saved it). A
// missing answer, said already as one that may have been saved, or a save
// not sent again on the despatcher's word, leaves no reason: there is no
// failure to tell.
bool SaveServerFile(const QString &filename, const pugi::xml_node &root, QString *error = nullptr,
                    bool *answered = nullptr);
// As SaveServerFile, and a save the server did not confirm is said to the
// despatcher in an error box: "Failed to save <filename>" and the reason.
bool SaveServerFileSaying(const QString &filename, const pugi::xml_node &root);

// Sends an empty element of that name to the file service, which answers
// with the list of that name (vehicles, companies...): list's document
// element becomes the reply's element of the name, none when missing. False
// when no reply came.
bool RequestServerList(const char *element, pugi::xml_document &list);
