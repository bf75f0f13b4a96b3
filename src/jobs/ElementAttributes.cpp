#include "jobs/ElementAttributes.h"

#include "jobs/ViewMap.h"
#include "link/XMLValues.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::size_t MaxNameLength = 63;

// Numbers and dates are short ASCII texts: convert them through a stack
// buffer instead of a heap string.
// Most attributes of an item are absent or empty, and the empty text always
// converts the same way: ask once per kind of value.
template <class F>
auto withView(const char *text, F convert)
{
    if (!text || !*text) {
        static const auto empty = convert(QStringView());
        return empty;
    }
    char16_t buf[64];
    std::size_t i = 0;
    for (; text[i]; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i == sizeof buf / sizeof buf[0] || c > 0x7F)
            return convert(QStringView(XMLToQString(text)));
        buf[i] = c;
    }
    return convert(QStringView(buf, qsizetype(i)));
}

}

namespace {

constexpr unsigned char lowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The name against a lower-case candidate of the same length.
bool sameName(const char *name, const char *lower, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (lowerAscii(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(lower[i]))
            return false;
    return true;
}

}

std::uint32_t AttributeNames::quickHash(const char *name, std::size_t length)
{
    const auto at = [&](std::size_t i) { return std::uint32_t(lowerAscii(static_cast<unsigned char>(name[i]))); };
    std::uint32_t h = std::uint32_t(length) * 0x9E3779B1u;
    h ^= at(0) * 0x85EBCA77u;
    h ^= at(length - 1) * 0xC2B2AE3Du;
    if (length > 2) {
        h ^= at(1) * 0x27D4EB2Fu;
        h ^= at(length - 2) * 0x165667B1u;
    }
    return h ^ (h >> 13) ^ (h >> 21);
}

AttributeNames::AttributeNames(std::initializer_list<const char *> names)
{
    std::size_t size = 64;
    while (size < names.size() * 4)
        size *= 2;
    m_table.resize(size);
    m_mask = std::uint32_t(size - 1);
    Q_ASSERT(names.size() <= std::size_t(MaxSlots));
    for (const char *n : names) {
        if (m_size == MaxSlots)
            break;
        const std::size_t length = std::strlen(n);
        Q_ASSERT(length > 0 && length <= MaxNameLength && sameName(n, n, length));
        std::uint32_t i = quickHash(n, length) & m_mask;
        while (m_table[i].name)
            i = (i + 1) & m_mask;
        m_table[i] = Entry{n, std::uint8_t(length), std::int16_t(m_size++)};
    }
}

int AttributeNames::slotOf(const char *name) const
{
    return slotOf(name, std::strlen(name));
}

int AttributeNames::slotOf(const char *name, std::size_t length) const
{
    if (length == 0 || length > MaxNameLength)
        return -1;
    for (std::uint32_t i = quickHash(name, length) & m_mask; m_table[i].name; i = (i + 1) & m_mask) {
        const Entry &e = m_table[i];
        if (e.length == length && sameName(name, e.name, length))
            return e.slot;
    }
    return -1;
}

int AttributeNames::slotAtSlowly(int position, const char *name, std::uint64_t mark) const
{
    if (std::size_t(position) < m_seen.size()) {
        // Byte by byte, up to the first difference.
        Seen &seen = m_seen[std::size_t(position)];
        const char *a = name;
        const char *b = seen.name;
        while (*a == *b && *a)
            ++a, ++b;
        if (*a == *b) {
            seen.mark = mark;
            return seen.slot;
        }
    } else if (position >= 0 && position < 1024) {
        m_seen.resize(std::size_t(position) + 1);
    }
    const std::size_t length = std::strlen(name);
    const int slot = slotOf(name, length);
    if (std::size_t(position) < m_seen.size() && length > 0 && length < sizeof(Seen::name)) {
        Seen &seen = m_seen[std::size_t(position)];
        std::memset(seen.name, 0, sizeof seen.name);
        std::memcpy(seen.name, name, length);
        seen.length = std::uint8_t(length);
        seen.slot = std::int16_t(slot);
        seen.mark = mark;
    }
    return slot;
}

ElementAttributes::ElementAttributes(const pugi::xml_node &element, const AttributeNames &names)
{
    // One block clear: the element-by-element fill was not vectorised and
    // a job's list names about a hundred slots.
    std::memset(m_values.data(), 0, sizeof(const char *) * std::size_t(names.size()));
    int position = 0;
    // Each look at an attribute is a call into the parser's library: its
    // name stands in for the test for the end (a missing attribute's name is
    // empty), and only an empty name asks whether the attribute is there.
    for (pugi::xml_attribute a = element.first_attribute();; a = a.next_attribute()) {
        const char *name = a.name();
        if (!*name && !a)
            break;
        const char *value = a.value();
        const int slot = names.slotAt(position++, name, value);
        if (slot >= 0 && !m_values[slot])
            m_values[slot] = value;
    }
}

ElementAttributes::ElementAttributes(const ScannedElement &element, const AttributeNames &names)
{
    std::memset(m_values.data(), 0, sizeof(const char *) * std::size_t(names.size()));
    if (!element)
        return;
    int position = 0;
    for (auto a = element.attributesBegin(), end = element.attributesEnd(); a != end; ++a) {
        const int slot = names.slotAt(position++, a->name, a->value, a->nameMark);
        if (slot >= 0 && !m_values[slot])
            m_values[slot] = a->value;
    }
}

namespace {

// The value without leading and trailing blanks and control characters, as
// XMLGetNodeString reads it; each of those is one byte in UTF-8.
inline std::string_view trimmedValue(const char *text)
{
    if (!text || !*text)
        return {};
    const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (*text && edge(*text))
        ++text;
    std::size_t len = std::strlen(text);
    while (len > 0 && edge(text[len - 1]))
        --len;
    return std::string_view(text, len);
}

}

QString ElementAttributes::string(int slot, Sharing sharing) const
{
    const std::string_view v = trimmedValue(m_values[slot]);
    if (v.empty())
        return QString();
    if (sharing == Own)
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    return SharedItemText(v);
}

void ElementAttributes::text(ItemTextBuilder &texts, ItemText &field, int slot, int max, Sharing sharing) const
{
    const std::string_view v = trimmedValue(m_values[slot]);
    if (v.empty())
        field.clear();
    else
        texts.add(field, v, max, sharing);
}

bool ElementAttributes::holds(int slot, int max, char c) const
{
    const std::string_view v = trimmedValue(m_values[slot]);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (static_cast<unsigned char>(v[i]) >= 0x80)
            return cut(slot, max).contains(QLatin1Char(c)); // counted as the decoded text counts
        if (v[i] == c)
            return i < std::size_t(max);
    }
    return false;
}

QString ElementAttributes::cut(int slot, int max, Sharing sharing) const
{
    QString s = string(slot, sharing);
    s.truncate(max);
    return s;
}

int ElementAttributes::integerSlowly(int slot) const
{
    return withView(m_values[slot], [](QStringView v) { return XMLTextToInteger(v); });
}

double ElementAttributes::real(int slot) const
{
    const char *text = m_values[slot];
    if (!text || !*text)
        return 0;
    // Positions and weights are short plain decimals: read them here, as
    // the value helpers do (up to 15 digits, one exact division); anything
    // else goes the long way.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text + (*text == '-' ? 1 : 0);
    std::uint64_t digits = 0;
    int before = 0;
    for (; *p >= '0' && *p <= '9' && before <= 15; ++p, ++before)
        digits = digits * 10 + std::uint64_t(*p - '0');
    int after = 0;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9' && before + after <= 15; ++p, ++after)
            digits = digits * 10 + std::uint64_t(*p - '0');
    const bool endsInDigit = p[-1] != '.';
    if (*p == 0 && before > 0 && before + after <= 15 && endsInDigit) {
        const double value = double(digits) / powersOfTen[after];
        return *text == '-' ? -value : value;
    }
    if (const auto plain = XMLPlainDecimal(QByteArrayView(text), QLatin1Char('.')))
        return *plain;
    return withView(text, [](QStringView v) { return XMLTextToDouble(v); });
}

Currency ElementAttributes::cents(int slot) const
{
    // Whole cents are the rule; anything else goes through the money reader.
    const char *text = m_values[slot];
    if (text && *text) {
        const char *p = text + (*text == '-' ? 1 : 0);
        std::int64_t n = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits < 15; ++p, ++digits)
            n = n * 10 + (*p - '0');
        if (*p == 0 && digits > 0)
            return Currency::fromCents(*text == '-' ? -n : n);
    }
    return currency(slot).dividedBy(100);
}

Currency ElementAttributes::currency(int slot) const
{
    return withView(m_values[slot], [](QStringView v) { return XMLTextToCurrency(v); });
}

bool ElementAttributes::boolean(int slot) const
{
    // Plain ASCII is compared here; other text may fold to a yes, so it goes
    // through the value helper.
    if (const char *text = m_values[slot]) {
        const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
        while (*text && edge(*text))
            ++text;
        std::size_t len = 0;
        bool ascii = true;
        for (; text[len]; ++len)
            ascii = ascii && static_cast<unsigned char>(text[len]) < 0x80;
        while (len > 0 && edge(text[len - 1]))
            --len;
        if (ascii) {
            for (const char *yes : {"true", "yes", "y", "t"})
                if (std::strlen(yes) == len && sameName(text, yes, len))
                    return true;
            return false;
        }
    }
    return withView(m_values[slot], [](QStringView v) { return XMLTextToBoolean(v); });
}

QChar ElementAttributes::character(int slot) const
{
    return withView(m_values[slot], [](QStringView v) { return XMLTextToChar(v); });
}

QDateTime ElementAttributes::dateTime(int slot) const
{
    const char *text = m_values[slot];
    if (!text || !*text)
        return QDateTime();
    // Making a local date-time asks the time-zone rules each time, and the
    // items of a day repeat the same few hundred minutes: remember them, by
    // their exact bytes. GUI thread only, like the list channel.
    const std::size_t length = std::strlen(text);
    if (length <= 16) {
        struct Known {
            std::uint64_t bytes[2] = {};
            std::size_t length = 0;
            QDateTime value;
        };
        static std::vector<Known> known(4096);
        std::uint64_t bytes[2] = {};
        std::memcpy(bytes, text, length);
        const std::uint64_t mix = (bytes[0] * 0x9E3779B97F4A7C15ull) ^ (bytes[1] * 0xC2B2AE3D27D4EB4Full) ^ length;
        Known &k = known[(mix ^ (mix >> 29)) & (known.size() - 1)];
        if (k.length != length || k.bytes[0] != bytes[0] || k.bytes[1] != bytes[1]) {
            k.value = withView(text, [](QStringView v) { return XMLTextToDateTime(v); });
            k.bytes[0] = bytes[0];
            k.bytes[1] = bytes[1];
            k.length = length;
        }
        return k.value;
    }
    static ViewMap<QDateTime> seen;
    const std::string_view key(text, length);
    if (const auto it = seen.find(key); it != seen.end())
        return it->second;
    const QDateTime t = withView(text, [](QStringView v) { return XMLTextToDateTime(v); });
    if (seen.size() >= 8192)
        seen.clear();
    seen.emplace(std::string(key), t);
    return t;
}

QDateTime ElementAttributes::sqlDateTime(int slot) const
{
    return withView(m_values[slot], [](QStringView v) { return XMLTextToSQLDateTime(v); });
}

QTime ElementAttributes::shortTime(int slot) const
{
    const int n = integer(slot);
    const QTime t(n / 100, n % 100);
    return n >= 0 && t.isValid() ? t : QTime(0, 0);
}
