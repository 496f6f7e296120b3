/*
 * Runs one synthetic service on each loopback address for the whole suite and, for each typed form
 * of the server, enrols, signs in and reads through a fresh ClientDevice pointed at that form. The
 * service's test controls record, for each proof, the URL its request went to and the URL the
 * proof names. The test compares both with the authority the form is expected to go out as. Forms
 * that need IPv6 are skipped only when the IPv6 service did not start and the machine cannot bind
 * its IPv6 loopback.
 */
#include "client/session/ClientConfiguration.hpp"

#include "tests/e2e/ClientDevice.hpp"
#include "tests/support/CaseName.hpp"
#include "tests/support/SyntheticService.hpp"
#include "tests/support/TestControls.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

// The server typed in the forms a user may type it, some of which libcurl sends otherwise than
// written: each signs in and reads, and the service sees every proof name exactly the URL that its
// request went to.
namespace EndToEnd {
namespace {

using TestSupport::TestControls;

enum class Loopback { ipv4, ipv6 };

// One service on a loopback address, started for the suite.
struct LoopbackService {
    std::unique_ptr<SyntheticService> service;
    std::unique_ptr<TestControls> controls;
    std::string startFailure;

    // Any exception from starting is kept as text rather than thrown, so an address that cannot be
    // listened on leaves the other address usable, and the test reports the text later.
    void start(const char* address) {
        try {
            service = std::make_unique<SyntheticService>(std::vector<std::string>{"--listen-address", address});
            controls = std::make_unique<TestControls>(service->baseURL(), service->caCertificate());
        } catch (const std::exception& failure) {
            startFailure = failure.what();
            service.reset();
        }
    }

    // The controls go first, before the service they talk to.
    void stop() {
        controls.reset();
        service.reset();
    }
};

// Whether this machine has an IPv6 loopback to listen on at all.
bool hasIPv6Loopback() {
    // Binds an unconnected socket to [::1] with port zero, so the system picks any free port; the
    // socket is closed at once whatever the result.
    const int socket = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (socket < 0) {
        return false;
    }
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

struct ServerForm {
    const char* name;
    // "{port}" stands for the service's port in both.
    const char* typed;
    const char* sentAuthority;
    Loopback loopback;
};

// Replaces every "{port}" (6 characters) with the port of the service's base URL, searching again
// from the start after each replacement. For example, "[::1]:{port}" with port 8443 becomes
// "[::1]:8443".
std::string withPort(std::string text, const SyntheticService& service) {
    const std::string port = service.baseURL().components().port.value();
    for (std::size_t at = text.find("{port}"); at != std::string::npos; at = text.find("{port}")) {
        text.replace(at, 6, port);
    }
    return text;
}

class ServerForms : public testing::TestWithParam<ServerForm> {
protected:
    // Both services start once for the whole suite; a start that fails is recorded, not thrown.
    static void SetUpTestSuite() {
        ipv4_.start("127.0.0.1");
        ipv6_.start("::1");
    }
    static void TearDownTestSuite() {
        ipv4_.stop();
        ipv6_.stop();
    }

    static LoopbackService ipv4_;
    static LoopbackService ipv6_;
};

LoopbackService ServerForms::ipv4_;
LoopbackService ServerForms::ipv6_;

TEST_P(ServerForms, SignInAndReadWithProofsThatNameTheURLOfTheirRequest) {
    const ServerForm& form = GetParam();
    LoopbackService& running = form.loopback == Loopback::ipv6 ? ipv6_ : ipv4_;
    // A failed IPv6 start on a machine that does have an IPv6 loopback is not skipped; it fails at
    // the assertion below with the recorded start failure.
    if (!running.service && form.loopback == Loopback::ipv6 && !hasIPv6Loopback()) {
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    ASSERT_TRUE(running.service) << running.startFailure;
    // Clears what earlier tests left, so the proof targets read below are only this test's.
    running.controls->reset();

    // The typed form must parse as a URL, and the device then uses it as its server.
    const std::optional<Url::URL> typed = Url::URL::parse(withPort(form.typed, *running.service));
    ASSERT_TRUE(typed);
    ClientDevice device(*running.service, *typed);
    device.enrolAndSignIn();
    (void)device.session->dataStatus({});

    // Sign-in and the read carry proofs; the enrolment none.
    const std::vector<TestControls::ProofTarget> targets = running.controls->proofTargets();
    ASSERT_EQ(targets.size(), 2u);
    // The expected origin is https followed by the authority the form should go out as, with the
    // real port.
    const std::string origin = "https://" + withPort(form.sentAuthority, *running.service);
    EXPECT_EQ(targets[0].requestURL, origin + "/app/v1/auth/session");
    EXPECT_EQ(targets[1].requestURL, origin + "/app/v1/data-status");
    for (const TestControls::ProofTarget& target : targets) {
        EXPECT_EQ(target.claimedURL, target.requestURL);
    }
}

// Typed and sent forms differ where an address is uncompressed IPv6, or IPv4 written short, as one
// decimal number or in octal; those are expected as the canonical address. A host name keeps its
// case, and a trailing slash in the typed form does not change the expected URLs.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerForms,
    testing::Values(ServerForm{"UncompressedIPv6", "https://[0:0:0:0:0:0:0:1]:{port}", "[::1]:{port}", Loopback::ipv6},
                    ServerForm{"CompressedIPv6", "https://[::1]:{port}/", "[::1]:{port}", Loopback::ipv6},
                    ServerForm{"ShortIPv4", "https://127.1:{port}", "127.0.0.1:{port}", Loopback::ipv4},
                    ServerForm{"DecimalIPv4", "https://2130706433:{port}", "127.0.0.1:{port}", Loopback::ipv4},
                    ServerForm{"OctalIPv4", "https://0177.0.0.1:{port}", "127.0.0.1:{port}", Loopback::ipv4},
                    ServerForm{"DottedQuad", "https://127.0.0.1:{port}", "127.0.0.1:{port}", Loopback::ipv4},
                    ServerForm{"NameInUpperCase", "https://LocalHost:{port}/", "LocalHost:{port}", Loopback::ipv4}),
    TestSupport::CaseName{});

}  // namespace
}  // namespace EndToEnd
