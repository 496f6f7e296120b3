/*
 * Tests TrustStore, which puts certificate authorities into OpenSSL client contexts. It draws on
 * the system locations, a PEM bundle and a hashed directory, plus an optional extra file. The
 * fixture makes four throwaway authorities, each with a server certificate it signed, and writes
 * only the authority certificates into a temporary directory: one in the bundle, one under its
 * hash name in the directory, one under a plain name there, and one in the extra file. Tests judge
 * trust by verifying server certificates against a context's store. They also check that a store
 * is shared across contexts and threads, that directory entries load only on lookup, that results
 * match a store set up as libcurl's is, and that a missing file is retried.
 */
#include "platform/urlsession/TrustStore.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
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

// Deleters let unique_ptr release OpenSSL objects with their matching free functions.
struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeContext {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct FreeVerification {
    void operator()(X509_STORE_CTX* verification) const { X509_STORE_CTX_free(verification); }
};
using CertificatePtr = std::unique_ptr<X509, FreeCertificate>;
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeKey>;
using ContextPtr = std::unique_ptr<SSL_CTX, FreeContext>;

// Setting both issuer and subject in the context lets extensions that refer to either be built;
// nodb means no configuration database is consulted.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // A gtest assertion in a void helper returns only from this helper, so the calling test
    // carries on.
    ASSERT_NE(extension, nullptr);
    // X509_add_ext stores its own copy, which is why the local extension is freed right after.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate named `name` for a new key, signed by the issuer (itself when there is none).
struct Issued {
    // The key and certificate are default member initializers, so they exist before the
    // constructor body fills the certificate in.
    KeyPtr key{EVP_EC_gen("P-256")};
    CertificatePtr certificate{X509_new()};

    Issued(const std::string& name, const Issued* issuer) {
        X509* made = certificate.get();
        X509_NAME* subject = X509_get_subject_name(made);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()),
                                   -1, -1, 0);
        X509* signer = issuer != nullptr ? issuer->certificate.get() : made;
        X509_set_issuer_name(made, X509_get_subject_name(signer));
        // Version 2 is X.509 v3, which extensions require.
        X509_set_version(made, 2);
        // Roots get serial 1 and issued certificates serial 2, so within one authority the two
        // never share a serial.
        ASN1_INTEGER_set(X509_get_serialNumber(made), issuer != nullptr ? 2 : 1);
        // Valid from a minute before now to an hour after, so a test run is well inside the
        // window.
        X509_gmtime_adj(X509_getm_notBefore(made), -60);
        X509_gmtime_adj(X509_getm_notAfter(made), 3600);
        X509_set_pubkey(made, key.get());
        // Only the root is a CA allowed to sign certificates; the server certificate is marked
        // CA:FALSE, so it cannot act as an intermediate.
        if (issuer == nullptr) {
            addExtension(made, signer, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(made, signer, NID_key_usage, "critical,keyCertSign");
        } else {
            addExtension(made, signer, NID_basic_constraints, "critical,CA:FALSE");
        }
        X509_sign(made, issuer != nullptr ? issuer->key.get() : key.get(), EVP_sha256());
    }
};

// A certificate authority and a server certificate it signed.
struct Authority {
    // self is declared before server, so it is constructed first and server can be signed by it;
    // the server is named after the authority, as in "file CA server".
    explicit Authority(const std::string& name) : self(name, nullptr), server(name + " server", &self) {}

    Issued self;
    Issued server;
};

// All certificates go into one file, in the given order.
void writePem(const fs::path& file, const std::vector<const X509*>& certificates) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (const X509* certificate : certificates) {
        PEM_write_X509(out, certificate);
    }
    std::fclose(out);
}

// The name OpenSSL looks the certificate up by in a hashed directory.
std::string hashedName(const X509* certificate) {
    // "%08lx.0" is eight hex digits plus ".0" and the terminator, 11 bytes, within the 16 given; a
    // hash of 0x1a2b3c4d gives "1a2b3c4d.0".
    char name[16];
    std::snprintf(name, sizeof name, "%08lx.0",
                  X509_NAME_hash_ex(X509_get_subject_name(certificate), nullptr, nullptr, nullptr));
    return name;
}

// The common names of the certificates the context's trust store holds now.
std::set<std::string> heldNames(SSL_CTX* context) {
    std::set<std::string> names;
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(SSL_CTX_get_cert_store(context));
    for (int index = 0; index < sk_X509_OBJECT_num(objects); ++index) {
        // Store objects that are not certificates give null here and are skipped.
        if (X509* certificate = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, index))) {
            char name[256];
            X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
            names.insert(name);
        }
    }
    return names;
}

// Whether a TLS handshake with this context would accept the server's certificate: its chain
// verified against the context's store, as OpenSSL verifies it then.
bool verifies(SSL_CTX* context, X509* server) {
    // No untrusted chain is passed, so the server certificate must be trusted itself or signed
    // directly by a certificate the store holds or can look up.
    const std::unique_ptr<X509_STORE_CTX, FreeVerification> verification(X509_STORE_CTX_new());
    if (!verification ||
        X509_STORE_CTX_init(verification.get(), SSL_CTX_get_cert_store(context), server, nullptr) != 1) {
        return false;
    }
    X509_STORE_CTX_set_purpose(verification.get(), X509_PURPOSE_SSL_SERVER);
    return X509_verify_cert(verification.get()) == 1;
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
    // Only authority certificates are written to disk; the server certificates stay in memory for
    // verifies().
    TrustStoreTest() {
        writePem(bundle, {file.self.certificate.get()});
        fs::create_directory(hashed);
        writePem(hashed / hashedName(inDirectory.self.certificate.get()), {inDirectory.self.certificate.get()});
        // Not a name OpenSSL's directory lookup would read.
        writePem(hashed / "unhashed.pem", {unhashed.self.certificate.get()});
        writePem(extraFile, {extraOne.self.certificate.get()});
    }
    ~TrustStoreTest() override { fs::remove_all(directory); }

    // The common names of the authorities whose server certificates the context accepts.
    std::set<std::string> trustedNames(SSL_CTX* context) const {
        std::set<std::string> names;
        for (const auto* authority : {&file, &inDirectory, &unhashed, &extraOne}) {
            if (verifies(context, authority->server.certificate.get())) {
                char name[256];
                X509_NAME_get_text_by_NID(X509_get_subject_name(authority->self.certificate.get()), NID_commonName,
                                          name, sizeof name);
                names.insert(name);
            }
        }
        return names;
    }

    // Declared first, so it is set before the paths built from it below.
    const fs::path directory = newTemporaryDirectory();
    fs::path bundle = directory / "bundle.pem";
    fs::path hashed = directory / "certs";
    fs::path extraFile = directory / "extra.pem";
    Authority file{"file CA"};
    Authority inDirectory{"directory CA"};
    Authority unhashed{"unhashed CA"};
    Authority extraOne{"extra CA"};
};

TEST_F(TrustStoreTest, ReadsTheSystemsAuthoritiesOnceForEveryContext) {
    TrustStore store(SystemTrustLocations{bundle, std::nullopt}, std::nullopt);
    const ContextPtr first = newContext();
    // The bundle is deleted right after this first use, so the later contexts succeed only if the
    // store does not read the file again.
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
        // Every later context gets the very store the first one uses, not a copy of it.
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
    // A false `directory` points at "absent", which is never created.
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

// Right after useIn only the bundle's authority is held. Verifying the directory CA's server
// certificate makes the store look that authority up by name, and only then is it held too.
TEST_F(TrustStoreTest, ReadsTheDirectoryForANameOnlyOnceAVerificationAsksForIt) {
    TrustStore store(SystemTrustLocations{bundle, hashed}, std::nullopt);
    const ContextPtr context = newContext();
    ASSERT_TRUE(store.useIn(context.get()));
    EXPECT_EQ(heldNames(context.get()), std::set<std::string>{"file CA"});

    EXPECT_TRUE(verifies(context.get(), inDirectory.server.certificate.get()));
    EXPECT_EQ(heldNames(context.get()), (std::set<std::string>{"file CA", "directory CA"}));
}

// With partial chains trusted, as libcurl's stores trust them, a server certificate the directory
// holds is trusted by itself, whoever signed it.
TEST_F(TrustStoreTest, TrustsAServerCertificateTheDirectoryHolds) {
    const Authority unknown("unknown CA");
    // Filed under the hash of the server certificate's own subject, which is the name a lookup for
    // that certificate uses.
    writePem(hashed / hashedName(unknown.server.certificate.get()), {unknown.server.certificate.get()});
    TrustStore store(SystemTrustLocations{bundle, hashed}, std::nullopt);
    const ContextPtr context = newContext();
    ASSERT_TRUE(store.useIn(context.get()));

    EXPECT_TRUE(verifies(context.get(), unknown.server.certificate.get()));
}

// libcurl's own store for the same places: the file read and the directory looked up by OpenSSL.
TEST_F(TrustStoreTest, AcceptsWhatAStoreReadingItsPlacesAsLibcurlDoesAccepts) {
    const Authority unknown("unknown CA");
    const Authority heldServer("held server CA");
    writePem(hashed / hashedName(heldServer.server.certificate.get()), {heldServer.server.certificate.get()});
    TrustStore store(SystemTrustLocations{bundle, hashed}, std::nullopt);
    const ContextPtr ours = newContext();
    ASSERT_TRUE(store.useIn(ours.get()));
    const ContextPtr libcurls = newContext();
    ASSERT_EQ(SSL_CTX_load_verify_locations(libcurls.get(), bundle.c_str(), hashed.c_str()), 1);
    // TRUSTED_FIRST and PARTIAL_CHAIN give this store the trust rules the TrustStore is compared
    // against.
    X509_STORE_set_flags(SSL_CTX_get_cert_store(libcurls.get()), X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);

    for (const Authority* authority :
         std::initializer_list<const Authority*>{&file, &inDirectory, &unhashed, &extraOne, &unknown, &heldServer}) {
        // Both the server and authority certificates of all six authorities are tried;
        // SCOPED_TRACE names whichever one differs.
        for (X509* certificate : {authority->server.certificate.get(), authority->self.certificate.get()}) {
            char name[256];
            X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
            SCOPED_TRACE(name);
            EXPECT_EQ(verifies(ours.get(), certificate), verifies(libcurls.get(), certificate));
        }
    }
}

// What the directory gives one thread's verification, the others verify with at once; under
// ThreadSanitizer this shows a certificate shared before its extensions are decoded.
TEST_F(TrustStoreTest, ThreadsVerifyingAtOnceShareWhatTheDirectoryGives) {
    // Here the authorities live only in the directory, so every verification needs a directory
    // lookup.
    std::vector<std::unique_ptr<Authority>> authorities;
    for (int index = 0; index < 4; ++index) {
        authorities.push_back(std::make_unique<Authority>("directory CA " + std::to_string(index)));
        writePem(hashed / hashedName(authorities.back()->self.certificate.get()),
                 {authorities.back()->self.certificate.get()});
    }
    TrustStore store(SystemTrustLocations{std::nullopt, hashed}, std::nullopt);
    constexpr int threads = 8;
    std::vector<ContextPtr> contexts;
    for (int thread = 0; thread < threads; ++thread) {
        contexts.push_back(newContext());
        ASSERT_TRUE(store.useIn(contexts.back().get()));
    }
    std::atomic<int> verified = 0;
    {
        std::vector<std::jthread> workers;
        for (int thread = 0; thread < threads; ++thread) {
            workers.emplace_back([&, thread] {
                for (std::size_t step = 0; step < authorities.size(); ++step) {
                    // Each thread starts at a different authority; with four, thread 5 checks 1,
                    // 2, 3, 0, so lookups for the same name overlap in time.
                    const auto& authority = authorities[(step + static_cast<std::size_t>(thread)) % authorities.size()];
                    if (verifies(contexts[static_cast<std::size_t>(thread)].get(),
                                 authority->server.certificate.get())) {
                        ++verified;
                    }
                }
            });
        }
    }
    // Every thread must verify every authority: 8 × 4 = 32.
    EXPECT_EQ(verified, threads * static_cast<int>(authorities.size()));
}

TEST_F(TrustStoreTest, AMissingSystemFileFailsUntilItIsThere) {
    const fs::path later = directory / "later.pem";
    TrustStore store(SystemTrustLocations{later, std::nullopt}, std::nullopt);
    const ContextPtr context = newContext();
    X509_STORE* own = SSL_CTX_get_cert_store(context.get());

    // A failed useIn leaves the context's own store in place.
    EXPECT_FALSE(store.useIn(context.get()));
    EXPECT_EQ(SSL_CTX_get_cert_store(context.get()), own);

    fs::copy_file(bundle, later);
    // The failure was not cached: once the file exists, the same store reads it and succeeds.
    EXPECT_TRUE(store.useIn(context.get()));
    EXPECT_EQ(trustedNames(context.get()), std::set<std::string>{"file CA"});
}

}  // namespace
