#pragma once

#include "jobs/ItemText.h"
#include "link/Currency.h"
#include "link/ScannedXml.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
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
    // A list names at most this many attributes.
    static constexpr int MaxSlots = 128;
    // Names in slot order, given in lower case; compared without regard to case.
    AttributeNames(std::initializer_list<const char *> names);
    // The slot of an attribute name, -1 when it is not one of ours.
    int slotOf(const char *name) const;
    // The same, for the name at a position of its element, whose value is
    // value: items of one list carry their attributes in the same order, so
    // the name seen there last time is tried first. GUI thread only, like the
    // list channel.
    int slotAt(int position, const char *name, const char *value) const { return slotAt(position, name, value, 0); }
    // The same, with the scan's mark of the name's bytes (0: none): a mark
    // met at this position before names the slot found then.
    int slotAt(int position, const char *name, const char *value, std::uint64_t mark) const
    {
        // A parsed name="value" lies in one buffer with its value two bytes
        // after its end: then the name and its NUL are compared as words.
        // The length bound keeps the read inside one block of the parser's
        // memory whatever the two pointers are.
        if (std::size_t(position) < m_seen.size()) {
            Seen &seen = m_seen[std::size_t(position)];
            if (mark != 0 && seen.mark == mark)
                return seen.slot;
            if (seen.length > 0 && seen.length <= QuickNameLength
                && value - name == std::ptrdiff_t(seen.length) + 2
                && sameBytes(name, seen.name, std::size_t(seen.length) + 1)) {
                seen.mark = mark;
                return seen.slot;
            }
        }
        return slotAtSlowly(position, name, mark);
    }
    int size() const { return m_size; }

private:
    // Names this long or shorter take the quick comparison.
    static constexpr std::size_t QuickNameLength = 32;
    template <class Word>
    static Word load(const char *at)
    {
        Word w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }
    // Whether n bytes (2 <= n <= QuickNameLength + 1) at a and b are the
    // same, a few words at a time.
    static bool sameBytes(const char *a, const char *b, std::size_t n)
    {
        if (n < 4)
            return load<std::uint16_t>(a) == load<std::uint16_t>(b)
                   && load<std::uint16_t>(a + n - 2) == load<std::uint16_t>(b + n - 2);
        if (n < 8)
            return load<std::uint32_t>(a) == load<std::uint32_t>(b)
                   && load<std::uint32_t>(a + n - 4) == load<std::uint32_t>(b + n - 4);
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load<std::uint64_t>(a + i) != load<std::uint64_t>(b + i))
                return false;
        return load<std::uint64_t>(a + n - 8) == load<std::uint64_t>(b + n - 8);
    }
    int slotAtSlowly(int position, const char *name, std::uint64_t mark) const;

    // Open addressing on a hash of the name's length and its first and last
    // two characters: no pass over the whole name before the one comparison
    // that confirms it.
    struct Entry {
        const char *name = nullptr; // lower case
        std::uint8_t length = 0;
        std::int16_t slot = -1;
    };
    // A name as last seen at one position, byte for byte, its slot and the
    // scan's mark of it; a longer name is looked up each time. Sixty-four
    // bytes, so finding one is a shift, not a division.
    struct Seen {
        char name[53] = {};
        std::uint8_t length = 0;
        std::int16_t slot = -1;
        std::uint64_t mark = 0;
    };
    static_assert(sizeof(Seen) == 64);
    static std::uint32_t quickHash(const char *name, std::size_t length);
    int slotOf(const char *name, std::size_t length) const;
    std::vector<Entry> m_table;
    mutable std::vector<Seen> m_seen;
    std::uint32_t m_mask = 0;
    int m_size = 0;
};

class ElementAttributes {
public:
    static constexpr int MaxSlots = AttributeNames::MaxSlots;
    ElementAttributes(const pugi::xml_node &element, const AttributeNames &names);
    // The same from the list channel's scan of the element.
    ElementAttributes(const ScannedElement &element, const AttributeNames &names);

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
    // Called some forty times an item: worth no call of its own.
    Q_ALWAYS_INLINE int integer(int slot) const
    {
        // Most values are plain decimal numbers or absent: read them here.
        const char *text = m_values[slot];
        if (!text || !*text)
            return 0;
        const char *p = text + (*text == '-' ? 1 : 0);
        std::int64_t n = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits <= 10; ++p, ++digits)
            n = n * 10 + (*p - '0');
        if (*p == 0 && digits > 0 && digits <= 10) {
            n = *text == '-' ? -n : n;
            return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : 0;
        }
        return integerSlowly(slot);
    }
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
    int integerSlowly(int slot) const;
    // Where each slot's value is, null when the element has none.
    std::array<const char *, MaxSlots> m_values;
};
