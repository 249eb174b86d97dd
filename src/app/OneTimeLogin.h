// The headless client's "--login USER": one manual login with a password read at start, sent when
// the server has set the session key. The accepted login stores the session's token, which keeps
// the agent logged in from then on; the password is forgotten once sent.
#pragma once

#include <string>

#include "core/Feature.h"
#include "session/Session.h"

namespace rr::app {

class OneTimeLogin final : public core::Feature {
public:
    OneTimeLogin(session::Session& session, std::string user, std::string password);
    ~OneTimeLogin() override;

    std::string_view name() const override { return "one-time login"; }
    void attach(core::Registry&) override {}
    void onKeySet() override;

private:
    void forget();

    session::Session& session_;
    std::string user_;
    std::string password_;
};

} // namespace rr::app
