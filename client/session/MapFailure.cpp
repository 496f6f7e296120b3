/*
 * Rethrows the error to match its type; each ClientError wrapper is swapped for its underlying
 * error and the loop runs again, so nested wrappers are peeled one per pass.
 */
#include "client/session/MapFailure.hpp"

#include "platform/concurrency/CancellationError.hpp"
#include "platform/openapi/ClientError.hpp"
#include "platform/urlsession/URLError.hpp"

ClientFailure mapFailure(std::exception_ptr error) noexcept {
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const OpenAPIRuntime::ClientError& wrapper) {
            // A wrapper with no underlying error ends the loop and gives invalidResponse.
            error = wrapper.underlyingError();
            continue;
        } catch (const ClientFailure& failure) {
            return failure;
        } catch (const Concurrency::CancellationError&) {
            return ClientFailure::cancelled;
        } catch (const UrlSession::URLError& loading) {
            // Only the cancelled code counts as cancellation; every other URL loading code, a
            // timeout included, reads as offline.
            return loading.code() == UrlSession::URLError::Code::cancelled ? ClientFailure::cancelled
                                                                           : ClientFailure::offline;
        } catch (...) {
            return ClientFailure::invalidResponse;
        }
    }
    return ClientFailure::invalidResponse;
}
