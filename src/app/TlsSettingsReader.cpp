/*
 * Reads the tls key of section general, trimmed and compared without regard to case, and returns
 * default settings when it reads as off. Otherwise TLS is enabled, and the CA file and server name
 * are read, trimmed, from the same section.
 */
#include "app/TlsSettingsReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "common/Text.h"

namespace rr::app {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

net::TlsSettings readTlsSettings(SettingsStore& settings,
                                 const std::function<void(const std::string&)>& log) {
    // An empty value is in the off list, so a blank key leaves TLS off.
    constexpr std::array<std::string_view, 5> kOff = {"", "off", "no", "false", "0"};
    constexpr std::array<std::string_view, 4> kOn = {"on", "yes", "true", "1"};
    net::TlsSettings tls;
    const std::string value = trim(settings.readSetting("tls", SettingsStore::kGeneral));
    // " ON " trims to "ON" and lowers to "on", which is in the on list, so nothing is logged.
    const std::string v = lower(value);
    if (std::find(kOff.begin(), kOff.end(), v) != kOff.end()) return tls;
    tls.enabled = true;
    // The log quotes the trimmed value as written, not the lowered one. It is skipped when no log
    // function is given.
    if (std::find(kOn.begin(), kOn.end(), v) == kOn.end() && log)
        log("settings key tls has the value \"" + value + "\", which is neither on nor off: read as on");
    tls.caFile = trim(settings.readSetting("tlsCaFile", SettingsStore::kGeneral));
    tls.serverName = trim(settings.readSetting("tlsServerName", SettingsStore::kGeneral));
    return tls;
}

} // namespace rr::app
