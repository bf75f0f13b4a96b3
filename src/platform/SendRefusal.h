#pragma once

#include <QString>

namespace platform {

// What is about to be sent could not be put on file first, where it is kept
// until its answer comes (so that a console ended meanwhile can still say it
// at the next start): it must not go. While one of these stands, the
// console's senders (the server's requests, the web services' posts) send
// nothing and fail at once, saying why; the one who made it turns that into
// the refusal its window shows. Made just before the send, and gone as soon
// as it returns, so that nothing else the console sends later is held.
class SendRefusal {
public:
    explicit SendRefusal(const QString &why);
    ~SendRefusal();
    SendRefusal(const SendRefusal &) = delete;
    SendRefusal &operator=(const SendRefusal &) = delete;

    // Why nothing may be sent now; empty while no refusal stands.
    static QString standing();

private:
    QString m_before; // the refusal this one stands over, back when it goes
};

}
