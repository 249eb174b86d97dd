/*
 * Holds a user and password until the first onKeySet, sends one login there, then wipes the
 * password and clears the user so that later key sets send nothing.
 */
#include "app/OneTimeLogin.h"

#include <algorithm>

namespace rr::app {

OneTimeLogin::OneTimeLogin(session::Session& session, std::string user, std::string password)
    : session_(session), user_(std::move(user)), password_(std::move(password)) {}

OneTimeLogin::~OneTimeLogin() {
    forget();
}

void OneTimeLogin::forget() {
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
}

void OneTimeLogin::onKeySet() {
    if (user_.empty() || password_.empty()) return;
    session_.sendLogin(user_, password_);
    forget();
    user_.clear();
}

} // namespace rr::app
