/*
 * Checks how readTlsSettings turns the general section's tls, tlsCaFile and tlsServerName keys
 * into net::TlsSettings. It logs through the given callback when the tls value is not understood.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TlsSettingsReader.h"
#include "support/FakeSettings.h"

namespace rr::app {
namespace {

TEST(TlsSettingsReaderTest, TlsIsOffUnlessTurnedOnAndAnUnknownValueCountsAsOn) {
    struct Case {
        const char* value; // of key tls; nullptr: no key
        bool enabled;
        bool logged;
    };
    // A missing or empty value and the usual false words turn TLS off, and the usual true words
    // turn it on, with case and surrounding blanks ignored. Any other text turns it on and logs
    // one line.
    const std::vector<Case> cases = {
        {nullptr, false, false}, {"", false, false},      {"off", false, false}, {"No", false, false},
        {"0", false, false},     {"false", false, false}, {"on", true, false},   {" ON ", true, false},
        {"yes", true, false},    {"1", true, false},      {"true", true, false}, {"onn", true, true},
        {"enabled", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "(none)" : c.value);
        test::FakeSettings settings;
        if (c.value != nullptr) settings.put("general", "tls", c.value);
        // The other two keys are set in every case, so whether they appear in the result depends
        // on tls alone.
        settings.put("general", "tlsCaFile", " /etc/riroridi/ca.pem ");
        settings.put("general", "tlsServerName", "archive.example");
        std::vector<std::string> log;
        const net::TlsSettings tls =
            readTlsSettings(settings, [&](const std::string& l) { log.push_back(l); });
        EXPECT_EQ(tls.enabled, c.enabled);
        EXPECT_EQ(log.size(), c.logged ? 1u : 0u);
        // With TLS on, the CA file is returned with its surrounding blanks cut; with it off, both
        // strings are empty.
        EXPECT_EQ(tls.caFile, c.enabled ? "/etc/riroridi/ca.pem" : "");
        EXPECT_EQ(tls.serverName, c.enabled ? "archive.example" : "");
    }
}

} // namespace
} // namespace rr::app
