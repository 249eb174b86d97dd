// "SETVALUE  ": configuration entries, a new server address (stored in the setting newServerIP,
// read at the next connect) and single values, kept in the core's ServerValues.
#pragma once

#include <functional>
#include <string>

#include "common/SettingsStore.h"
#include "core/Feature.h"
#include "net/ServerValues.h"

namespace rr::core {

class ValueCommands final : public Feature {
public:
    // relocate runs once when a configuration asks this client to relocate itself.
    ValueCommands(net::ServerValues& values, SettingsStore& settings, int instance,
                  std::function<void()> relocate);

    std::string_view name() const override { return "values"; }
    void attach(Registry& registry) override;

    void setValue(std::string_view frame);

private:
    net::ServerValues& values_;
    SettingsStore& settings_;
    int instance_;
    std::function<void()> relocate_;
    bool relocationRunning_ = false;
};

} // namespace rr::core
