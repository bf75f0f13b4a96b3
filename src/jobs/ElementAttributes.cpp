#include "jobs/ElementAttributes.h"

#include "link/XMLValues.h"

#include <cstring>

namespace {

constexpr std::size_t MaxNameLength = 63;

// Lower-cases an ASCII name into buf; false when it is too long to be one of ours.
bool lowerName(const char *name, char *buf, std::size_t &len)
{
    len = std::strlen(name);
    if (len > MaxNameLength)
        return false;
    for (std::size_t i = 0; i < len; ++i) {
        const char c = name[i];
        buf[i] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
    }
    return true;
}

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

AttributeNames::AttributeNames(std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        // The names are string literals, so the views stay valid; stored lower case.
        std::size_t len = 0;
        char buf[MaxNameLength + 1];
        const bool ok = lowerName(n, buf, len);
        Q_ASSERT(ok && std::string_view(buf, len) == std::string_view(n));
        Q_UNUSED(ok);
        m_index.emplace(std::string_view(n), m_size++);
    }
}

int AttributeNames::slotOf(const char *name) const
{
    char buf[MaxNameLength + 1];
    std::size_t len = 0;
    if (!lowerName(name, buf, len))
        return -1;
    const auto it = m_index.find(std::string_view(buf, len));
    return it == m_index.end() ? -1 : it->second;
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

QString ElementAttributes::string(int slot) const
{
    return m_values[slot] ? XMLToQString(m_values[slot]) : QString();
}

QString ElementAttributes::trimmed(int slot, int max) const
{
    QString s = XMLTrim(string(slot));
    s.truncate(max);
    return s;
}

QString ElementAttributes::cut(int slot, int max) const
{
    QString s = string(slot);
    s.truncate(max);
    return s;
}

int ElementAttributes::integer(int slot) const
{
    return withView(m_values[slot], [](QStringView v) { return XMLTextToInteger(v); });
}

double ElementAttributes::real(int slot) const
{
    return withView(m_values[slot], [](QStringView v) { return XMLTextToDouble(v); });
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
    return withView(m_values[slot], [](QStringView v) { return XMLTextToDateTime(v); });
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
