#pragma once

#include "platform/urlsession/URLError.hpp"

#include <curl/curl.h>

namespace UrlSession {

// The URL loading error that a failed libcurl transfer stands for.
[[nodiscard]] URLError::Code urlErrorCode(CURLcode result);

}  // namespace UrlSession
