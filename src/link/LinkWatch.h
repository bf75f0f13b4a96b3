#pragma once

#include <QObject>
#include <QSet>

// Whether the despatch server answers, as the console last found out. Lost
// once a request connection is refused after the login; back as soon as
// anything shows the server working again: a request connection it takes
// (no request is answered without one), or a list channel that connected
// after the loss and finished a refresh. The connection-lost window closes
// itself on back(), so that a console that works again does not end itself.
class LinkWatch : public QObject {
    Q_OBJECT
public:
    static LinkWatch &instance();

    bool isLost() const { return m_lost; }
    // A request connection was refused.
    void lost();
    // The server took a request connection.
    void answered();
    // A list channel that connected at connectedMs (QDeadlineTimer::current()
    // milliseconds; 0 when it is not connected) finished a refresh.
    void refreshed(qint64 connectedMs);
    // Not lost, nothing remembered (tests, through the link's reset).
    void reset();
    // A list channel lost its connection: the lists are back only once it
    // is back too, so that a loss of both channels is one return, not two.
    void channelAway(const QObject *channel);
    // A list channel connected again after losing its connection and has
    // every list it asked for afresh back whole (askedAfresh false: it asked
    // for none). Once no channel is away, listsBack is said, once for all of
    // them, from the event loop, not from within the channel's handling of
    // the list.
    void channelBack(const QObject *channel, bool askedAfresh = true);
    // A channel stopped or gone: nothing more is awaited of it.
    void channelGone(const QObject *channel) { channelBack(channel, false); }

signals:
    void back();
    // What the server holds may have changed while the channel was cut off
    // (or be another server's now): the lists have followed, and a window
    // showing what it read from the server before reads it again.
    void listsBack();

private:
    bool m_lost = false;
    qint64 m_lostMs = 0;
    QSet<const QObject *> m_awayChannels; // lost their connection, not back whole yet
    bool m_listsBackOwed = false;          // a channel came back: listsBack once none is away
};
