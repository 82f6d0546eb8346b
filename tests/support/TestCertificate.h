#pragma once
// A self-signed certificate for 127.0.0.1 and localhost, made once per test
// program with OpenSSL (a fresh P-256 key, valid for a day) and written to a
// temporary PEM file that a client may trust through HttpSettings::caBundlePath.

#include <filesystem>
#include <string>

namespace RavikTest
{

struct TestCertificate
{
    std::string certificatePem;
    std::string privateKeyPem;
    // The certificate alone, removed when the program ends.
    std::filesystem::path certificateFile;

    // Throws std::runtime_error when OpenSSL cannot make one.
    static const TestCertificate& Loopback();
};

} // namespace RavikTest
