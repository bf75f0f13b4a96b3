#include "link/LinkWatch.h"

#include <QDeadlineTimer>

LinkWatch &LinkWatch::instance()
{
    static LinkWatch watch;
    return watch;
}

void LinkWatch::lost()
{
    if (m_lost)
        return;
    m_lost = true;
    m_lostMs = QDeadlineTimer::current().deadline();
}

void LinkWatch::answered()
{
    if (!m_lost)
        return;
    m_lost = false;
    emit back();
}

void LinkWatch::refreshed(qint64 connectedMs)
{
    // A connection older than the loss proves nothing of the server now.
    if (m_lost && connectedMs > m_lostMs)
        answered();
}

void LinkWatch::channelAway(const QObject *channel)
{
    m_awayChannels.insert(channel);
}

void LinkWatch::channelBack(const QObject *channel, bool askedAfresh)
{
    m_awayChannels.remove(channel);
    m_listsBackOwed = m_listsBackOwed || askedAfresh;
    // The windows read the server again once for the whole return.
    if (!m_listsBackOwed || !m_awayChannels.isEmpty())
        return;
    m_listsBackOwed = false;
    // Windows read the server again on it, waiting for answers: not while
    // the channel is in the middle of a message.
    QMetaObject::invokeMethod(this, [this] { emit listsBack(); }, Qt::QueuedConnection);
}

void LinkWatch::reset()
{
    m_lost = false;
    m_lostMs = 0;
    m_awayChannels.clear();
    m_listsBackOwed = false;
}
