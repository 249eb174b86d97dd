// The login session as the browsing features read it, set by the test: who is logged in, the
// company in use, and the session's events, sent when the test says so.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/Session.h"

namespace rr::test {

class FakeSessionState final : public session::SessionState {
public:
    const std::string& loggedInUser() const override { return user; }
    const std::string& companyNr() const override { return company; }
    const std::string& companyName() const override { return companyNameText; }
    bool isMaster() const override { return master; }
    bool passiveMode() const override { return passive; }
    std::string usedCompany() const override { return used.empty() ? company : used; }
    void subscribe(std::function<void(session::SessionEvent)> listener) override {
        listeners.push_back(std::move(listener));
    }
    void emit(session::SessionEvent e) {
        for (const auto& l : listeners)
            l(e);
    }

    std::string user = "OLA";
    std::string company = "001";
    std::string companyNameText = "Firma AS";
    std::string used; // the company selector's choice ("*  " for all); empty: the login company
    bool master = false;
    bool passive = false;
    std::vector<std::function<void(session::SessionEvent)>> listeners;
};

} // namespace rr::test
