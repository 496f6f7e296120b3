#include "platform/urlsession/TrustStore.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using UrlSession::ExtraCertificateAuthorities;
using UrlSession::SystemTrustLocations;
using UrlSession::TrustStore;
namespace fs = std::filesystem;

struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeContext {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using CertificatePtr = std::unique_ptr<X509, FreeCertificate>;
using ContextPtr = std::unique_ptr<SSL_CTX, FreeContext>;

// A self-signed authority named `name`.
CertificatePtr authority(const std::string& name) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    CertificatePtr certificate(X509_new());
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(certificate.get(), subject);
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key);
    X509_sign(certificate.get(), key, EVP_sha256());
    EVP_PKEY_free(key);
    return certificate;
}

void writePem(const fs::path& file, const std::vector<const X509*>& certificates) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (const X509* certificate : certificates) {
        PEM_write_X509(out, certificate);
    }
    std::fclose(out);
}

// The name OpenSSL looks the authority up by in a hashed directory.
std::string hashedName(const X509* certificate) {
    char name[16];
    std::snprintf(name, sizeof name, "%08lx.0", X509_NAME_hash_ex(X509_get_subject_name(certificate), nullptr, nullptr, nullptr));
    return name;
}

// The common names of the certificates in the context's trust store.
std::set<std::string> trustedNames(SSL_CTX* context) {
    std::set<std::string> names;
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(SSL_CTX_get_cert_store(context));
    for (int index = 0; index < sk_X509_OBJECT_num(objects); ++index) {
        if (X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, index))) {
            char name[256];
            X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
            names.insert(name);
        }
    }
    return names;
}

ContextPtr newContext() { return ContextPtr(SSL_CTX_new(TLS_client_method())); }

fs::path newTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "tallowmar-trust-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary directory");
    }
    return pattern;
}

class TrustStoreTest : public testing::Test {
protected:
    TrustStoreTest() {
        writePem(bundle, {fileAuthority.get()});
        fs::create_directory(hashed);
        writePem(hashed / hashedName(directoryAuthority.get()), {directoryAuthority.get()});
        // Not a name OpenSSL's directory lookup would read.
        writePem(hashed / "unhashed.pem", {unhashedAuthority.get()});
        writePem(extraFile, {extraAuthority.get()});
    }
    ~TrustStoreTest() override { fs::remove_all(directory); }

    const fs::path directory = newTemporaryDirectory();
    fs::path bundle = directory / "bundle.pem";
    fs::path hashed = directory / "certs";
    fs::path extraFile = directory / "extra.pem";
    CertificatePtr fileAuthority = authority("file CA");
    CertificatePtr directoryAuthority = authority("directory CA");
    CertificatePtr unhashedAuthority = authority("unhashed CA");
    CertificatePtr extraAuthority = authority("extra CA");
};

TEST_F(TrustStoreTest, ReadsTheSystemsAuthoritiesOnceForEveryContext) {
    TrustStore store(SystemTrustLocations{bundle, std::nullopt}, std::nullopt);
    const ContextPtr first = newContext();
    ASSERT_TRUE(store.useIn(first.get()));
    fs::remove(bundle);

    constexpr int threads = 8;
    std::vector<ContextPtr> later;
    for (int thread = 0; thread < threads; ++thread) {
        later.push_back(newContext());
    }
    {
        std::vector<std::jthread> workers;
        for (auto& context : later) {
            workers.emplace_back([&store, &context] { EXPECT_TRUE(store.useIn(context.get())); });
        }
    }
    for (const auto& context : later) {
        EXPECT_EQ(SSL_CTX_get_cert_store(context.get()), SSL_CTX_get_cert_store(first.get()));
    }
    EXPECT_EQ(trustedNames(first.get()), std::set<std::string>{"file CA"});
}

struct Sources {
    const char* name;
    bool file;
    bool directory;  // false: a directory that does not exist
    bool extra;
    std::set<std::string> trusted;
};

class TrustStoreSources : public TrustStoreTest, public testing::WithParamInterface<Sources> {};

TEST_P(TrustStoreSources, TrustExactlyTheirAuthorities) {
    const auto& sample = GetParam();
    std::optional<ExtraCertificateAuthorities> extra;
    if (sample.extra) {
        extra.emplace(extraFile);
    }
    TrustStore store(SystemTrustLocations{sample.file ? std::optional<fs::path>(bundle) : std::nullopt,
                                          sample.directory ? hashed : directory / "absent"},
                     std::move(extra));
    const ContextPtr context = newContext();

    ASSERT_TRUE(store.useIn(context.get()));
    EXPECT_EQ(trustedNames(context.get()), sample.trusted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrustStoreSources,
    testing::Values(Sources{"fileAndMissingDirectory", true, false, false, {"file CA"}},
                    Sources{"hashedNamesOfTheDirectory", false, true, false, {"directory CA"}},
                    Sources{"fileDirectoryAndExtra", true, true, true, {"file CA", "directory CA", "extra CA"}},
                    Sources{"extraAlone", false, false, true, {"extra CA"}}),
    TestSupport::CaseName{});

TEST_F(TrustStoreTest, AMissingSystemFileFailsUntilItIsThere) {
    const fs::path later = directory / "later.pem";
    TrustStore store(SystemTrustLocations{later, std::nullopt}, std::nullopt);
    const ContextPtr context = newContext();
    X509_STORE* own = SSL_CTX_get_cert_store(context.get());

    EXPECT_FALSE(store.useIn(context.get()));
    EXPECT_EQ(SSL_CTX_get_cert_store(context.get()), own);

    fs::copy_file(bundle, later);
    EXPECT_TRUE(store.useIn(context.get()));
    EXPECT_EQ(trustedNames(context.get()), std::set<std::string>{"file CA"});
}

}  // namespace
