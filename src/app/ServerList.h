// The list of 30 servers the connection walks through, and the entry it starts with.
#pragma once

#include <array>
#include <string>

#include "app/CommandLine.h"
#include "common/DateTime.h"
#include "common/SettingsStore.h"

namespace rr::app {

// The four built-in server addresses by role: production A (internal network), production B
// (public), alternate production C and the test address T. These defaults only reach this machine;
// the operator sets the real addresses with the settings keys serverA, serverB, serverC and serverT
// in section "general".
struct BuiltInServers {
    std::string a = "127.0.0.1";
    std::string b = "localhost";
    std::string c = "127.0.0.1";
    std::string t = "127.0.0.1";

    // The defaults, each replaced by its settings key when that is not empty.
    static BuiltInServers fromSettings(SettingsStore& settings);
};

struct ServerEntry {
    std::string host;
    int port = 0;
    friend bool operator==(const ServerEntry&, const ServerEntry&) = default;
};

class ServerList {
public:
    static constexpr int kEntries = 30;
    static constexpr std::array<int, 15> kPortCycle = {12810, 12810, 12810, 12816, 12816, 12816, 12817, 12817,
                                                       12817, 12818, 12818, 12818, 12819, 12819, 12819};
    static constexpr const char* kProdCaption = " *** prod ***";

    // Fills the list: hosts A, B, A ...; a test build without "-prod" uses only T; "-prod" A, B, A
    // and "-newprod" A, B, C with the caption suffix; ports the cycle of 15; --server replaces every
    // entry. serverIndex spreads instances started at different moments over the list.
    void setHostAndPort(const CommandLineOptions& options, bool testBuild, const BuiltInServers& servers,
                        const DateTime& now);

    const ServerEntry& entry(int number) const; // 1..30
    const std::array<ServerEntry, kEntries>& entries() const { return entries_; }
    int serverIndex() const { return serverIndex_; }
    void setServerIndex(int index); // wraps into 1..30
    bool testMode() const { return testMode_; }
    // " *** prod ***" for "-prod" and "-newprod", else empty: appended to the main window's caption.
    const std::string& captionSuffix() const { return captionSuffix_; }

    // (milliseconds since 1899-12-30 modulo 30) + 1
    static int indexFor(const DateTime& now);

private:
    std::array<ServerEntry, kEntries> entries_{};
    int serverIndex_ = 1;
    bool testMode_ = false;
    std::string captionSuffix_;
};

} // namespace rr::app
