/*
 * Reaches the desktop keyring through libsecret, which is loaded at first use, and stores each
 * token slot as a password under one schema, keyed by the attribute "slot". Each lookup, store and
 * erase runs through withTimeout, where a watchdog thread cancels the blocking call once time runs
 * out. The outcome is left in failed_ for the caller. available() probes once with a lookup of
 * slot 0 and keeps the answer. Built without libsecret, every call fails.
 */
#include "app/SecretServiceTokenStore.h"

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/SharedLibrary.h"
#include "common/Trace.h"

#ifdef RR_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace rr::app {

#ifdef RR_HAVE_LIBSECRET
namespace {

// libsecret (with GIO) is opened when the keyring is first asked, not at the program's start.
// clang-format off
#define RR_SECRET_FUNCTIONS(X) \
    X(secret_password_lookup_sync) \
    X(secret_password_store_sync) \
    X(secret_password_clear_sync) \
    X(secret_password_free) \
    X(g_cancellable_new) \
    X(g_cancellable_cancel) \
    X(g_object_unref) \
    X(g_error_free)
// clang-format on

RR_LIBRARY_API(SecretApi, secretLibrary, RR_SECRET_LIBRARY, RR_SECRET_FUNCTIONS)

// Only called after the library was found (hasLibrary).
const SecretApi& keyring() {
    // Dereferences without a check, so callers first test hasLibrary or the library's api.
    return *secretLibrary().api;
}

bool hasLibrary() {
    return secretLibrary().api != nullptr;
}

const SecretSchema* schema() {
    // A function-local static, built on the first call, so the same address serves every keyring
    // call. The entry with a null name ends the attribute list.
    static const SecretSchema s = {
        "org.riroridi.Token",
        SECRET_SCHEMA_NONE,
        {{"slot", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &s;
}

// Runs a blocking keyring call with a cancellable that a watchdog cancels after the timeout.
template <class Call> auto withTimeout(std::chrono::milliseconds timeout, Call call) {
    // The cancellable is unreferenced only after the watchdog has joined, so the watchdog never
    // touches a freed object.
    GCancellable* cancellable = keyring().g_cancellable_new();
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // The watchdog waits for done or for the timeout; on timeout it cancels the cancellable, and
    // the pending call returns with an error.
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, timeout, [&] { return done; })) keyring().g_cancellable_cancel(cancellable);
    });
    // The call runs on the calling thread. The watchdog holds locals by reference, so it must be
    // joined before this function returns.
    auto result = call(cancellable);
    {
        // done is set under the lock, so the watchdog's predicate cannot miss it between its check
        // and its wait.
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
    keyring().g_object_unref(cancellable);
    return result;
}

// A session bus to ask: without one GLib would try to start a bus of its own.
bool sessionBusThere() {
    // A set bus address counts as a bus; otherwise the bus socket must exist in the runtime
    // folder.
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::path(run) / "bus", ec);
    }
    return false;
}

std::string label(const std::string& slot) {
    return "riRoridi session token (" + slot + ")";
}

} // namespace
#endif

SecretServiceTokenStore::SecretServiceTokenStore(std::chrono::milliseconds timeout, LogFn log)
    : timeout_(timeout), log_(std::move(log)) {}

void SecretServiceTokenStore::log(std::string_view line) const {
    if (log_)
        log_(line);
    else
        traceRing().insertTrace(__LINE__, "token-store", "F", line);
}

bool SecretServiceTokenStore::available() {
    // A kept answer skips the probe, and this includes a kept false.
    if (available_) return *available_;
#ifdef RR_HAVE_LIBSECRET
    if (!sessionBusThere()) {
        available_ = false;
    } else if (const auto& library = secretLibrary(); !library.api) {
        available_ = false;
        log("keyring: " + library.error + "; the session token goes to the sealed file");
    } else {
        // Any lookup that answers counts, even one that finds no token, because an empty string
        // still has a value.
        available_ = lookup(tokenSlotName(0)).has_value();
        if (!*available_) log("keyring: no answer; the session token goes to the sealed file");
    }
#else
    available_ = false;
#endif
    return *available_;
}

std::optional<std::string> SecretServiceTokenStore::lookup(const std::string& slot) {
#ifdef RR_HAVE_LIBSECRET
    // A missing library counts as a failure, the same as a keyring error.
    if (!hasLibrary()) {
        failed_ = true;
        return std::nullopt;
    }
    GError* error = nullptr;
    gchar* value = withTimeout(timeout_, [&](GCancellable* c) {
        return keyring().secret_password_lookup_sync(schema(), c, &error, "slot", slot.c_str(), nullptr);
    });
    // Any error, including the cancellation after a timeout, gives nullopt, and the value is not
    // read.
    if (error) {
        log(std::string("keyring lookup failed: ") + error->message);
        keyring().g_error_free(error);
        failed_ = true;
        return std::nullopt;
    }
    failed_ = false;
    // A slot that holds nothing is not a failure: it gives an empty string, which differs from
    // nullopt.
    if (!value) return std::string();
    std::string token(value);
    // The token is copied before the keyring's buffer is freed with the library's own function.
    keyring().secret_password_free(value);
    return token;
#else
    (void)slot;
    failed_ = true;
    return std::nullopt;
#endif
}

bool SecretServiceTokenStore::store(const std::string& slot, std::string_view token) {
#ifdef RR_HAVE_LIBSECRET
    if (!hasLibrary()) {
        failed_ = true;
        return false;
    }
    GError* error = nullptr;
    const std::string value(token);
    const gboolean ok = withTimeout(timeout_, [&](GCancellable* c) {
        return keyring().secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label(slot).c_str(),
                                                    value.c_str(), c, &error, "slot", slot.c_str(), nullptr);
    });
    // The error is only logged and freed here; ok already tells whether the store happened.
    if (error) {
        log(std::string("keyring store failed: ") + error->message);
        keyring().g_error_free(error);
    }
    // failed_ follows the returned flag rather than the error.
    failed_ = !ok;
    return ok;
#else
    (void)slot;
    (void)token;
    failed_ = true;
    return false;
#endif
}

bool SecretServiceTokenStore::erase(const std::string& slot) {
#ifdef RR_HAVE_LIBSECRET
    if (!hasLibrary()) {
        failed_ = true;
        return false;
    }
    GError* error = nullptr;
    // The returned flag is ignored and only an error counts as failure, so clearing a slot that
    // holds nothing succeeds.
    withTimeout(timeout_, [&](GCancellable* c) {
        return keyring().secret_password_clear_sync(schema(), c, &error, "slot", slot.c_str(), nullptr);
    });
    if (error) {
        log(std::string("keyring clear failed: ") + error->message);
        keyring().g_error_free(error);
        failed_ = true;
        return false;
    }
    failed_ = false;
    return true;
#else
    (void)slot;
    failed_ = true;
    return false;
#endif
}

std::string SecretServiceTokenStore::readToken(int instance) {
    // A failed lookup returns empty without trying slot 0. Only an own slot that is empty falls
    // back to slot 0.
    const auto own = lookup(tokenSlotName(instance));
    if (!own) return {};
    if (!own->empty()) return *own;
    // A failed fallback lookup also gives an empty string; failed_ tells the two cases apart.
    return lookup(tokenSlotName(0)).value_or(std::string());
}

void SecretServiceTokenStore::writeToken(std::string_view token, int instance) {
    bool ok = true;
    for (const std::string& slot : {tokenSlotName(0), tokenSlotName(instance)})
        ok = (token.empty() ? erase(slot) : store(slot, token)) && ok;
    // Set again here because each store or erase rewrites failed_ on its own, which would hide an
    // earlier failure.
    failed_ = !ok;
}

void SecretServiceTokenStore::clear() {
    // Clears slot 0 and the instance slots 1 to 5; no other instance number is touched.
    bool ok = erase(tokenSlotName(0));
    for (int i = 1; i <= 5; ++i)
        ok = erase(tokenSlotName(i)) && ok;
    failed_ = !ok;
}

} // namespace rr::app
