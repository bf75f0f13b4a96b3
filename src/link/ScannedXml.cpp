#include "link/ScannedXml.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

enum : std::uint8_t {
    NameStart = 1, // may begin a name
    NameChar = 2,  // may go on in a name
    Blank = 4,
    ValueStop = 8, // ends a run of plain value bytes
};

constexpr std::array<std::uint8_t, 256> makeClasses()
{
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] |= ValueStop;
    for (int c : {'&', '"', '\''})
        t[c] |= ValueStop;
    for (int c : {' ', '\t', '\r', '\n'})
        t[c] |= Blank;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] |= NameStart | NameChar;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] |= NameStart | NameChar;
    for (int c : {'_', ':'})
        t[c] |= NameStart | NameChar;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= NameChar;
    for (int c : {'-', '.'})
        t[c] |= NameChar;
    return t;
}

constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

inline bool is(char c, std::uint8_t what)
{
    return kClasses[static_cast<unsigned char>(c)] & what;
}

inline char *skipBlanks(char *s)
{
    while (is(*s, Blank))
        ++s;
    return s;
}

// The copy has this much room after its closing NUL, which ends every run
// below, so a search may read sixteen bytes at a time.
constexpr std::size_t kPadding = 16;

}

namespace scanbytes {

// Byte by byte, on any processor.
struct Plain {
    // Past the name characters from s (letters, digits, '_', ':', '-', '.').
    static char *skipName(char *s)
    {
        while (is(*s, NameChar))
            ++s;
        return s;
    }
    // Whether the n bytes (n <= 16) at s are those at known.
    static bool sameStart(const char *s, const char *known, unsigned n) { return std::memcmp(s, known, n) == 0; }
    // The first quote, '&' or control byte from s.
    static char *findValueStop(char *s)
    {
        while (!is(*s, ValueStop))
            ++s;
        return s;
    }
};

#if defined(__SSE2__)
// Sixteen bytes at a time: the same answers as Plain.
struct Sse2 {
    static __m128i load16(const char *s) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(s)); }
    static __m128i fill(char c) { return _mm_set1_epi8(c); }
    // Bytes of x in [low, low + count).
    static __m128i inRange(__m128i x, char low, int count)
    {
        const __m128i offset = _mm_sub_epi8(x, fill(low));
        return _mm_cmpeq_epi8(_mm_subs_epu8(offset, fill(char(count - 1))), _mm_setzero_si128());
    }

    static char *skipName(char *s)
    {
        for (;; s += 16) {
            const __m128i x = load16(s);
            const __m128i name = _mm_or_si128(
                _mm_or_si128(inRange(_mm_or_si128(x, fill(0x20)), 'a', 26), inRange(x, '0', 11)),
                _mm_or_si128(inRange(x, '-', 2), _mm_cmpeq_epi8(x, fill('_'))));
            const unsigned others = ~unsigned(_mm_movemask_epi8(name)) & 0xFFFFu;
            if (others)
                return s + __builtin_ctz(others);
        }
    }

    static bool sameStart(const char *s, const char *known, unsigned n)
    {
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(s), load16(known))));
        const unsigned mask = (1u << n) - 1;
        return (same & mask) == mask;
    }

    static char *findValueStop(char *s)
    {
        for (;; s += 16) {
            const __m128i x = load16(s);
            const __m128i stop = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(x, fill('"')), _mm_cmpeq_epi8(x, fill('\''))),
                _mm_or_si128(_mm_cmpeq_epi8(x, fill('&')), _mm_cmpeq_epi8(_mm_min_epu8(x, fill(0x1F)), x)));
            if (const unsigned bits = unsigned(_mm_movemask_epi8(stop)))
                return s + __builtin_ctz(bits);
        }
    }
};
#endif

}

namespace {

// A code point as UTF-8, byte for byte as the XML library writes it.
inline char *putUtf8(char *out, std::uint32_t c)
{
    auto *o = reinterpret_cast<unsigned char *>(out);
    if (c < 0x80) {
        *o++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    return reinterpret_cast<char *>(o);
}

// Where the text and the decoded value go on after a reference; next is
// null for any reference the library would leave as it stands or turn into
// something odd (a NUL, a value past Unicode): those go to the library.
// Passed by value, so that the scan's own positions stay in registers.
struct Decoded {
    char *next = nullptr;
    char *out = nullptr;
};

// The reference at s ('&'), decoded to out.
Decoded decodeReference(char *s, char *out)
{
    const char *p = s + 1;
    if (*p == '#') {
        std::uint32_t code = 0;
        int digits = 0;
        if (p[1] == 'x') {
            for (p += 2; digits < 6; ++p, ++digits) {
                const auto c = static_cast<unsigned char>(*p);
                if (c >= '0' && c <= '9')
                    code = code * 16 + (c - '0');
                else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                    code = code * 16 + ((c | 0x20) - 'a' + 10);
                else
                    break;
            }
        } else {
            for (p += 1; digits < 7 && *p >= '0' && *p <= '9'; ++p, ++digits)
                code = code * 10 + std::uint32_t(*p - '0');
        }
        if (digits == 0 || *p != ';' || code == 0 || code > 0x10FFFF)
            return {};
        return {const_cast<char *>(p) + 1, putUtf8(out, code)};
    }
    struct Named {
        const char *rest; // after the '&'
        std::size_t length;
        char value;
    };
    static constexpr Named named[] = {
        {"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''},
    };
    for (const Named &n : named)
        if (std::strncmp(p, n.rest, n.length) == 0) {
            *out = n.value;
            return {s + 1 + n.length, out + 1};
        }
    return {};
}

// A mark for a name's bytes no earlier mark was given to, in any scan; 0
// is never given.
std::uint64_t nextNameMark()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The value from s up to its closing quote, decoded where it lies and ended
// with a NUL; s is left past the quote. False when the library's reading
// could differ.
template <class Bytes>
bool readValue(char *&s, char quote)
{
    // Most values hold nothing to decode: find their end without writing.
    for (;;) {
        s = Bytes::findValueStop(s);
        if (*s == quote) {
            *s++ = '\0';
            return true;
        }
        if (*s == '"' || *s == '\'')
            ++s; // the other quote is a plain character here
        else
            break;
    }
    char *out = s;
    for (;;) {
        const char c = *s;
        if (!is(c, ValueStop)) {
            *out++ = c;
            ++s;
        } else if (c == quote) {
            *out = '\0';
            ++s;
            return true;
        } else if (c == '"' || c == '\'') {
            *out++ = c;
            ++s;
        } else if (c == '&') {
            const Decoded decoded = decodeReference(s, out);
            if (!decoded.next)
                return false;
            s = decoded.next;
            out = decoded.out;
        } else if (c == '\t' || c == '\n') {
            // Line ends and tabs in a value read as blanks, a CR LF as one.
            *out++ = ' ';
            ++s;
        } else if (c == '\r') {
            *out++ = ' ';
            ++s;
            if (*s == '\n')
                ++s;
        } else {
            return false; // a NUL or another control byte
        }
    }
}

}

void ScannedXml::clear()
{
    m_nodes.clear();
    m_attributeCount = 0;
    m_open.clear();
}

ScannedElement ScannedXml::root() const
{
    return m_nodes.empty() ? ScannedElement() : ScannedElement(this, 0);
}

bool ScannedXml::scan(const char *text, qsizetype size)
{
    return scanWith<scanbytes::Best>(text, size);
}

template <class Bytes>
bool ScannedXml::scanWith(const char *text, qsizetype size)
{
    clear();
    if (size <= 0)
        return false;
    // A NUL after the copy stops every loop of the scan at the end.
    const std::size_t need = std::size_t(size) + 1 + kPadding;
    if (m_capacity < need) {
        m_capacity = need + need / 4;
        m_text.reset(new char[m_capacity]);
    }
    std::memcpy(m_text.get(), text, std::size_t(size));
    std::memset(m_text.get() + size, 0, 1 + kPadding);
    // Each attribute takes at least five bytes: a blank, a name, '=' and two quotes.
    const std::size_t room = std::size_t(size) / 5 + 1;
    if (m_attributeRoom < room) {
        m_attributeRoom = room + room / 4;
        m_attributes.reset(new ScannedElement::Attribute[m_attributeRoom]);
    }
    if (!scanElements<Bytes>(m_text.get(), m_text.get() + size)) {
        clear();
        return false;
    }
    return true;
}

int ScannedXml::addNode(const char *name, std::uint32_t length)
{
    const int index = int(m_nodes.size());
    m_nodes.push_back(Node{name, length, m_attributeCount, 0, -1, -1});
    if (!m_open.empty()) {
        Open &parent = m_open.back();
        if (parent.lastChild < 0)
            m_nodes[std::size_t(parent.node)].firstChild = index;
        else
            m_nodes[std::size_t(parent.lastChild)].nextSibling = index;
        parent.lastChild = index;
    }
    return index;
}

template <class Bytes>
bool ScannedXml::scanElements(char *s, char *const end)
{
    s = skipBlanks(s);
    if (*s != '<')
        return false;
    for (;;) {
        // At a '<'.
        ++s;
        if (*s == '/') {
            if (m_open.empty())
                return false;
            const Node &open = m_nodes[std::size_t(m_open.back().node)];
            ++s;
            if (std::size_t(end - s) < open.nameLength || std::memcmp(s, open.name, open.nameLength) != 0)
                return false;
            s = skipBlanks(s + open.nameLength);
            if (*s != '>')
                return false;
            ++s;
            m_open.pop_back();
            if (m_open.empty())
                return skipBlanks(s) == end;
        } else {
            if (!is(*s, NameStart))
                return false; // a comment, CDATA, a declaration or not markup at all
            char *name = s;
            s = Bytes::skipName(s);
            const int node = addNode(name, std::uint32_t(s - name));
            char after = *s;
            *s = '\0';
            if (is(after, Blank)) {
                ScannedElement::Attribute *const first = m_attributes.get() + m_attributeCount;
                ScannedElement::Attribute *next = first;
                KnownName *known = m_known[std::min<std::size_t>(m_open.size(), kKnownDepths - 1)].data();
                KnownName *const knownEnd = known + kKnownPositions;
                for (;; ++known) {
                    char *const blankAt = s;
                    char *attribute = s + 1;
                    char quote;
                    std::uint64_t mark = 0;
                    if (known < knownEnd && known->length
                        && Bytes::sameStart(attribute, known->bytes, known->length)) {
                        // name=" exactly as at this place of the last element
                        // at this depth: the checks below would all pass.
                        s = attribute + known->length;
                        quote = s[-1];
                        mark = known->mark;
                        s[-2] = '\0';
                    } else {
                        s = skipBlanks(s + 1);
                        if (!is(*s, NameStart)) {
                            after = *s;
                            break;
                        }
                        attribute = s;
                        s = Bytes::skipName(s);
                        if (*s != '=')
                            return false;
                        quote = s[1];
                        if (quote != '"' && quote != '\'')
                            return false;
                        if (known < knownEnd) {
                            const std::size_t length = std::size_t(s + 2 - attribute);
                            const bool quick = attribute == blankAt + 1 && length <= sizeof known->bytes;
                            known->length = quick ? std::uint8_t(length) : 0;
                            if (quick) {
                                std::memcpy(known->bytes, attribute, length);
                                mark = known->mark = nextNameMark();
                            }
                        }
                        *s = '\0';
                        s += 2;
                    }
                    *next++ = {attribute, s, mark};
                    if (!readValue<Bytes>(s, quote))
                        return false;
                    after = *s;
                    if (!is(after, Blank))
                        break;
                }
                const auto count = std::uint32_t(next - first);
                m_nodes[std::size_t(node)].attributeCount = count;
                m_attributeCount += count;
            }
            if (after == '/') {
                if (s[1] != '>')
                    return false;
                s += 2;
                if (m_open.empty())
                    return skipBlanks(s) == end;
            } else if (after == '>') {
                ++s;
                m_open.push_back(Open{node, -1});
            } else {
                return false;
            }
        }
        // Between elements only blanks.
        s = skipBlanks(s);
        if (*s != '<')
            return false;
    }
}

template bool ScannedXml::scanWith<scanbytes::Plain>(const char *, qsizetype);
#if defined(__SSE2__)
template bool ScannedXml::scanWith<scanbytes::Sse2>(const char *, qsizetype);
#endif

bool ScannedElement::nameIs(const char *lower) const
{
    const ScannedXml::Node &n = m_doc->m_nodes[std::size_t(m_index)];
    if (std::strlen(lower) != n.nameLength)
        return false;
    for (std::uint32_t i = 0; i < n.nameLength; ++i) {
        const auto c = static_cast<unsigned char>(n.name[i]);
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != static_cast<unsigned char>(lower[i]))
            return false;
    }
    return true;
}
