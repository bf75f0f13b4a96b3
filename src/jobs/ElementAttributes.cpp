#include "jobs/ElementAttributes.h"

#include "link/XMLValues.h"

#include <QLocale>

#include <charconv>
#include <limits>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr std::size_t MaxNameLength = 63;

// Numbers and dates are short ASCII texts: convert them through a stack
// buffer instead of a heap string.
template <class F>
auto withView(const char *text, F convert)
{
    if (!text)
        return convert(QStringView());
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

// FNV-1a over the lower-cased name, lower-casing into buf as it goes.
std::uint32_t hashLower(const char *name, char *buf, std::size_t &len)
{
    std::uint32_t h = 2166136261u;
    len = 0;
    for (const char *p = name; *p; ++p) {
        if (len == MaxNameLength) {
            len = 0; // longer than any of ours
            return 0;
        }
        const char c = (*p >= 'A' && *p <= 'Z') ? char(*p + ('a' - 'A')) : *p;
        buf[len++] = c;
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    buf[len] = 0;
    return h;
}

}

AttributeNames::AttributeNames(std::initializer_list<const char *> names)
{
    std::size_t size = 16;
    while (size < names.size() * 4)
        size *= 2;
    m_table.resize(size);
    m_mask = std::uint32_t(size - 1);
    for (const char *n : names) {
        // Given in lower case: the stored pointer is the literal itself.
        char buf[MaxNameLength + 1];
        std::size_t len = 0;
        const std::uint32_t h = hashLower(n, buf, len);
        Q_ASSERT(std::strcmp(buf, n) == 0);
        std::uint32_t i = h & m_mask;
        while (m_table[i].name)
            i = (i + 1) & m_mask;
        m_table[i] = Entry{h, m_size++, n};
    }
}

int AttributeNames::slotOf(const char *name) const
{
    char buf[MaxNameLength + 1];
    std::size_t len = 0;
    const std::uint32_t h = hashLower(name, buf, len);
    if (len == 0)
        return -1;
    for (std::uint32_t i = h & m_mask; m_table[i].name; i = (i + 1) & m_mask)
        if (m_table[i].hash == h && std::strcmp(m_table[i].name, buf) == 0)
            return m_table[i].slot;
    return -1;
}

ElementAttributes::ElementAttributes(const pugi::xml_node &element, const AttributeNames &names)
    : m_values(names.size(), nullptr)
{
    for (const pugi::xml_attribute a : element.attributes()) {
        const int slot = names.slotOf(a.name());
        if (slot >= 0 && !m_values[slot])
            m_values[slot] = a.value();
    }
}

QString ElementAttributes::string(int slot, Sharing sharing) const
{
    // Trimmed of blanks and control characters, as XMLGetNodeString reads it;
    // each of those is one byte in UTF-8.
    const char *text = m_values[slot];
    if (!text)
        return QString();
    const auto edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (*text && edge(*text))
        ++text;
    std::size_t len = std::strlen(text);
    while (len > 0 && edge(text[len - 1]))
        --len;
    if (len == 0)
        return QString();
    if (sharing == Own || len > 31)
        return QString::fromUtf8(text, qsizetype(len));
    // GUI thread only, like the list channel.
    static std::unordered_map<std::string, QString> shared;
    std::string key(text, len);
    if (const auto it = shared.find(key); it != shared.end())
        return it->second;
    if (shared.size() >= 65536)
        shared.clear();
    return shared.emplace(std::move(key), QString::fromUtf8(text, qsizetype(len))).first->second;
}

QString ElementAttributes::cut(int slot, int max, Sharing sharing) const
{
    QString s = string(slot, sharing);
    s.truncate(max);
    return s;
}

int ElementAttributes::integer(int slot) const
{
    // Most values are plain decimal numbers: read them without a heap string.
    if (const char *text = m_values[slot]) {
        const char *p = text + (*text == '-' ? 1 : 0);
        qint64 n = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9' && digits <= 10; ++p, ++digits)
            n = n * 10 + (*p - '0');
        if (*p == 0 && digits > 0 && digits <= 10) {
            n = *text == '-' ? -n : n;
            return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : 0;
        }
        if (!*text)
            return 0;
    }
    return withView(m_values[slot], [](QStringView v) { return XMLTextToInteger(v); });
}

double ElementAttributes::real(int slot) const
{
    // Plain decimals ("-37.8230", "14") read the same in every locale once the
    // regional point is known, without the locale's slow general parser.
    const char *text = m_values[slot];
    if (text && *text) {
        char buf[32];
        std::size_t n = 0, digitsBefore = 0, digitsAfter = 0;
        bool point = false;
        const char *p = text;
        if (*p == '-')
            buf[n++] = *p++;
        QChar regional;
        for (; *p && n < sizeof buf; ++p) {
            if (*p >= '0' && *p <= '9') {
                buf[n++] = *p;
                ++(point ? digitsAfter : digitsBefore);
                continue;
            }
            if (point)
                break;
            if (regional.isNull()) {
                const QString dp = QLocale().decimalPoint();
                regional = dp.size() == 1 ? dp.front() : QChar(u'\xFFFF');
            }
            if (QLatin1Char(*p) != regional)
                break;
            point = true;
            buf[n++] = '.';
        }
        if (!*p && digitsBefore > 0 && (!point || digitsAfter > 0)) {
            double value = 0;
            if (std::from_chars(buf, buf + n, value).ec == std::errc())
                return value;
        }
    }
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
    // items of a day repeat the same few hundred minutes: remember them.
    // GUI thread only, like the list channel.
    static std::unordered_map<std::string, QDateTime> seen;
    const std::string key(text);
    if (const auto it = seen.find(key); it != seen.end())
        return it->second;
    const QDateTime t = withView(text, [](QStringView v) { return XMLTextToDateTime(v); });
    if (seen.size() >= 8192)
        seen.clear();
    seen.emplace(key, t);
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
