#pragma once

#include <QByteArray>
#include <QString>

namespace devserver {

// A detached signature of content with a PEM private key (SHA-256, as
// `openssl dgst -sha256 -sign` makes it); empty when the key is not one.
QByteArray SignDetached(const QByteArray &privateKeyPem, const QByteArray &content);

// The development key pair of the update service (data/update).
QString DevUpdateKeyFile();
QString DevUpdatePublicKeyFile();

}
