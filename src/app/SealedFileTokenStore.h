// The session token in a file of the user folder, sealed with a key that only this user on this
// machine derives: the machine id, the numeric user id and a fixed context go through BLAKE2b into
// an XSalsa20-Poly1305 key. A copied file, a backup or another user's reading of it yields nothing;
// another program of the same user on the same machine can derive the same key.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/TokenStore.h"

namespace rr::app {

class SealedFileTokenStore : public TokenStore {
public:
    using LogFn = std::function<void(std::string_view)>;

    // Where the key comes from. Tests point machineIdFiles at their own files.
    struct KeySource {
        std::vector<std::filesystem::path> machineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
        unsigned userId;
        KeySource();
    };

    explicit SealedFileTokenStore(std::filesystem::path file, KeySource source = {}, LogFn log = {});

    std::string readToken(int instance) override;
    void writeToken(std::string_view token, int instance) override;
    void clear() override;

    // Whether the last write reached the disk.
    bool lastWriteOk() const { return lastWriteOk_; }
    const std::filesystem::path& file() const { return file_; }

private:
    using Slots = std::map<std::string, std::string>;
    std::optional<Slots> load() const;
    bool save(const Slots& slots);
    std::string machineId() const;
    void log(std::string_view line) const;

    std::filesystem::path file_;
    KeySource source_;
    LogFn log_;
    bool lastWriteOk_ = true;
};

} // namespace rr::app
