#pragma once

#include <QByteArray>
#include <QString>

// Checks a downloaded update against the detached signature published beside
// it, with the site's public key: PEM, RSA or EC, the signature over SHA-256
// of the file's bytes as `openssl dgst -sha256 -sign` writes it.
enum class UpdateSignatureCheck {
    Good,
    BadKey,       // the key is not a public key OpenSSL can read
    Mismatch,     // the signature is not the key's over this file
    Unreadable,   // the file could not be read
};
UpdateSignatureCheck VerifyUpdateSignature(const QByteArray &publicKeyPem, const QString &filePath,
                                           const QByteArray &signature);
