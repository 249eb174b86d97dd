// The session token in the desktop's keyring (Secret Service, through libsecret), under the schema
// "org.riroridi.Token" with the attribute "slot" ("general" or "instance-NN"). Every call runs with
// a short timeout: a keyring that does not answer (none running, a locked one waiting for a
// prompt) counts as a failure, and the caller falls back to the sealed file.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "session/TokenStore.h"

namespace rr::app {

class SecretServiceTokenStore : public TokenStore {
public:
    using LogFn = std::function<void(std::string_view)>;

    explicit SecretServiceTokenStore(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000),
                                     LogFn log = {});

    // Whether the program was built with libsecret, a session bus is there and a keyring answered a
    // lookup within the timeout. Asked once; the answer is kept.
    bool available();

    std::string readToken(int instance) override;
    void writeToken(std::string_view token, int instance) override;
    void clear() override;

    // Whether the last call failed (no answer, an error); the caller then uses its fallback.
    bool failed() const { return failed_; }

    // Slot-level calls: nullopt / false on failure.
    std::optional<std::string> lookup(const std::string& slot);
    bool store(const std::string& slot, std::string_view token);
    bool erase(const std::string& slot);

private:
    void log(std::string_view line) const;

    std::chrono::milliseconds timeout_;
    LogFn log_;
    std::optional<bool> available_;
    bool failed_ = false;
};

} // namespace rr::app
