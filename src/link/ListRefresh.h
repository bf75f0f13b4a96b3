#pragma once

#include <QList>
#include <QSet>

#include <optional>

// Follows the whole refreshes of one pushed list, so that what the console
// holds of it can be made equal to what the server sent: the server sends
// nothing for an item it dropped while the list was not fed (a lost
// connection, a server restarted on another day), and only a refresh shows
// that the item is gone.
//
// A refresh runs from lcStart (the channel's own on connecting, or the
// server's "refreshing") to lcFinish. Keys inserted meanwhile are noted as
// sent. When it ends with the server's "refreshed", whatever the list holds
// that was not sent has left the server, and leaves the console's list the
// way a pushed delete would; when it ends because the connection was lost,
// nothing can be told.
template <class Key>
class ListRefresh {
public:
    // keepOrder: the keys' order of sending is noted too, for a list whose
    // order is the server's (finish gives it).
    explicit ListRefresh(bool keepOrder = false) : m_keepOrder(keepOrder) {}

    // lcStart. A refresh already running goes on: a list asked for again
    // before the first answer came keeps what that answer sent.
    void start()
    {
        if (m_running)
            return;
        m_running = true;
        m_sent.clear();
        m_order.clear();
    }
    // An item inserted (or kept) under this key.
    void sent(const Key &key)
    {
        if (!m_running)
            return;
        m_sent.insert(key);
        if (m_keepOrder)
            m_order.append(key);
    }
    // lcFinish; refreshed is whether it came with the server's item. When a
    // refresh ran to its end, the keys it sent (and, kept in order, every
    // sending in order into order); nothing otherwise.
    std::optional<QSet<Key>> finish(bool refreshed, QList<Key> *order = nullptr)
    {
        const bool ended = m_running && refreshed;
        m_running = false;
        QSet<Key> sent = std::move(m_sent);
        m_sent = QSet<Key>();
        QList<Key> sending = std::move(m_order);
        m_order = QList<Key>();
        if (!ended)
            return std::nullopt;
        if (order)
            *order = std::move(sending);
        return sent;
    }
private:
    bool m_keepOrder = false;
    bool m_running = false;
    QSet<Key> m_sent;
    QList<Key> m_order;
};
