/*
 * Turns the text of one pushed message into items to walk. start prepares the bytes and picks the
 * route: a long text that opens with a bulk is cut by a light scan into runs of whole children,
 * each parsed as its own document, while other texts go to the scanner or to a single parse. Each
 * route ends by setting m_ready, and only then does next or nextScanned give anything out. When
 * cutting fails midway, the pieces are dropped and the intact text is parsed whole. Call start,
 * then parse until it stops returning More, then take the items.
 */
#include "link/ListMessage.h"

#include "link/ListFrame.h"
#include "link/XMLValues.h"

#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

bool startsWith(const char *at, const char *end, const char *prefix)
{
    const size_t n = std::strlen(prefix);
    // The length is compared first, so memcmp never reads past end.
    return size_t(end - at) >= n && std::memcmp(at, prefix, n) == 0;
}

// Just past the next occurrence of what from at; null when there is none.
const char *pastNext(const char *at, const char *end, const char *what)
{
    const size_t n = std::strlen(what);
    // p never passes end, so the cast to size_t cannot wrap.
    for (const char *p = at; size_t(end - p) >= n; ++p) {
        p = static_cast<const char *>(std::memchr(p, what[0], size_t(end - p)));
        if (!p || size_t(end - p) < n)
            return nullptr;
        if (std::memcmp(p, what, n) == 0)
            return p + n;
    }
    return nullptr;
}

// The '>' closing the tag that starts at at, quoted values skipped; null when none.
const char *tagEnd(const char *at, const char *end)
{
    for (const char *p = at; p < end; ++p) {
        if (*p == '>')
            return p;
        if (*p == '"' || *p == '\'') {
            // p lands on the matching quote and the loop steps over it, so in a="x>y"> the first
            // '>' is not taken for the tag's end.
            p = static_cast<const char *>(std::memchr(p + 1, *p, size_t(end - p - 1)));
            if (!p)
                return nullptr;
        }
    }
    return nullptr;
}

// Past a comment, CDATA section or processing instruction at at; at itself
// when there is none there; null when one is not closed or another "<!" comes.
const char *pastSpecial(const char *at, const char *end)
{
    if (startsWith(at, end, "<!--"))
        return pastNext(at + 4, end, "-->");
    if (startsWith(at, end, "<![CDATA["))
        return pastNext(at + 9, end, "]]>");
    if (startsWith(at, end, "<?"))
        return pastNext(at + 2, end, "?>");
    // Must come after the comment and CDATA tests, since both of those also begin with "<!".
    if (startsWith(at, end, "<!"))
        return nullptr;
    return at;
}

// Past the element whose start tag begins at at; null when the scan cannot follow it.
const char *pastElement(const char *at, const char *end)
{
    // Counts the elements open at p. For <a><b/></a> it goes to 1 at <a>, stays there at <b/>, and
    // falls to 0 at </a>, which ends the element. End tag names are not compared here; a mismatch
    // is left for the parser to refuse.
    int depth = 0;
    const char *p = at;
    for (;;) {
        const char *special = pastSpecial(p, end);
        if (!special)
            return nullptr;
        if (special != p) {
            p = special;
        } else if (p + 1 < end && p[1] == '/') {
            const char *gt = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            if (!gt)
                return nullptr;
            p = gt + 1;
            if (--depth == 0)
                return p;
        } else {
            const char *gt = tagEnd(p + 1, end);
            if (!gt)
                return nullptr;
            const bool empty = gt[-1] == '/';
            p = gt + 1;
            if (!empty)
                ++depth;
            else if (depth == 0)
                return p;
        }
        // Text between tags is skipped. Running out of '<' while an element is open means it is
        // never closed.
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            return nullptr;
    }
}

}

ListMessage::ListMessage() = default;
ListMessage::~ListMessage() = default;

// Drops the documents and the node into them together, as m_item would otherwise point into freed
// memory. m_scannable is a setting, not message state, and is kept.
void ListMessage::clear()
{
    m_decoded.clear();
    m_text = nullptr;
    m_size = 0;
    m_pos = 0;
    m_name.clear();
    m_pieced = false;
    m_ready = false;
    m_piecesParsed = 0;
    m_parts.clear();
    m_item = pugi::xml_node();
    m_started = false;
    m_scan.clear();
    m_scanned = false;
    m_scanItem = ScannedElement();
}

void ListMessage::setScannable(std::function<bool(const ScannedElement &item)> scannable)
{
    m_scannable = std::move(scannable);
}

bool ListMessage::scanWhole()
{
    if (!m_scannable || m_size >= kPieceThreshold || !m_scan.scan(m_text, m_size))
        return false;
    const ScannedElement root = m_scan.root();
    const ScannedElement first = root.nameIs("bulk") ? root.firstChild() : root;
    // All or nothing: a single refused item, even the last, sends the whole message to the parser,
    // so items never come from both sources.
    for (ScannedElement e = first; e; e = e.nextSibling())
        if (!m_scannable(e)) {
            m_scan.clear();
            return false;
        }
    m_scanItem = first;
    m_scanned = true;
    m_ready = true;
    return true;
}

ScannedElement ListMessage::nextScanned()
{
    const ScannedElement item = m_scanItem;
    if (item)
        m_scanItem = item.nextSibling();
    return item;
}

void ListMessage::start(char *text, qsizetype size)
{
    clear();
    if (listframe::BlankControls(text, size)) {
        listframe::DecodeText(QByteArrayView(text, size), m_decoded);
        // From here on m_text points into m_decoded, which must not change until clear.
        text = m_decoded.data();
        size = m_decoded.size();
    }
    m_text = text;
    m_size = size;
    m_pieced = size >= kPieceThreshold && findBulk();
}

// A bulk root with nothing before it: its content starts at m_pos.
bool ListMessage::findBulk()
{
    const char *const end = m_text + m_size;
    const char *p = m_text;
    while (p < end && isBlank(*p))
        ++p;
    // Six bytes are "<bulk" and the one after it, so p[5] can be read. That byte must end the
    // name, which keeps "<bulker" out.
    if (!startsWith(p, end, "<") || size_t(end - p) < 6 || qstrnicmp(p + 1, "bulk", 4) != 0
        || !(isBlank(p[5]) || p[5] == '>' || p[5] == '/'))
        return false;
    const char *gt = tagEnd(p + 1, end);
    if (!gt || gt[-1] == '/')
        return false;
    // The start tag alone must parse, or the whole message would not have.
    QByteArray tag(p, gt - p);
    // The copy stops before '>', so <bulk a="1"> is tried as the complete document <bulk a="1"/>.
    tag += "/>";
    pugi::xml_document check;
    if (!check.load_buffer(tag.constData(), size_t(tag.size()), pugi::parse_default, pugi::encoding_utf8))
        return false;
    m_name = QByteArray(p + 1, 4);
    m_pos = gt + 1 - m_text;
    return true;
}

bool ListMessage::nextPiece(qsizetype &begin, qsizetype &endAt, bool &last)
{
    const char *const end = m_text + m_size;
    const char *const first = m_text + m_pos;
    const char *p = first;
    for (;;) {
        p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        // A '<' as the very last byte is refused here, because p[1] is read next.
        if (!p || p + 1 == end)
            return false;
        // Children's end tags are consumed by pastElement, so one met at this level can only be
        // the bulk's own.
        if (p[1] == '/') {
            // The bulk's end tag, as it was opened, and nothing but blanks after it.
            const char *q = p + 2;
            if (size_t(end - q) < size_t(m_name.size()) || std::memcmp(q, m_name.constData(), size_t(m_name.size())) != 0)
                return false;
            q += m_name.size();
            while (q < end && isBlank(*q))
                ++q;
            if (q == end || *q != '>')
                return false;
            for (++q; q < end; ++q)
                if (!isBlank(*q))
                    return false;
            // The last run may be empty, when the previous one ended right before the end tag or
            // the bulk has no children. parse then adds no document for it.
            begin = m_pos;
            endAt = p - m_text;
            last = true;
            m_pos = endAt;
            return true;
        }
        const char *special = pastSpecial(p, end);
        if (!special)
            return false;
        p = special != p ? special : pastElement(p, end);
        if (!p)
            return false;
        // Cuts fall only behind a whole child or special section, so a run is at least kPieceBytes
        // long: children of 100 KiB each are cut after the third, at 300 KiB.
        if (p - first >= kPieceBytes) {
            begin = m_pos;
            endAt = p - m_text;
            last = false;
            m_pos = endAt;
            return true;
        }
    }
}

ListMessage::Step ListMessage::parseWhole()
{
    // Pieces parsed so far can be dropped because none of their items has been handed out: next
    // gives nothing before m_ready.
    m_parts.clear();
    m_pieced = false;
    auto doc = std::make_unique<pugi::xml_document>();
    // Parsing in place writes into the text, and the nodes go on pointing into it.
    if (!doc->load_buffer_inplace(m_text, size_t(m_size), pugi::parse_default, pugi::encoding_utf8))
        return Failed;
    const pugi::xml_node root = doc->document_element();
    m_item = XMLNameIs(root, u"bulk") ? root.first_child() : root;
    // Keeps next from starting at the document's first child, which would hand out the bulk itself
    // instead of its children.
    m_started = true;
    m_parts.push_back(std::move(doc));
    m_ready = true;
    return Ready;
}

ListMessage::Step ListMessage::parse(const std::function<bool()> &inTime)
{
    if (m_ready)
        return Ready;
    if (!m_pieced)
        return scanWhole() ? Ready : parseWhole();
    // The time is asked after a piece, not before, so each call makes progress. Without inTime the
    // loop runs to the end.
    do {
        qsizetype begin = 0, end = 0;
        bool last = false;
        if (!nextPiece(begin, end, last))
            return parseWhole();
        if (end > begin) {
            // Copied, not parsed in place: the text stays whole for parseWhole.
            auto doc = std::make_unique<pugi::xml_document>();
            // A run has several top-level elements and no single root, which the parser accepts
            // only as a fragment.
            if (!doc->load_buffer(m_text + begin, size_t(end - begin), pugi::parse_default | pugi::parse_fragment,
                                  pugi::encoding_utf8))
                return parseWhole();
            m_parts.push_back(std::move(doc));
            ++m_piecesParsed;
        }
        if (last) {
            m_ready = true;
            return Ready;
        }
    } while (!inTime || inTime());
    return More;
}

pugi::xml_node ListMessage::next()
{
    if (!m_ready)
        return pugi::xml_node();
    if (!m_started) {
        m_started = true;
        m_item = m_parts.empty() ? pugi::xml_node() : m_parts.front()->first_child();
    }
    // A used-up document is freed on the call after its last item was returned, so a node must not
    // be kept past the next call. It loops because a piece holding only comments has no items.
    while (!m_item && m_parts.size() > 1) {
        m_parts.pop_front();
        m_item = m_parts.front()->first_child();
    }
    const pugi::xml_node item = m_item;
    if (m_item)
        m_item = m_item.next_sibling();
    return item;
}
