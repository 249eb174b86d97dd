// The headless client's "--login USER": one manual login with a password read at start, sent when
// the server has set the session key. The accepted login stores the session's token, which keeps
// the agent logged in from then on; the password is forgotten once sent.
#pragma once

#include <string>

#include "browse/Session.h"
#include "core/Feature.h"

namespace rr::app {

class OneTimeLogin final : public core::Feature {
public:
    OneTimeLogin(browse::Session& session, std::string user, std::string password);
    ~OneTimeLogin() override;

    std::string_view name() const override { return "one-time login"; }
    void attach(core::Registry&) override {}
    void onKeySet() override;

private:
    void forget();

    browse::Session& session_;
    std::string user_;
    std::string password_;
};

} // namespace rr::app
