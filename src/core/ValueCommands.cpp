/*
 * Applies each SETVALUE command to the shared ServerValues, stores a server address it yields as
 * newServerIP for this instance, and starts the relocate callback when relocation is asked.
 */
#include "core/ValueCommands.h"

#include "core/Registry.h"
#include "net/Frame.h"

namespace rr::core {

ValueCommands::ValueCommands(net::ServerValues& values, SettingsStore& settings, int instance,
                             std::function<void()> relocate)
    : values_(values), settings_(settings), instance_(instance), relocate_(std::move(relocate)) {}

void ValueCommands::attach(Registry& registry) {
    registry.command("SETVALUE", [this](std::string_view frame) { setValue(frame); });
}

void ValueCommands::setValue(std::string_view frame) {
    if (auto address = values_.apply(net::parseSetValue(net::commandText(frame))))
        settings_.writeSetting("newServerIP", instance_, *address);
    // The flag is never cleared, so the callback runs at most once per object.
    if (values_.relocateRequested() && !relocationRunning_) {
        relocationRunning_ = true;
        if (relocate_) relocate_();
    }
}

} // namespace rr::core
