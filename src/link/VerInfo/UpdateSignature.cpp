/*
 * Checks a file against a detached SHA-256 signature with a PEM public key, using OpenSSL's EVP
 * interface. The key is parsed and the digest context set up before the file is opened, so a bad
 * key is reported even when the file is missing too. The file's bytes then pass through the digest
 * and the final call gives the verdict.
 */
#include "link/VerInfo/UpdateSignature.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct BioFree {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

}

UpdateSignatureCheck VerifyUpdateSignature(const QByteArray &publicKeyPem, const QString &filePath,
                                           const QByteArray &signature)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())));
    std::unique_ptr<EVP_PKEY, KeyFree> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key)
        return UpdateSignatureCheck::BadKey;
    std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return UpdateSignatureCheck::BadKey;

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return UpdateSignatureCheck::Unreadable;
    // Read 64 KiB at a time, so memory use does not grow with the size of the file.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return UpdateSignatureCheck::Unreadable;
        if (n == 0)
            break;
        if (EVP_DigestVerifyUpdate(ctx.get(), chunk.constData(), size_t(n)) != 1)
            return UpdateSignatureCheck::Mismatch;
    }
    const int verdict = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                              size_t(signature.size()));
    // Only 1 means a match; 0 and the negative error results, as for a malformed signature, both
    // become Mismatch.
    return verdict == 1 ? UpdateSignatureCheck::Good : UpdateSignatureCheck::Mismatch;
}
