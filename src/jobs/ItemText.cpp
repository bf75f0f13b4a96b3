#include "jobs/ItemText.h"

#include "jobs/ViewMap.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <new>

namespace {

// A block starts with its count of texts still reading from it; each record
// tells how far back its block starts, so a text needs only its own pointer.
// Only the texts of the one item it was made for hold a block (a copy of a
// text decodes the bytes for itself and takes no count), so the count is no
// atomic.
struct BlockHead {
    std::uint32_t refs;
    std::uint32_t size;
};

struct Record {
    std::uint32_t back;    // bytes from the block's start to this record
    std::uint16_t length;  // bytes of text
    std::uint8_t max;      // characters kept, 0 for all
    std::uint8_t sharing;  // ItemTextBuilder::Sharing
    char bytes[1];
};

constexpr std::size_t RecordHead = offsetof(Record, bytes);
constexpr std::size_t MaxRecordText = 0xFFFF;

BlockHead *blockOf(const Record *r)
{
    return reinterpret_cast<BlockHead *>(const_cast<char *>(reinterpret_cast<const char *>(r)) - r->back);
}

void unref(const Record *r)
{
    BlockHead *b = blockOf(r);
    if (--b->refs == 0)
        ::operator delete(static_cast<void *>(b));
}

bool ascii(std::string_view v)
{
    for (const char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString decodeText(std::string_view v)
{
    return ascii(v) ? QString::fromLatin1(v.data(), qsizetype(v.size()))
                    : QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// n (at least 1) bytes; most texts are short, and a few fixed-size copies
// cost less than a call to copy them.
void copyText(char *to, const char *from, std::size_t n)
{
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// The bytes of the item being read, grown by hand: most records are a few
// bytes, and a general container's bookkeeping would cost more than they do.
class Bytes {
public:
    std::size_t size() const { return m_size; }
    const char *data() const { return m_data.get(); }
    char *grow(std::size_t n)
    {
        if (m_size + n > m_capacity) {
            const std::size_t capacity = std::max(m_capacity * 2, m_size + n + 4096);
            auto data = std::make_unique<char[]>(capacity);
            if (m_size)
                std::memcpy(data.get(), m_data.get(), m_size);
            m_data = std::move(data);
            m_capacity = capacity;
        }
        char *at = m_data.get() + m_size;
        m_size += n;
        return at;
    }
    void restart() { m_size = 0, std::memset(grow(sizeof(BlockHead)), 0, sizeof(BlockHead)); }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0, m_capacity = 0;
};

}

// Our scratch for the item being read; a builder made while another is at
// work (it never happens in the list channel) takes its own.
struct ItemTextBuilder::Scratch {
    Bytes bytes;
    std::vector<ItemTextBuilder::Pending> fields;
    bool inUse = false;
};

namespace {
ItemTextBuilder::Scratch &sharedScratch()
{
    thread_local ItemTextBuilder::Scratch s;
    return s;
}
}

const QString &ItemText::none()
{
    static const QString empty;
    return empty;
}

ItemText::ItemText(const ItemText &other)
{
    // A copy is made to keep or to hand on, so it holds the text itself and
    // may go to another thread; the ingest path only moves texts. An unread
    // original stays unread: the copy decodes the bytes for itself, which
    // spares the original a text of its own (a window copying the day's jobs
    // would otherwise decode every text of the cache and keep it so).
    if (other.m_p & Raw)
        m_p = reinterpret_cast<std::uintptr_t>(new QString(recordText(other.m_p & ~Raw)));
    else if (other.m_p)
        m_p = reinterpret_cast<std::uintptr_t>(new QString(*other.text()));
}

ItemText &ItemText::operator=(const ItemText &other)
{
    if (this != &other) {
        ItemText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void ItemText::assign(QString &&t)
{
    if (t.isEmpty()) {
        reset();
    } else if (m_p && !(m_p & Raw)) {
        *text() = std::move(t);
    } else {
        reset();
        m_p = reinterpret_cast<std::uintptr_t>(new QString(std::move(t)));
    }
}

void ItemText::release()
{
    if (m_p & Raw)
        unref(reinterpret_cast<const Record *>(m_p & ~Raw));
    else
        delete text();
    m_p = 0;
}

QString ItemText::recordText(std::uintptr_t record)
{
    const auto *r = reinterpret_cast<const Record *>(record);
    const std::string_view bytes(r->bytes, r->length);
    QString t = r->sharing == ItemTextBuilder::Share ? SharedItemText(bytes) : decodeText(bytes);
    if (r->max)
        t.truncate(r->max);
    return t;
}

const QString &ItemText::decode() const
{
    auto *held = new QString(recordText(m_p & ~Raw));
    unref(reinterpret_cast<const Record *>(m_p & ~Raw));
    m_p = reinterpret_cast<std::uintptr_t>(held);
    return *held;
}

QAnyStringView ItemText::view() const
{
    if (!(m_p & Raw))
        return QAnyStringView(str());
    const auto *r = reinterpret_cast<const Record *>(m_p & ~Raw);
    const std::string_view bytes(r->bytes, std::size_t(r->length));
    if (!ascii(bytes))
        return QAnyStringView(str());
    // One byte a character: the cut is a count of bytes.
    return QLatin1StringView(bytes.data(), qsizetype(r->max ? std::min<std::size_t>(bytes.size(), r->max) : bytes.size()));
}

QString SharedItemText(std::string_view utf8)
{
    if (utf8.size() > 31)
        return decodeText(utf8);
    // One map a thread: the list caches read on the GUI thread, and a copy of
    // a job read on another thread decodes there without a lock.
    thread_local ViewMap<QString> shared;
    if (const auto it = shared.find(utf8); it != shared.end())
        return it->second;
    if (shared.size() >= 65536)
        shared.clear();
    return shared.emplace(std::string(utf8), decodeText(utf8)).first->second;
}

ItemTextBuilder::ItemTextBuilder() : m_nested(sharedScratch().inUse)
{
    m_scratch = m_nested ? new Scratch : &sharedScratch();
    m_scratch->inUse = true;
    m_scratch->bytes.restart();
    m_scratch->fields.clear();
}

ItemTextBuilder::~ItemTextBuilder()
{
    // Fields never finished keep what they held.
    if (m_nested)
        delete m_scratch;
    else
        m_scratch->inUse = false;
}

void ItemTextBuilder::add(ItemText &field, std::string_view utf8, int max, Sharing sharing)
{
    if (utf8.empty())
        return;
    if (utf8.size() > MaxRecordText || max < 0 || max > 0xFF) {
        // Beyond what a record holds: decoded now.
        QString t = sharing == Share ? SharedItemText(utf8) : decodeText(utf8);
        if (max > 0)
            t.truncate(max);
        field = std::move(t);
        return;
    }
    Bytes &bytes = m_scratch->bytes;
    const std::size_t at = bytes.size();
    Record r{};
    r.back = std::uint32_t(at);
    r.length = std::uint16_t(utf8.size());
    r.max = std::uint8_t(max);
    r.sharing = sharing;
    // Records start on 4 bytes, so a text's pointer keeps its low bit free.
    char *to = bytes.grow((RecordHead + utf8.size() + 3) & ~std::size_t(3));
    std::memcpy(to, &r, RecordHead);
    copyText(to + RecordHead, utf8.data(), utf8.size());
    m_scratch->fields.push_back(Pending{&field, std::uint32_t(at)});
}

void ItemTextBuilder::finish()
{
    std::vector<Pending> &fields = m_scratch->fields;
    if (fields.empty())
        return;
    const Bytes &bytes = m_scratch->bytes;
    char *block = static_cast<char *>(::operator new(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    auto *head = new (block) BlockHead;
    head->refs = std::uint32_t(fields.size());
    head->size = std::uint32_t(bytes.size());
    for (const Pending &p : fields) {
        p.field->reset();
        p.field->m_p = reinterpret_cast<std::uintptr_t>(block + p.offset) | ItemText::Raw;
    }
    fields.clear();
    m_scratch->bytes.restart();
}
