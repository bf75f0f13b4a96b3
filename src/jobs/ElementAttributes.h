#pragma once

#include "link/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVarLengthArray>

#include <pugixml.hpp>

#include <initializer_list>
#include <string_view>
#include <unordered_map>

// The attributes of one pushed element, found in one pass and matched without
// regard to case against a fixed list of names. A job item carries about a
// hundred attributes; looking each name up on its own would make reading one
// item quadratic in its size.
//
// Every value goes through the XML value helpers' text conversions, so a
// field reads exactly as XMLGetNode… would read it (first attribute of that
// name wins; missing or malformed text gives the empty value).
class AttributeNames {
public:
    // Names in slot order; compared without regard to case.
    AttributeNames(std::initializer_list<const char *> names);
    // The slot of an attribute name, -1 when it is not one of ours.
    int slotOf(const char *name) const;
    int size() const { return m_size; }

private:
    std::unordered_map<std::string_view, int> m_index;
    int m_size = 0;
};

class ElementAttributes {
public:
    ElementAttributes(const pugi::xml_node &element, const AttributeNames &names);

    bool has(int slot) const { return m_values[slot] != nullptr; }
    // The raw text, not trimmed (XMLGetNodeString).
    QString string(int slot) const;
    // The text with leading and trailing blanks removed, cut to at most max characters.
    QString trimmed(int slot, int max) const;
    // The raw text cut to at most max characters.
    QString cut(int slot, int max) const;
    int integer(int slot) const;
    double real(int slot) const;
    Currency currency(int slot) const;
    bool boolean(int slot) const;
    QChar character(int slot) const;
    QDateTime dateTime(int slot) const;
    QDateTime sqlDateTime(int slot) const;
    // hhmm as a time of day; midnight when absent or malformed.
    QTime shortTime(int slot) const;

private:
    QVarLengthArray<const char *, 128> m_values;
};
