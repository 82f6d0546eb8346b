/*
 * Builds a self-signed TLS certificate in memory through OpenSSL, keeps it and its key as PEM
 * text, and puts the certificate alone in a temporary file. The CertificateFile constructor runs
 * the steps in order: key, certificate fields, subject names, signature, PEM text, file. Loopback
 * creates the one instance on its first call and hands out a reference, and the instance's
 * destructor removes the file at program exit. A failed Require throws and ends the construction.
 */
#include "support/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

namespace RavikTest
{

namespace
{

template <typename T, void (*Free)(T*)>
struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Require(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("TestCertificate: ") + what);
}

std::string PemOf(const std::function<int(BIO*)>& write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    Require(bio && write(bio.get()) == 1, "cannot write PEM");
    char* data = nullptr;
    long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

struct CertificateFile : TestCertificate
{
    CertificateFile()
    {
        KeyPtr key(EVP_EC_gen("P-256"));
        Require(key != nullptr, "no key");
        CertPtr cert(X509_new());
        Require(cert != nullptr, "no certificate");
        // The stored number is one less than the version, so 2 means X.509 v3, the version that
        // may carry extensions.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        // Starting an hour back keeps the certificate valid at once even when clocks differ
        // slightly.
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject makes the certificate self-signed in form; signing with its own
        // key completes it.
        X509_set_issuer_name(cert.get(), name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
        ExtensionPtr names(
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"));
        Require(names && X509_add_ext(cert.get(), names.get(), -1) == 1, "no subject names");
        // Signing comes last because the signature covers the fields and extensions set above.
        Require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "cannot sign");

        certificatePem = PemOf([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
        privateKeyPem = PemOf([&](BIO* b) {
            return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
        certificateFile = std::filesystem::temp_directory_path() /
                          ("ravik-test-certificate-" + std::to_string(::getpid()) + ".pem");
        std::ofstream out(certificateFile, std::ios::binary | std::ios::trunc);
        out << certificatePem;
        Require(static_cast<bool>(out.flush()), "cannot write the certificate file");
    }

    ~CertificateFile()
    {
        std::error_code ec;
        std::filesystem::remove(certificateFile, ec);
    }
};

} // namespace

const TestCertificate& TestCertificate::Loopback()
{
    // If the constructor throws, the static stays uninitialised and the next call tries again.
    static const CertificateFile certificate;
    return certificate;
}

} // namespace RavikTest
