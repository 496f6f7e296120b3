/*
 * Tests Url::URL. parse splits text into Components without normalizing it: absent parts come back
 * as nullopt and empty parts as empty strings. Text that is not a URL is refused. resolving joins
 * a reference to a base; it keeps the base's authority text byte for byte but still removes
 * literal dot segments from the path. withoutQueryAndFragment gives the text up to the query or
 * fragment.
 */
#include "platform/url/URL.hpp"

#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

namespace {

using Url::URL;

// Shorthand for an absent component in the table rows.
std::optional<std::string> none() { return std::nullopt; }

struct Split {
    const char* name;
    const char* text;
    Url::Components expected;
};

class URLComponents : public testing::TestWithParam<Split> {};

TEST_P(URLComponents, AreReportedAsWritten) {
    const auto url = URL::parse(GetParam().text);
    ASSERT_TRUE(url.has_value());
    const Url::Components& got = url->components();
    const Url::Components& want = GetParam().expected;
    // The text must come back unchanged, so parse keeps the original spelling alongside the split
    // parts.
    EXPECT_EQ(url->absoluteString(), GetParam().text);
    EXPECT_EQ(got.scheme, want.scheme);
    EXPECT_EQ(got.user, want.user);
    EXPECT_EQ(got.password, want.password);
    EXPECT_EQ(got.host, want.host);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.query, want.query);
    EXPECT_EQ(got.fragment, want.fragment);
}

// Components run: scheme, user, password, host, port, path, query, fragment. A trailing ? or #
// gives an empty but present query or fragment, and a user before @ may be empty. Userinfo and
// host are percent-decoded, so p%41 becomes pA. An IPv6 host loses its brackets. Without // there
// is no host and the rest is the path.
INSTANTIATE_TEST_SUITE_P(
    Table, URLComponents,
    testing::Values(
        Split{"hostAlone", "https://h", {"https", none(), none(), "h", none(), "", none(), none()}},
        Split{"rootPath", "https://h/", {"https", none(), none(), "h", none(), "/", none(), none()}},
        Split{"emptyQuery", "https://h?", {"https", none(), none(), "h", none(), "", "", none()}},
        Split{"emptyFragment", "https://h#", {"https", none(), none(), "h", none(), "", none(), ""}},
        Split{"userAndPassword",
              "https://u:p%41@h:8443/a/b?q=1#f",
              {"https", "u", "pA", "h", "8443", "/a/b", "q=1", "f"}},
        Split{"emptyUser", "https://@h", {"https", "", none(), "h", none(), "", none(), none()}},
        Split{"ipv6", "https://[::1]:8443/", {"https", none(), none(), "::1", "8443", "/", none(), none()}},
        Split{"schemeCaseKept", "HTTPS://Host", {"HTTPS", none(), none(), "Host", none(), "", none(), none()}},
        Split{"emptyHost", "http://", {"http", none(), none(), "", none(), "", none(), none()}},
        Split{"noAuthority", "https:h", {"https", none(), none(), none(), none(), "h", none(), none()}},
        Split{
            "decodedHost", "https://loc%61lhost", {"https", none(), none(), "localhost", none(), "", none(), none()}}),
    TestSupport::CaseName{});

TEST(URL, RefusesTextThatIsNoURL) {
    // Refused, in order: a space in the host, an IPv6 zone identifier, an unclosed bracket, a
    // space in the scheme, a control byte in the path, and two ports that are not all digits.
    for (const char* text : {"https://h h", "https://[fe80::1%en0]/", "https://[::1", "ht tp://h", "https://h/\x01",
                             "https://h:8a", "https://h:-1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(URL::parse(text).has_value());
    }
}

TEST(URL, ResolvesAnAbsolutePathAgainstEitherFormOfABase) {
    for (const char* base : {"https://h", "https://h/"}) {
        SCOPED_TRACE(base);
        // The reference's percent escapes survive untouched, and a base with or without a trailing
        // slash gives the same result.
        const auto resolved = URL::parse(base)->resolving("/app/v1/portfolios/P%201%2F%C3%A4/payouts?cursor=a%2Bb%20c");
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->absoluteString(), "https://h/app/v1/portfolios/P%201%2F%C3%A4/payouts?cursor=a%2Bb%20c");
    }
    EXPECT_EQ(URL::parse("https://H:8443")->resolving("/x")->absoluteString(), "https://H:8443/x");
    // A base with no scheme still parses but cannot resolve a reference.
    EXPECT_FALSE(URL::parse("/relative")->resolving("/x").has_value());
    // A reference that is not valid URL text gives nullopt rather than an escaped result.
    EXPECT_FALSE(URL::parse("https://h")->resolving("/a b").has_value());
}

struct Resolution {
    const char* name;
    const char* base;
    const char* reference;
    const char* expected;
};

// Makes gtest print only the row's name for a Resolution value.
void PrintTo(const Resolution& resolution, std::ostream* out) { *out << resolution.name; }

class URLResolution : public testing::TestWithParam<Resolution> {};

// The result names the server exactly as the base (or a reference with its own authority) wrote
// it: a server that compares a proof's URL with its own text must find its own text.
TEST_P(URLResolution, KeepsTheAuthorityAsWritten) {
    const auto resolved = URL::parse(GetParam().base)->resolving(GetParam().reference);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->absoluteString(), GetParam().expected);
}

// Authority rows keep IPv6 compression and hex case, an IPv4 port, upper-case names with a
// trailing dot, scheme case and an explicit default port. Path rows keep %2E segments and empty
// segments. Literal . and .. segments are removed, and a trailing .. leaves a slash. Dots inside
// segments, the query or the fragment stay. A reference with its own authority or scheme replaces
// the base's.
INSTANTIATE_TEST_SUITE_P(
    Table, URLResolution,
    testing::Values(
        Resolution{"ipv6Compressed", "https://[2001:db8::1]", "/app/v1/portfolios",
                   "https://[2001:db8::1]/app/v1/portfolios"},
        Resolution{"ipv6LoopbackWithPort", "http://[::1]:8443", "/app/v1/portfolios?cursor=c%2B1",
                   "http://[::1]:8443/app/v1/portfolios?cursor=c%2B1"},
        Resolution{"ipv6UpperCaseDigits", "https://[2001:DB8:0:0::A]/", "/x", "https://[2001:DB8:0:0::A]/x"},
        Resolution{"ipv6WithDottedTail", "https://[::ffff:192.0.2.1]", "/x", "https://[::ffff:192.0.2.1]/x"},
        Resolution{"ipv4WithPort", "https://192.0.2.1:8443/", "/app/v1/data-status",
                   "https://192.0.2.1:8443/app/v1/data-status"},
        Resolution{"nameWithUpperCaseAndTrailingDot", "https://API.Example.COM./", "/x", "https://API.Example.COM./x"},
        Resolution{"schemeCaseAndDefaultPort", "HTTPS://Host:443", "/x", "HTTPS://Host:443/x"},
        Resolution{"encodedDotSegmentsStay", "https://h", "/app/v1/portfolios/%2E%2E/holdings/%2E",
                   "https://h/app/v1/portfolios/%2E%2E/holdings/%2E"},
        Resolution{"emptySegmentStays", "https://h/", "/app/v1/portfolios//holdings/h",
                   "https://h/app/v1/portfolios//holdings/h"},
        Resolution{"dotSegmentsAreStillRemoved", "https://[::1]", "/a/./b/../c", "https://[::1]/a/c"},
        Resolution{"trailingDotSegmentsAreRemoved", "https://h", "/a/b/..", "https://h/a/"},
        Resolution{"dotsWithinSegmentsStay", "https://h", "/a/.b/..c/.../", "https://h/a/.b/..c/.../"},
        Resolution{"emptyQueryAndFragmentStay", "https://h:1/base", "/x?#", "https://h:1/x?#"},
        Resolution{"dotsInTheQueryStay", "https://h", "/x?/../y#/./z", "https://h/x?/../y#/./z"},
        Resolution{"userInfoOfTheBaseStays", "https://u:p%40@h/", "/x", "https://u:p%40@h/x"},
        Resolution{"baseWithoutAuthority", "urn:a", "/x", "urn:/x"},
        Resolution{"queryAlone", "https://[::1]", "?q", "https://[::1]?q"},
        Resolution{"referenceAuthority", "https://h", "//[2001:db8::2]:1/x", "https://[2001:db8::2]:1/x"},
        Resolution{"referenceScheme", "https://h", "HTTP://[2001:db8::3]/x", "HTTP://[2001:db8::3]/x"}),
    TestSupport::CaseName{});

TEST(URL, DropsQueryAndFragment) {
    EXPECT_EQ(URL::parse("https://h:1/a/b?c=d#e")->withoutQueryAndFragment(), "https://h:1/a/b");
    // The # comes before the ?, so ?x is part of the fragment and goes with it.
    EXPECT_EQ(URL::parse("https://h/a#e?x")->withoutQueryAndFragment(), "https://h/a");
    EXPECT_EQ(URL::parse("https://h")->withoutQueryAndFragment(), "https://h");
}

}  // namespace
