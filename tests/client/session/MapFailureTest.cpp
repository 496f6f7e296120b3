/*
 * Checks that mapFailure turns every kind of thrown error into exactly one ClientFailure, using a
 * parameterised table of error factories and their expected results. The factories build real
 * exceptions, such as a ClientError wrapper nested once or twice, URL load errors, task
 * cancellation and a genuine JSON parse failure. The table shows that wrappers are looked through
 * to their underlying error, that cancellation from any source becomes cancelled, and that URL
 * errors other than cancellation become offline. Anything unrecognised becomes invalidResponse,
 * including a wrapper with no underlying error, a non-exception value and an empty exception_ptr.
 */
#include "client/session/MapFailure.hpp"
#include "platform/concurrency/CancellationError.hpp"
#include "platform/json/Errors.hpp"
#include "platform/json/Parse.hpp"
#include "platform/openapi/ClientError.hpp"
#include "platform/urlsession/TransportSetupFailure.hpp"
#include "platform/urlsession/URLError.hpp"
#include "tests/support/CaseName.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using UrlSession::URLError;

// Wraps an error in the ClientError that the OpenAPI runtime throws around middleware failures.
// Applying it twice, as DoublyWrappedTimeOut does, shows that mapFailure unwraps more than one
// layer.
std::exception_ptr wrapped(std::exception_ptr underlying) {
    return std::make_exception_ptr(
        OpenAPIRuntime::ClientError("listTrades", "Middleware threw an error.", std::move(underlying)));
}

std::exception_ptr urlError(URLError::Code code) { return std::make_exception_ptr(URLError(code)); }

// Produces a real parse exception by parsing truncated JSON, so the test does not depend on how
// the parser's error type is built. If the text ever parsed, the logic_error would make the case
// fail loudly instead of passing an empty pointer.
std::exception_ptr parseError() {
    try {
        (void)Json::parse("{\"meta\":");
    } catch (...) {
        return std::current_exception();
    }
    throw std::logic_error("the text parsed");
}

// The error is stored as a factory so that each test run builds its own exception_ptr when the
// test body runs.
struct FailureCase {
    const char* name;
    std::function<std::exception_ptr()> error;
    ClientFailure expected;
};

class MapFailure : public testing::TestWithParam<FailureCase> {};

// Each row passes the factory's result straight to mapFailure. The NoError row shows that even a
// null exception_ptr yields invalidResponse rather than throwing.
TEST_P(MapFailure, GivesOneClientFailure) { EXPECT_EQ(mapFailure(GetParam().error()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, MapFailure,
    testing::Values(
        FailureCase{"ClientFailureKept", [] { return std::make_exception_ptr(ClientFailure::http(404)); },
                    ClientFailure::http(404)},
        FailureCase{"WrappedClientFailure", [] { return wrapped(std::make_exception_ptr(ClientFailure::wrongTier)); },
                    ClientFailure::wrongTier},
        FailureCase{"DoublyWrappedTimeOut", [] { return wrapped(wrapped(urlError(URLError::Code::timedOut))); },
                    ClientFailure::offline},
        FailureCase{"UrlLoadCancelled", [] { return urlError(URLError::Code::cancelled); }, ClientFailure::cancelled},
        FailureCase{"WrappedUrlLoadCancelled", [] { return wrapped(urlError(URLError::Code::cancelled)); },
                    ClientFailure::cancelled},
        FailureCase{"TaskCancelled", [] { return std::make_exception_ptr(Concurrency::CancellationError{}); },
                    ClientFailure::cancelled},
        FailureCase{"WrappedTaskCancelled",
                    [] { return wrapped(std::make_exception_ptr(Concurrency::CancellationError{})); },
                    ClientFailure::cancelled},
        FailureCase{"HostNotFound", [] { return urlError(URLError::Code::cannotFindHost); }, ClientFailure::offline},
        FailureCase{"SecureConnectionFailed", [] { return urlError(URLError::Code::secureConnectionFailed); },
                    ClientFailure::offline},
        FailureCase{"BadServerResponse", [] { return urlError(URLError::Code::badServerResponse); },
                    ClientFailure::offline},
        FailureCase{"UnknownUrlError", [] { return urlError(URLError::Code::unknown); }, ClientFailure::offline},
        FailureCase{"JsonParseError", parseError, ClientFailure::invalidResponse},
        FailureCase{"WrappedDecodingError",
                    [] {
                        return wrapped(std::make_exception_ptr(Json::DecodingError(
                            Json::DecodingError::Kind::keyNotFound, {"meta"}, "No value for the key.")));
                    },
                    ClientFailure::invalidResponse},
        FailureCase{"TransportSetupFailure",
                    [] {
                        return std::make_exception_ptr(
                            UrlSession::TransportSetupFailure("No transfer handle could be made."));
                    },
                    ClientFailure::invalidResponse},
        FailureCase{"OtherStandardError", [] { return std::make_exception_ptr(std::runtime_error("key store")); },
                    ClientFailure::invalidResponse},
        FailureCase{"NotAnException", [] { return std::make_exception_ptr(42); }, ClientFailure::invalidResponse},
        FailureCase{"WrapperWithoutUnderlyingError", [] { return wrapped(nullptr); }, ClientFailure::invalidResponse},
        FailureCase{"NoError", [] { return std::exception_ptr{}; }, ClientFailure::invalidResponse}),
    TestSupport::CaseName{});

}  // namespace
