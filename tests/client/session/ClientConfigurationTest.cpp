/*
 * Tests which server URLs ClientConfiguration accepts for each data tier and how it stores them.
 * Both constructors go through expectConfiguration: the one taking a base URL, and the one taking
 * a base URL plus a URL that must name the same server. An accepted URL must come back from
 * baseURL() either as written or in the form the transport sends its authority, and configuring it
 * again must not change it; a refused one must throw ClientFailure::invalidServer. The sandbox
 * rows ask for https with nothing but a host, a plainly written port and an optional "/", while
 * the synthetic rows also take http, but only for local hosts.
 */
#include "client/session/ClientConfiguration.hpp"
#include "client/session/ClientFailure.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// Parses fixture text and throws invalid_argument when Url::URL::parse gives nothing, so every
// refused row must still be a parseable URL: its refusal has to come from ClientConfiguration and
// not from the parser.
Url::URL url(const char* text) {
    const std::optional<Url::URL> parsed = Url::URL::parse(text);
    if (!parsed) {
        throw std::invalid_argument("fixture is no URL");
    }
    return *parsed;
}

// Builds a configuration with `construct`: when `accepted`, it must keep the URL as `configured`
// (the typed text itself, not rebuilt from its parts, unless the transport sends its authority
// otherwise) and the tier, and configuring that URL again must change nothing; otherwise
// construction must fail with invalidServer.
template <class Construct>
void expectConfiguration(Construct construct, bool accepted, const char* configured, DataTier tier) {
    // construct runs inside the try so that its ClientFailure lands in the catch below; any other
    // exception escapes and fails the test.
    try {
        const ClientConfiguration configuration = construct();
        // A fatal assertion returns from this function, so a URL accepted against expectation
        // skips the checks after it.
        ASSERT_TRUE(accepted) << "accepted";
        // Compared as exact text, so a trailing "/" is kept when typed and not added when left
        // out.
        EXPECT_EQ(configuration.baseURL().absoluteString(), configured);
        EXPECT_EQ(configuration.tier(), tier);
        // The stored URL must itself pass and come back equal: normalising twice gives the same
        // URL.
        EXPECT_EQ(ClientConfiguration(configuration.baseURL(), tier).baseURL(), configuration.baseURL());
    } catch (const ClientFailure& failure) {
        EXPECT_FALSE(accepted) << "refused";
        // The only failure a refused URL may throw.
        EXPECT_EQ(failure, ClientFailure::invalidServer);
    }
}

struct ServerCase {
    const char* name;
    // URL text as typed into the configuration.
    const char* url;
    DataTier tier;
    // Whether construction must succeed.
    bool accepted;
    // The configured URL where it is not the typed one.
    const char* configured = nullptr;
};

class ServerURL : public testing::TestWithParam<ServerCase> {};

TEST_P(ServerURL, IsAcceptedOnlyUnderItsTiersRules) {
    const ServerCase& server = GetParam();
    expectConfiguration([&] { return ClientConfiguration(url(server.url), server.tier); }, server.accepted,
                        server.configured ? server.configured : server.url, server.tier);
}

// Short names for the two tiers keep each row on one line.
constexpr DataTier sandbox = DataTier::sandbox;
constexpr DataTier synthetic = DataTier::synthetic;

INSTANTIATE_TEST_SUITE_P(
    Table, ServerURL,
    testing::Values(
        ServerCase{"SandboxHostAlone", "https://api.example.com", sandbox, true},
        ServerCase{"SandboxRootPath", "https://api.example.com/", sandbox, true},
        ServerCase{"SandboxPort", "https://api.example.com:8443", sandbox, true},
        // The Host line leaves the scheme's default port out, so the proof must too.
        ServerCase{"SandboxDefaultPortWritten", "https://api.example.com:443/", sandbox, true,
                   "https://api.example.com/"},
        ServerCase{"SandboxHighestPort", "https://api.example.com:65535", sandbox, true},
        // Ports that the proof would name otherwise than the transport reads them: it sends to
        // 8443, to the default port or nowhere while the proof says ":08443", ":" or ":65536".
        ServerCase{"SandboxLeadingZeroPort", "https://api.example.com:08443", sandbox, false},
        ServerCase{"SandboxZeroBeforeZero", "https://api.example.com:00", sandbox, false},
        ServerCase{"SandboxEmptyPort", "https://api.example.com:", sandbox, false},
        ServerCase{"SandboxPortAboveRange", "https://api.example.com:65536", sandbox, false},
        ServerCase{"SandboxPortBeyond64Bits", "https://api.example.com:18446744073709551617", sandbox, false},
        ServerCase{"SandboxHostLetterCaseKept", "https://API.Example.com/", sandbox, true},
        // Hosts that libcurl sends in another form than typed: configured as sent, so that the
        // proof names the host of the request line.
        ServerCase{"SandboxUncompressedIPv6", "https://[0:0:0:0:0:0:0:1]:8443", sandbox, true, "https://[::1]:8443"},
        ServerCase{"SandboxShortIPv4", "https://127.1:8443", sandbox, true, "https://127.0.0.1:8443"},
        ServerCase{"SandboxDecimalIPv4", "https://2130706433:8443/", sandbox, true, "https://127.0.0.1:8443/"},
        ServerCase{"SandboxOctalIPv4", "https://0177.0.0.1:8443", sandbox, true, "https://127.0.0.1:8443"},
        ServerCase{"SandboxHexadecimalIPv4", "https://0x7f.1", sandbox, true, "https://127.0.0.1"},
        ServerCase{"SandboxEscapedName", "https://%61pi.Example.com", sandbox, true, "https://api.Example.com"},
        ServerCase{"SandboxCompressedIPv6Kept", "https://[::1]:8443", sandbox, true},
        ServerCase{"SandboxIPv4Kept", "https://127.0.0.1:8443/", sandbox, true},
        ServerCase{"SandboxTrailingDotKept", "https://api.example.com./", sandbox, true},
        // Hosts the transport cannot send at all, or only in a form the URL does not carry.
        ServerCase{"SandboxEscapedAt", "https://user%40api.example.com", sandbox, false},
        ServerCase{"SandboxEscapedSlash", "https://api.example.com%2Fapp", sandbox, false},
        ServerCase{"SandboxFutureIPLiteral", "https://[v1.x]", sandbox, false},
        ServerCase{"SandboxNameBeyondAscii", "https://caf%C3%A9.example", sandbox, false},
        // Sent as "a%25b.example", which libcurl would read as "a%b.example" from the configured URL.
        ServerCase{"SandboxEscapedPercent", "https://a%2525b.example", sandbox, false},
        ServerCase{"SandboxHttp", "http://api.example.com", sandbox, false},
        ServerCase{"SandboxHttpLocal", "http://localhost", sandbox, false},
        ServerCase{"SandboxFurtherPath", "https://api.example.com/app", sandbox, false},
        ServerCase{"SandboxDoubleSlashPath", "https://api.example.com//", sandbox, false},
        ServerCase{"SandboxUser", "https://user@api.example.com", sandbox, false},
        ServerCase{"SandboxEmptyUser", "https://@api.example.com", sandbox, false},
        ServerCase{"SandboxPassword", "https://:secret@api.example.com", sandbox, false},
        ServerCase{"SandboxEmptyQuery", "https://api.example.com?", sandbox, false},
        ServerCase{"SandboxQuery", "https://api.example.com/?a=1", sandbox, false},
        ServerCase{"SandboxEmptyFragment", "https://api.example.com#", sandbox, false},
        ServerCase{"SandboxFragment", "https://api.example.com/#top", sandbox, false},
        ServerCase{"SandboxUpperCaseScheme", "HTTPS://api.example.com", sandbox, false},
        ServerCase{"SandboxOtherScheme", "ftp://api.example.com", sandbox, false},
        ServerCase{"SandboxEmptyHost", "https://", sandbox, false},
        ServerCase{"SandboxEmptyHostRootPath", "https:///", sandbox, false},
        ServerCase{"SandboxNoAuthority", "https:api.example.com", sandbox, false},
        ServerCase{"SandboxNoScheme", "//api.example.com", sandbox, false},
        ServerCase{"SyntheticLocalhostHttp", "http://localhost", synthetic, true},
        ServerCase{"SyntheticLocalhostAnyCase", "https://LocalHost:8080/", synthetic, true},
        ServerCase{"SyntheticDotLocal", "http://printer.local", synthetic, true},
        ServerCase{"SyntheticLoopback", "http://127.0.0.1:8080", synthetic, true},
        ServerCase{"SyntheticLeadingZeroPort", "https://127.0.0.1:08443", synthetic, false},
        ServerCase{"SyntheticEmptyPort", "http://[::1]:", synthetic, false},
        ServerCase{"SyntheticTen", "http://10.1.2.3", synthetic, true},
        ServerCase{"SyntheticFirst172", "https://172.16.0.1", synthetic, true},
        ServerCase{"SyntheticLast172", "https://172.31.255.255", synthetic, true},
        ServerCase{"Synthetic192", "http://192.168.1.20", synthetic, true},
        ServerCase{"SyntheticLinkLocal4", "http://169.254.0.9", synthetic, true},
        ServerCase{"SyntheticLoopback6", "http://[::1]:8443", synthetic, true},
        ServerCase{"SyntheticUncompressedLoopback6", "http://[0:0:0:0:0:0:0:1]:8443", synthetic, true,
                   "http://[::1]:8443"},
        ServerCase{"SyntheticDefaultPortWritten", "http://localhost:80/", synthetic, true, "http://localhost/"},
        // The local-host test reads the host as typed: only four dotted decimal parts are IPv4.
        ServerCase{"SyntheticShortLoopback", "http://127.1", synthetic, false},
        ServerCase{"SyntheticUniqueLocal6", "https://[fd12::1]", synthetic, true},
        ServerCase{"SyntheticLinkLocal6", "http://[fe80::1]/", synthetic, true},
        ServerCase{"SyntheticPublicName", "http://api.example.com", synthetic, false},
        ServerCase{"SyntheticBelow172", "http://172.15.255.255", synthetic, false},
        ServerCase{"SyntheticAbove172", "http://172.32.0.1", synthetic, false},
        ServerCase{"SyntheticPublicAddress", "https://8.8.8.8", synthetic, false},
        ServerCase{"SyntheticUnspecified", "http://0.0.0.0", synthetic, false},
        ServerCase{"SyntheticMappedLoopback", "http://[::ffff:127.0.0.1]", synthetic, false},
        ServerCase{"SyntheticSiteLocal6", "http://[fec0::1]", synthetic, false},
        ServerCase{"SyntheticEncodedNul", "http://127.0.0.1%00.example.com", synthetic, false},
        ServerCase{"SyntheticOtherScheme", "ftp://localhost", synthetic, false},
        ServerCase{"SyntheticFurtherPath", "http://localhost/app/v1", synthetic, false},
        ServerCase{"SyntheticEmptyQuery", "http://localhost?", synthetic, false},
        ServerCase{"SyntheticUser", "http://me@localhost", synthetic, false}),
    TestSupport::CaseName{});

struct SameServerCase {
    const char* name;
    // URL the configuration keeps and must return.
    const char* baseURL;
    // Second URL, which must name the same server as baseURL.
    const char* sameServerAs;
    DataTier tier;
    // Whether construction must succeed.
    bool accepted;
    // Expected baseURL() where it differs from baseURL as typed.
    const char* configured = nullptr;
};

class SameServerURLs : public testing::TestWithParam<SameServerCase> {};

// The two-URL constructor must hold both URLs to the tier's rules and then compare their servers:
// the scheme, the host without regard to ASCII letter case, and the port, with an absent https
// port equal to 443. HostEscapedLetterCase decodes "%41PI" to "API", which matches "api" and is
// stored decoded; a leading-zero or empty port is refused whichever URL carries it.
TEST_P(SameServerURLs, MustNameOneServerAndPassBothRules) {
    const SameServerCase& server = GetParam();
    expectConfiguration([&] { return ClientConfiguration(url(server.baseURL), url(server.sameServerAs), server.tier); },
                        server.accepted, server.configured ? server.configured : server.baseURL, server.tier);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SameServerURLs,
    testing::Values(
        SameServerCase{"SameHostAndPort", "https://api.example.com", "https://api.example.com/", sandbox, true},
        SameServerCase{"HostLetterCase", "https://API.example.com", "https://api.EXAMPLE.com", sandbox, true},
        SameServerCase{"HostEscapedLetterCase", "https://%41PI.example.com", "https://api.example.com", sandbox, true,
                       "https://API.example.com"},
        // One server in Unicode lower case, but the transport sends such a name in its IDNA form.
        SameServerCase{"HostUnicodeLetterCase", "https://%C3%89.example", "https://%C3%A9.example", sandbox, false},
        SameServerCase{"AbsentPortIs443", "https://api.example.com", "https://api.example.com:443", sandbox, true},
        SameServerCase{"LeadingZeroPort", "https://api.example.com:0443", "https://api.example.com", sandbox, false},
        SameServerCase{"SecondHasLeadingZeroPort", "https://api.example.com", "https://api.example.com:0443", sandbox,
                       false},
        SameServerCase{"EmptyPort", "https://api.example.com:", "https://api.example.com", sandbox, false},
        SameServerCase{"OtherPort", "https://api.example.com:8443", "https://api.example.com", sandbox, false},
        SameServerCase{"OtherHost", "https://api.example.com", "https://www.example.com", sandbox, false},
        SameServerCase{"SecondIsHttp", "https://api.example.com", "http://api.example.com", sandbox, false},
        SameServerCase{"SecondHasPath", "https://api.example.com", "https://api.example.com/x", sandbox, false},
        SameServerCase{"SyntheticLocal", "https://localhost:8443", "https://LOCALHOST:8443", synthetic, true},
        // Both pass the sandbox rules, but the base is no local host: the synthetic tier refuses it.
        SameServerCase{"SyntheticPublicHost", "https://api.example.com", "https://api.example.com", synthetic, false},
        SameServerCase{"SyntheticHttp", "http://localhost", "http://localhost", synthetic, false}),
    TestSupport::CaseName{});

}  // namespace
