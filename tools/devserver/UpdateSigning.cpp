/*
 * Signs content with OpenSSL and names the paths of the development key pair. The signing function
 * takes the PEM text itself, not a path, so the key file has to be read first.
 */
#include "devserver/UpdateSigning.h"

#include "devserver/DataDir.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace devserver {

QByteArray SignDetached(const QByteArray &privateKeyPem, const QByteArray &content)
{
    // The BIO reads the caller's bytes in place without copying them. The smart pointers free each
    // OpenSSL object on every return path.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(privateKeyPem.constData(), int(privateKeyPem.size())), &BIO_free);
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t length = 0;
    // Passing no buffer only asks for the largest possible signature length; the second call does
    // the signing.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(content.constData()),
                          size_t(content.size())) != 1)
        return QByteArray();
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size())) != 1)
        return QByteArray();
    // The real signature can be shorter than that maximum, as with ECDSA keys, and the unused tail
    // must not be sent along.
    signature.resize(qsizetype(length));
    return signature;
}

QString DevUpdateKeyFile()
{
    return DataDir() + QStringLiteral("/update/dev-update-key.pem");
}

QString DevUpdatePublicKeyFile()
{
    return DataDir() + QStringLiteral("/update/dev-update-key.pub.pem");
}

}
