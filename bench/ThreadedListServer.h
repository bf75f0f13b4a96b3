/*
 * Plays the far end of a list channel over loopback, so that a bench can push bytes while its own
 * thread does the receiving. Outgoing bytes pass from the staged queue to the outbox under one
 * mutex, and an eventfd wakes the thread, which polls it beside the socket. Incoming bytes are cut
 * into length-prefixed frames and only counted, in atomics that the bench reads to learn how far
 * the console has got. A port of 0 after construction means that listening failed and no thread
 * runs.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// A list server of the bare framing on its own thread: it takes one
// connection, counts the console's requests and acknowledgements, and writes
// whatever it is given. stage() copies the bytes ahead and release() only
// wakes the server, so a measured round charges none of the copy to the
// console's thread.
class ThreadedListServer {
public:
    ThreadedListServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The port in the address is still zero, so the system picks a free one and getsockname
        // reads it back.
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(m_listen, 1) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_wake = ::eventfd(0, 0);
        m_thread = std::thread([this] { run(); });
    }
    ~ThreadedListServer()
    {
        m_stop = true;
        wake();
        // The thread is joined before the descriptors it uses are closed; it is not joinable when
        // the constructor returned early.
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : {m_conn, m_listen, m_wake})
            if (fd >= 0)
                ::close(fd);
    }
    quint16 port() const { return m_port; }
    qint64 requests() const { return m_requests; }
    qint64 acknowledgements() const { return m_acks; }
    void send(const QByteArray &bytes) { send(std::string(bytes.constData(), size_t(bytes.size()))); }
    void send(std::string bytes)
    {
        stage(std::move(bytes));
        release();
    }
    void stage(const QByteArray &bytes) { stage(std::string(bytes.constData(), size_t(bytes.size()))); }
    void stage(std::string bytes)
    {
        std::lock_guard lock(m_mutex);
        m_staged.push_back(std::move(bytes));
    }
    // Sends what was staged.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            // Moving the strings keeps the time under the lock short, and staged order is kept
            // behind whatever still waits in the outbox.
            for (std::string &b : m_staged)
                m_outbox.push_back(std::move(b));
            m_staged.clear();
        }
        wake();
    }

private:
    void wake()
    {
        // An eventfd takes writes of eight bytes and adds them up, so several wakes may be read as
        // one; the reader therefore takes the whole outbox each time.
        const std::uint64_t one = 1;
        if (m_wake >= 0)
            (void)!::write(m_wake, &one, sizeof one);
    }
    void run()
    {
        m_conn = ::accept(m_listen, nullptr, nullptr);
        std::string in;
        char buf[65536];
        while (!m_stop && m_conn >= 0) {
            pollfd fds[2] = {{m_conn, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (::poll(fds, 2, 100) < 0)
                break;
            if (fds[1].revents & POLLIN) {
                std::uint64_t n;
                (void)!::read(m_wake, &n, sizeof n);
                // Swapped out under the lock and sent without it, so a slow socket never holds up
                // stage() or release().
                std::deque<std::string> out;
                {
                    std::lock_guard lock(m_mutex);
                    out.swap(m_outbox);
                }
                for (const std::string &bytes : out)
                    for (size_t at = 0; at < bytes.size() && !m_stop;) {
                        // A send may take only part of the bytes, hence the loop; MSG_NOSIGNAL
                        // turns a closed peer into an error return instead of a SIGPIPE.
                        const ssize_t w = ::send(m_conn, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
                        if (w <= 0)
                            return;
                        at += size_t(w);
                    }
            }
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t r = ::recv(m_conn, buf, sizeof buf, 0);
                if (r <= 0)
                    return;
                in.append(buf, size_t(r));
                size_t at = 0;
                // A frame is a four-byte length in the machine's byte order and then that many
                // bytes; zero or less counts as an acknowledgement. With length 6, 8 buffered
                // bytes wait for more, while 10 count one request.
                while (in.size() - at >= 4) {
                    qint32 length;
                    std::memcpy(&length, in.data() + at, 4);
                    const size_t n = length > 0 ? size_t(length) : 0;
                    if (in.size() - at < 4 + n)
                        break;
                    ++(n == 0 ? m_acks : m_requests);
                    at += 4 + n;
                }
                in.erase(0, at);
            }
        }
    }

    int m_listen = -1, m_conn = -1, m_wake = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_requests{0}, m_acks{0};
    std::mutex m_mutex;
    std::deque<std::string> m_outbox;
    std::deque<std::string> m_staged;
};
