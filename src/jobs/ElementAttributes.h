#pragma once

#include "jobs/ItemText.h"
#include "link/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVarLengthArray>

#include <pugixml.hpp>

#include <cstdint>
#include <initializer_list>
#include <vector>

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
    // Names in slot order, given in lower case; compared without regard to case.
    AttributeNames(std::initializer_list<const char *> names);
    // The slot of an attribute name, -1 when it is not one of ours.
    int slotOf(const char *name) const;
    // The same, for the name at a position of its element, whose value is
    // value: items of one list carry their attributes in the same order, so
    // the name seen there last time is tried first. GUI thread only, like the
    // list channel.
    int slotAt(int position, const char *name, const char *value) const;
    int size() const { return m_size; }

private:
    // Open addressing on a hash of the name's length and its first and last
    // two characters: no pass over the whole name before the one comparison
    // that confirms it.
    struct Entry {
        const char *name = nullptr; // lower case
        std::uint8_t length = 0;
        std::int16_t slot = -1;
    };
    // A name as last seen at one position, byte for byte, and its slot.
    struct Seen {
        char name[64] = {};
        std::uint8_t length = 0;
        std::int16_t slot = -1;
    };
    static std::uint32_t quickHash(const char *name, std::size_t length);
    int slotOf(const char *name, std::size_t length) const;
    std::vector<Entry> m_table;
    mutable std::vector<Seen> m_seen;
    std::uint32_t m_mask = 0;
    int m_size = 0;
};

class ElementAttributes {
public:
    ElementAttributes(const pugi::xml_node &element, const AttributeNames &names);

    bool has(int slot) const { return m_values[slot] != nullptr; }
    // Texts that repeat across a day's items (suburbs, customers, services)
    // can be shared: every job holding the same short text holds one copy.
    using Sharing = ItemTextBuilder::Sharing;
    static constexpr Sharing Own = ItemTextBuilder::Own;
    static constexpr Sharing Share = ItemTextBuilder::Share;

    // The text without leading and trailing blanks (XMLGetNodeString).
    QString string(int slot, Sharing sharing = Own) const;
    // The text cut to at most max characters.
    QString cut(int slot, int max, Sharing sharing = Own) const;
    // The same text kept for the field, decoded when it is first read.
    void text(ItemTextBuilder &texts, ItemText &field, int slot, int max, Sharing sharing = Own) const;
    // Whether the text, cut to max characters, holds the ASCII character c.
    bool holds(int slot, int max, char c) const;
    int integer(int slot) const;
    double real(int slot) const;
    Currency currency(int slot) const;
    // An amount the server sends in cents, as money.
    Currency cents(int slot) const;
    bool boolean(int slot) const;
    QChar character(int slot) const;
    QDateTime dateTime(int slot) const;
    QDateTime sqlDateTime(int slot) const;
    // hhmm as a time of day; midnight when absent or malformed.
    QTime shortTime(int slot) const;

private:
    QVarLengthArray<const char *, 128> m_values;
};
