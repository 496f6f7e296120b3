#pragma once

#include "platform/urlsession/URLError.hpp"

#include <curl/curl.h>

namespace UrlSession {

// The URL loading error that a failed libcurl transfer stands for. An abort by one of the
// transfer's own callbacks (CURLE_ABORTED_BY_CALLBACK) is unknown here: only the callback knows
// why it aborted.
[[nodiscard]] URLError::Code urlErrorCode(CURLcode result);

}  // namespace UrlSession
