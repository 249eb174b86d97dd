/*
 * Builds the 30-entry server list from the built-in addresses and the command line, and picks the
 * starting entry from the clock. The steps run in order, each later one overriding the earlier:
 * the default hosts, then T alone for a test build, then -prod, then -newprod, then the ports,
 * then --server for every entry.
 */
#include "app/ServerList.h"

#include <stdexcept>

#include "common/Text.h"

namespace rr::app {

BuiltInServers BuiltInServers::fromSettings(SettingsStore& settings) {
    BuiltInServers s;
    // A blank or whitespace-only value keeps the default.
    auto take = [&](const char* key, std::string& into) {
        std::string v = trim(settings.readSetting(key, SettingsStore::kGeneral));
        if (!v.empty()) into = std::move(v);
    };
    take("serverA", s.a);
    take("serverB", s.b);
    take("serverC", s.c);
    take("serverT", s.t);
    return s;
}

int ServerList::indexFor(const DateTime& now) {
    const auto ms = millisSince1899(now);
    // The double modulo keeps a negative count within 0..29 before adding 1. For example, ms =
    // 1234 gives 1234 % 30 = 4, so entry 5.
    return static_cast<int>(((ms % kEntries) + kEntries) % kEntries) + 1;
}

void ServerList::setHostAndPort(const CommandLineOptions& options, bool testBuild,
                                const BuiltInServers& servers, const DateTime& now) {
    // fill repeats the given hosts across all 30 entries; A, B, A gives A, B, A, A, B, A and so
    // on.
    auto fill = [&](std::initializer_list<const std::string*> cycle) {
        std::size_t i = 0;
        for (auto& e : entries_)
            e.host = *cycle.begin()[i++ % cycle.size()];
    };
    captionSuffix_.clear();
    testMode_ = false;
    fill({&servers.a, &servers.b, &servers.a});
    serverIndex_ = 1;
    // When both -prod and -newprod are given, -newprod's hosts win, because it runs later.
    if (testBuild && !options.prod) {
        testMode_ = true;
        fill({&servers.t});
    }
    if (options.prod) {
        testMode_ = false;
        fill({&servers.a, &servers.b, &servers.a});
        captionSuffix_ = kProdCaption;
    }
    if (options.newprod) {
        testMode_ = false;
        fill({&servers.a, &servers.b, &servers.c});
        captionSuffix_ = kProdCaption;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i].port = kPortCycle[i % kPortCycle.size()];
    if (options.server) {
        for (auto& e : entries_)
            e = {options.server->host, options.server->port};
    }
    // The starting entry follows the clock even with --server, where all entries are the same.
    serverIndex_ = indexFor(now);
}

const ServerEntry& ServerList::entry(int number) const {
    if (number < 1 || number > kEntries)
        throw std::out_of_range("server list entry " + std::to_string(number));
    return entries_[static_cast<std::size_t>(number - 1)];
}

void ServerList::setServerIndex(int index) {
    // Wraps any integer into 1..30: 0 becomes 30, 31 becomes 1 and -1 becomes 29.
    serverIndex_ = ((index - 1) % kEntries + kEntries) % kEntries + 1;
}

} // namespace rr::app
