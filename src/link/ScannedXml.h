#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ScannedXml;

// The byte searches a scan is built on, chosen when the program is compiled:
// sixteen bytes at a time where the processor has SSE2, one at a time
// elsewhere. Both read every text alike.
namespace scanbytes {
struct Plain;
#if defined(__SSE2__)
struct Sse2;
using Best = Sse2;
#else
using Best = Plain;
#endif
}

// One element of a scanned text: its name, its attributes in order and its
// child elements. A light view, valid while its ScannedXml is unchanged.
class ScannedElement {
public:
    // Both NUL-terminated; the value with its references decoded and its
    // blanks as the XML library gives them.
    //
    // An attribute whose name=" the scan keeps for this place of the next
    // element at its depth carries a mark of those bytes (0: none); equal
    // marks mean equal names, so a reader can reuse what it found for that
    // name before without comparing it again.
    struct Attribute {
        const char *name;
        const char *value;
        std::uint64_t nameMark;
    };

    ScannedElement() = default;
    explicit operator bool() const { return m_doc != nullptr; }
    const char *name() const;
    // Whether the name is lower, compared without regard to ASCII case.
    bool nameIs(const char *lower) const;
    const Attribute *attributesBegin() const;
    const Attribute *attributesEnd() const;
    ScannedElement firstChild() const;
    ScannedElement nextSibling() const;

private:
    friend class ScannedXml;
    ScannedElement(const ScannedXml *doc, int index) : m_doc(doc), m_index(index) {}
    const ScannedXml *m_doc = nullptr;
    int m_index = -1;
};

// A pushed list message read in one pass over a copy of its text, for the
// common shape of a list message only: elements, quoted attributes, blanks
// between them, the five named entities and numeric character references.
// Anything else (text content, comments, CDATA, a declaration, an entity the
// XML library would keep as it stands, malformed markup) makes scan() say
// no, and the caller reads the message with the XML library instead, so
// what comes out of a scan is always exactly what the library would give.
class ScannedXml {
public:
    ScannedXml() = default;
    ScannedXml(const ScannedXml &) = delete;
    ScannedXml &operator=(const ScannedXml &) = delete;

    // The text is copied; it may be changed or freed afterwards.
    bool scan(const char *text, qsizetype size);
    // The same through the given byte searches (scan() takes scanbytes::Best).
    template <class Bytes>
    bool scanWith(const char *text, qsizetype size);
    // Keeps the memory for the next message.
    void clear();
    // The document's element; empty when nothing was scanned.
    ScannedElement root() const;

private:
    friend class ScannedElement;
    struct Node {
        const char *name;
        std::uint32_t nameLength;
        std::uint32_t firstAttribute;
        std::uint32_t attributeCount;
        std::int32_t firstChild;
        std::int32_t nextSibling;
    };
    struct Open {
        int node;
        int lastChild;
    };
    template <class Bytes>
    bool scanElements(char *s, char *end);
    int addNode(const char *name, std::uint32_t length);

    std::unique_ptr<char[]> m_text;
    std::size_t m_capacity = 0;
    std::vector<Node> m_nodes;
    // Room for every attribute the text can hold, so adding one checks nothing.
    std::unique_ptr<ScannedElement::Attribute[]> m_attributes;
    std::size_t m_attributeRoom = 0;
    std::uint32_t m_attributeCount = 0;
    std::vector<Open> m_open;
    // Items of a list carry their attributes in the same order: the name="
    // found at each place of the last element at each depth, tried first.
    struct KnownName {
        char bytes[16];
        std::uint8_t length = 0;
        // Renewed whenever the bytes change; unique across every scan.
        std::uint64_t mark = 0;
    };
    static constexpr std::size_t kKnownDepths = 4;
    static constexpr std::size_t kKnownPositions = 128;
    std::array<std::array<KnownName, kKnownPositions>, kKnownDepths> m_known{};
};

inline const char *ScannedElement::name() const
{
    return m_doc->m_nodes[std::size_t(m_index)].name;
}

inline const ScannedElement::Attribute *ScannedElement::attributesBegin() const
{
    return m_doc->m_attributes.get() + m_doc->m_nodes[std::size_t(m_index)].firstAttribute;
}

inline const ScannedElement::Attribute *ScannedElement::attributesEnd() const
{
    const ScannedXml::Node &n = m_doc->m_nodes[std::size_t(m_index)];
    return m_doc->m_attributes.get() + n.firstAttribute + n.attributeCount;
}

inline ScannedElement ScannedElement::firstChild() const
{
    const int child = m_doc->m_nodes[std::size_t(m_index)].firstChild;
    return child < 0 ? ScannedElement() : ScannedElement(m_doc, child);
}

inline ScannedElement ScannedElement::nextSibling() const
{
    const int next = m_doc->m_nodes[std::size_t(m_index)].nextSibling;
    return next < 0 ? ScannedElement() : ScannedElement(m_doc, next);
}
