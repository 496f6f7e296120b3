/*
 * Runs isLocalHost over a table of names and IPv4 and IPv6 literals, checking each accepted range
 * at its first and last address and just outside it, upper-case spellings, brackets, and forms
 * that must be refused.
 */
#include "client/session/LocalHost.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct HostCase {
    const char* name;
    // A string_view, so a host with an embedded NUL keeps its full length; the sv suffix on that
    // row is what keeps the bytes after the NUL.
    std::string_view host;
    bool local;
};

class LocalHost : public testing::TestWithParam<HostCase> {};

TEST_P(LocalHost, FollowsTheNameAndAddressRules) { EXPECT_EQ(isLocalHost(GetParam().host), GetParam().local); }

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Table, LocalHost,
    testing::Values(HostCase{"Localhost", "localhost", true}, HostCase{"LocalhostUpperCase", "LOCALHOST", true},
                    HostCase{"LocalhostTrailingDot", "localhost.", false},
                    HostCase{"LocalhostSuffix", "localhost.example.com", false},
                    HostCase{"OneLetterDotLocal", "a.local", true}, HostCase{"DotLocalUpperCase", "NAS.LOCAL", true},
                    HostCase{"DotLocalAlone", ".local", false}, HostCase{"LocalWithoutDot", "xlocal", false},
                    HostCase{"TenLow", "10.0.0.0", true}, HostCase{"TenHigh", "10.255.255.255", true},
                    HostCase{"Eleven", "11.0.0.1", false}, HostCase{"Loopback", "127.0.0.1", true},
                    HostCase{"LoopbackHigh", "127.255.255.255", true}, HostCase{"Private172Low", "172.16.0.0", true},
                    HostCase{"Private172High", "172.31.255.255", true}, HostCase{"Below172", "172.15.255.255", false},
                    HostCase{"Above172", "172.32.0.0", false}, HostCase{"Private192", "192.168.0.0", true},
                    HostCase{"Beside192", "192.169.0.1", false}, HostCase{"LinkLocal4", "169.254.0.0", true},
                    HostCase{"BesideLinkLocal4", "169.253.255.255", false}, HostCase{"Unspecified4", "0.0.0.0", false},
                    HostCase{"Public4", "8.8.8.8", false},
                    // inet_pton takes exactly four decimal parts: no short forms, no octal.
                    HostCase{"ShortForm", "127.1", false}, HostCase{"LeadingZero", "010.1.1.1", false},
                    HostCase{"BracketedIPv4", "[127.0.0.1]", true}, HostCase{"Loopback6", "::1", true},
                    HostCase{"BracketedLoopback6", "[::1]", true}, HostCase{"Unspecified6", "::", false},
                    HostCase{"Two6", "::2", false}, HostCase{"MappedLoopback", "::ffff:127.0.0.1", false},
                    HostCase{"UniqueLocalLow", "fc00::1", true}, HostCase{"UniqueLocalHigh", "fdff::1", true},
                    HostCase{"BelowUniqueLocal", "fbff::1", false}, HostCase{"LinkLocal6", "fe80::1", true},
                    HostCase{"LinkLocal6UpperCase", "FE80::1", true}, HostCase{"LinkLocal6High", "febf::1", true},
                    HostCase{"SiteLocal6", "fec0::1", false}, HostCase{"BelowLinkLocal6", "fe7f::1", false},
                    HostCase{"ZoneIndex", "fe80::1%en0", false}, HostCase{"Empty", "", false},
                    HostCase{"EmptyBrackets", "[]", false}, HostCase{"PublicName", "example.com", false},
                    // What C sees stops at the NUL, so the text must not count as the address before it.
                    HostCase{"EmbeddedNul", "127.0.0.1\0.example.com"sv, false}),
    TestSupport::CaseName{});

}  // namespace
