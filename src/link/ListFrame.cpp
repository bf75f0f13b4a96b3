#include "link/ListFrame.h"

#include "platform/Ansi.h"

#include <QIODevice>
#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace listframe {

QByteArray Frame(QByteArrayView body)
{
    QByteArray out;
    out.resize(4 + body.size());
    qToLittleEndian<qint32>(static_cast<qint32>(body.size()), out.data());
    if (!body.isEmpty())
        memcpy(out.data() + 4, body.data(), body.size());
    return out;
}

bool BlankControls(char *text, qsizetype size)
{
    const auto blankByte = [](char *c) {
        const auto u = static_cast<unsigned char>(*c);
        if (u < 0x20 && u != '\r' && u != '\n')
            *c = ' ';
    };
    // Sixteen bytes at a time where the processor has SSE2, then eight: a
    // run with no byte below 0x20 (nearly all of a job item) is left as it
    // is, and only whether a byte above 0x7F was seen is kept.
    char *c = text;
    char *const end = text + size;
    bool high = false;
#if defined(__SSE2__)
    int highBits = 0;
    for (; end - c >= 16; c += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
        highBits |= _mm_movemask_epi8(x);
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1F)), x);
        if (_mm_movemask_epi8(low) == 0)
            continue;
        for (int i = 0; i < 16; ++i)
            blankByte(c + i);
    }
    high = highBits != 0;
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    for (; end - c >= 8; c += 8) {
        std::uint64_t w;
        std::memcpy(&w, c, 8);
        high = high || (w & highs) != 0;
        // A byte without its high bit that borrows when 0x20 is taken from it.
        if (((w - 0x20 * ones) & ~w & highs) == 0)
            continue;
        for (int i = 0; i < 8; ++i)
            blankByte(c + i);
    }
    for (; c != end; ++c) {
        high = high || static_cast<unsigned char>(*c) > 0x7F;
        blankByte(c);
    }
    return high;
}

bool BlankControls(QByteArray &text)
{
    return BlankControls(text.data(), text.size());
}

namespace {

// Each byte above 0x7F as the request path decodes it, in UTF-8 (one to
// three bytes), a character that is a control written as a blank.
struct HighBytes {
    char bytes[128][3];
    unsigned char length[128];
};

const HighBytes &highBytes()
{
    static const HighBytes table = [] {
        HighBytes t{};
        for (int i = 0; i < 128; ++i) {
            const char16_t c = platform::ansiChar(static_cast<unsigned char>(0x80 + i));
            char *o = t.bytes[i];
            if (QChar(c).category() == QChar::Other_Control) {
                o[0] = ' ';
                t.length[i] = 1;
            } else if (c < 0x800) {
                o[0] = static_cast<char>(0xC0 | (c >> 6));
                o[1] = static_cast<char>(0x80 | (c & 0x3F));
                t.length[i] = 2;
            } else {
                o[0] = static_cast<char>(0xE0 | (c >> 12));
                o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                o[2] = static_cast<char>(0x80 | (c & 0x3F));
                t.length[i] = 3;
            }
        }
        return t;
    }();
    return table;
}

}

void DecodeText(QByteArrayView text, QByteArray &utf8)
{
    const HighBytes &high = highBytes();
    // Room for three bytes out for each byte in; the pages past what is
    // written are never touched.
    utf8.resize(3 * text.size());
    const char *p = text.data();
    const char *const end = p + text.size();
    char *o = utf8.data();
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    while (p != end) {
        const char *run = p;
        for (; end - p >= 8; p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & highs)
                break;
        }
        while (p != end && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        std::memcpy(o, run, size_t(p - run));
        o += p - run;
        if (p == end)
            break;
        const int i = static_cast<unsigned char>(*p++) - 0x80;
        std::memcpy(o, high.bytes[i], 3);
        o += high.length[i];
    }
    utf8.resize(o - utf8.constData());
}

void Reader::compact()
{
    // Only the start of a frame still arriving is left here: move it to the front.
    if (m_pos == 0)
        return;
    const qsizetype left = m_buf.size() - m_pos;
    if (left > 0)
        std::memmove(m_buf.data(), m_buf.constData() + m_pos, size_t(left));
    m_buf.resize(left);
    m_pos = 0;
}

void Reader::makeRoom(qsizetype n)
{
    compact();
    qsizetype need = m_buf.size() + n;
    if (m_buf.size() >= 4) {
        const qint32 length = qFromLittleEndian<qint32>(m_buf.constData());
        if (length > 0 && length <= m_max)
            need = std::max(need, 4 + qsizetype(length));
    }
    if (need <= m_buf.capacity())
        return;
    m_buf.reserve(std::max(need, std::min(2 * m_buf.capacity(), need + kKeptCapacity)));
}

void Reader::append(QByteArrayView bytes)
{
    m_spent = QByteArray();
    if (bytes.isEmpty())
        return;
    makeRoom(bytes.size());
    m_buf.append(bytes);
}

qint64 Reader::readFrom(QIODevice &device, qint64 atMost)
{
    qint64 want = std::min(device.bytesAvailable(), atMost);
    if (m_buf.size() - m_pos >= 4) {
        const qint32 length = qFromLittleEndian<qint32>(m_buf.constData() + m_pos);
        if (length > 0 && length <= m_max)
            want = std::max(want, std::min(device.bytesAvailable(), 4 + qint64(length) - (m_buf.size() - m_pos)));
    }
    return append(device, want);
}

qint64 Reader::readSome(QIODevice &device, qint64 atMost)
{
    return append(device, std::min(device.bytesAvailable(), atMost));
}

qint64 Reader::append(QIODevice &device, qint64 want)
{
    m_spent = QByteArray();
    if (want <= 0)
        return 0;
    makeRoom(want);
    const qsizetype old = m_buf.size();
    m_buf.resize(old + want);
    const qint64 got = std::max<qint64>(device.read(m_buf.data() + old, want), 0);
    m_buf.resize(old + got);
    return got;
}

Reader::Result Reader::frameAt(qsizetype &n) const
{
    const qsizetype avail = m_buf.size() - m_pos;
    if (avail < 4)
        return NeedMore;
    const qint32 length = qFromLittleEndian<qint32>(m_buf.constData() + m_pos);
    if (length > m_max)
        return TooLarge;
    n = length > 0 ? length : 0;
    return avail < 4 + n ? NeedMore : Frame;
}

void Reader::taken(qsizetype n)
{
    m_pos += 4 + n;
    if (m_pos == m_buf.size()) {
        // The bytes stay where they are until the next append; only a
        // buffer grown far past the usual size is given back.
        if (m_buf.capacity() > kKeptCapacity)
            m_spent = std::move(m_buf);
        m_buf.resize(0);
        m_pos = 0;
    }
}

Reader::Result Reader::next(QByteArray &body)
{
    qsizetype n = 0;
    const Result r = frameAt(n);
    if (r != Frame)
        return r;
    body = QByteArray(m_buf.constData() + m_pos + 4, n);
    taken(n);
    m_spent = QByteArray();
    return Frame;
}

Reader::Result Reader::nextInPlace(char *&data, qsizetype &size)
{
    qsizetype n = 0;
    const Result r = frameAt(n);
    if (r != Frame)
        return r;
    m_spent = QByteArray();
    data = m_buf.data() + m_pos + 4;
    size = n;
    if (m_buf.capacity() > kKeptCapacity && m_pos + 4 + n == m_buf.size()) {
        // The big buffer lives on as the frame until the reader is used again.
        m_spent = std::move(m_buf);
        data = m_spent.data() + m_pos + 4;
        m_buf = QByteArray();
        m_pos = 0;
        return Frame;
    }
    taken(n);
    return Frame;
}

void Reader::clear()
{
    m_buf = QByteArray();
    m_spent = QByteArray();
    m_pos = 0;
}

}
