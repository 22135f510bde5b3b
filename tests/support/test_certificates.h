#pragma once

// Certificates for TLS tests, made with openssl in a folder of the test's:
// a CA and a broker certificate it signed, made out to 127.0.0.1; a broker
// certificate for another name signed by the same CA; a second CA that
// signed nothing the broker shows; a client certificate signed by the CA.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace veltar::testing {

struct TestCertificates
{
    std::filesystem::path caCert; // the CA the broker's certificate is signed by
    std::filesystem::path otherCaCert; // a CA that signed nothing
    std::filesystem::path brokerCert; // made out to IP 127.0.0.1
    std::filesystem::path brokerKey;
    std::filesystem::path wrongNameCert; // made out to broker.invalid only
    std::filesystem::path wrongNameKey;
    std::filesystem::path clientCert;
    std::filesystem::path clientKey;
    bool ok = false;
};

namespace certificates_detail {

inline bool Run(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A self-signed CA certificate with its key.
inline bool MakeCa(const std::filesystem::path &folder, const std::string &name)
{
    const std::string base = (folder / name).string();
    return Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
               " -subj '/CN="
        + name + "' -keyout '" + base + ".key' -out '" + base + ".crt'");
}

// A certificate with `altNames` (e.g. "IP:127.0.0.1"), signed by the CA `ca`.
inline bool MakeSigned(const std::filesystem::path &folder, const std::string &name,
    const std::string &ca, const std::string &altNames)
{
    const std::string base = (folder / name).string();
    const std::string caBase = (folder / ca).string();
    const std::string extensions = base + ".ext";
    std::ofstream(extensions) << "subjectAltName=" << altNames << "\n";
    return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN="
               + name + "' -keyout '" + base + ".key' -out '" + base + ".csr'")
        && Run("openssl x509 -req -in '" + base + ".csr' -CA '" + caBase + ".crt' -CAkey '" + caBase
            + ".key' -CAcreateserial -days 2 -extfile '" + extensions + "' -out '" + base
            + ".crt'");
}

} // namespace certificates_detail

inline TestCertificates MakeTestCertificates(const std::filesystem::path &folder)
{
    using namespace certificates_detail;
    TestCertificates made;
    made.caCert = folder / "ca.crt";
    made.otherCaCert = folder / "other-ca.crt";
    made.brokerCert = folder / "broker.crt";
    made.brokerKey = folder / "broker.key";
    made.wrongNameCert = folder / "wrong-name.crt";
    made.wrongNameKey = folder / "wrong-name.key";
    made.clientCert = folder / "client.crt";
    made.clientKey = folder / "client.key";
    made.ok = MakeCa(folder, "ca") && MakeCa(folder, "other-ca")
        && MakeSigned(folder, "broker", "ca", "IP:127.0.0.1")
        && MakeSigned(folder, "wrong-name", "ca", "DNS:broker.invalid")
        && MakeSigned(folder, "client", "ca", "DNS:client.invalid");
    return made;
}

} // namespace veltar::testing
