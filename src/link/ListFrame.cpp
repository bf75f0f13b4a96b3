#include "link/ListFrame.h"

#include <QtEndian>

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

void BlankControls(QByteArray &text)
{
    for (char &c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\r' && u != '\n') || u > 0x7F)
            c = ' ';
    }
}

void Reader::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // Drop what has been taken before the buffer grows again.
    if (m_pos > 0 && m_pos >= m_buf.size() / 2) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    m_buf.append(bytes);
}

Reader::Result Reader::next(QByteArray &body)
{
    const qsizetype avail = m_buf.size() - m_pos;
    if (avail < 4)
        return NeedMore;
    const qint32 length = qFromLittleEndian<qint32>(m_buf.constData() + m_pos);
    if (length > m_max)
        return TooLarge;
    const qsizetype n = length > 0 ? length : 0;
    if (avail < 4 + n)
        return NeedMore;
    body = m_buf.mid(m_pos + 4, n);
    m_pos += 4 + n;
    if (m_pos == m_buf.size()) {
        m_buf.resize(0); // keeps the capacity for the next frame
        m_pos = 0;
    }
    return Frame;
}

void Reader::clear()
{
    m_buf.clear();
    m_pos = 0;
}

}
