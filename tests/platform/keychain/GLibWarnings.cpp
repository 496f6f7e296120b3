/*
 * While a GLibWarnings object lives, GLib's warnings, criticals and errors go into one
 * process-wide list instead of GLib's default writer. Other levels, and everything logged outside
 * a capture, go to that writer. The writer is installed once per process. Construction starts a
 * capture with an empty list and refuses a second capture, and destruction ends it. Each access
 * holds the sink's mutex.
 */
#include "tests/platform/keychain/GLibWarnings.hpp"

#include <glib.h>

#include <mutex>
#include <stdexcept>
#include <string_view>

namespace TestSupport {

namespace {

// GLib takes one writer for the whole process, set once; it keeps what a living capture wants.
struct Sink {
    std::mutex mutex;
    bool capturing = false;
    std::vector<std::string> messages;
};

Sink& sink() {
    static Sink instance;
    return instance;
}

// "GLib-GIO: <message>".
std::string textOf(const GLogField* fields, gsize count) {
    std::string text;
    for (gsize index = 0; index < count; ++index) {
        const std::string_view key = fields[index].key;
        // Only NUL-terminated fields (negative length) are read; the others are skipped.
        if ((key == "GLIB_DOMAIN" || key == "MESSAGE") && fields[index].length < 0) {
            text += (text.empty() ? "" : ": ") + std::string(static_cast<const char*>(fields[index].value));
        }
    }
    return text;
}

GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
        const std::lock_guard lock(sink().mutex);
        if (sink().capturing) {
            sink().messages.push_back(textOf(fields, count));
            return G_LOG_WRITER_HANDLED;
        }
    }
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

GLibWarnings::GLibWarnings() {
    static std::once_flag installed;
    // GLib takes a writer function only once per process, so later captures reuse this one.
    std::call_once(installed, [] { g_log_set_writer_func(write, nullptr, nullptr); });
    const std::lock_guard lock(sink().mutex);
    if (sink().capturing) {
        throw std::logic_error("only one capture of GLib's warnings at a time");
    }
    sink().capturing = true;
    // Clearing here keeps an earlier capture's messages out of this one.
    sink().messages.clear();
}

GLibWarnings::~GLibWarnings() {
    const std::lock_guard lock(sink().mutex);
    sink().capturing = false;
}

std::vector<std::string> GLibWarnings::messages() const {
    const std::lock_guard lock(sink().mutex);
    return sink().messages;
}

}  // namespace TestSupport
