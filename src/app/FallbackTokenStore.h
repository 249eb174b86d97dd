// The token store the program uses: the desktop keyring when one answers, else (and whenever the
// keyring fails) the sealed file. It also moves a token that an earlier installation left in clear
// text in the settings file (key "token") into the store, once, and removes it from the file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/SealedFileTokenStore.h"
#include "app/SecretServiceTokenStore.h"
#include "common/SettingsStore.h"
#include "session/TokenStore.h"

namespace rr::app {

class FallbackTokenStore : public TokenStore {
public:
    using LogFn = std::function<void(std::string_view)>;

    // keyring may be null (none answered); file is always there.
    FallbackTokenStore(std::unique_ptr<SecretServiceTokenStore> keyring,
                       std::unique_ptr<SealedFileTokenStore> file, SettingsStore& settings, LogFn log = {});

    // Builds the store with the sealed file at tokenFile. The keyring is probed (short timeout)
    // when a token is first read or written, not here: the program's start does not wait for it.
    static std::unique_ptr<FallbackTokenStore> create(const std::filesystem::path& tokenFile,
                                                      SettingsStore& settings, LogFn log = {});

    std::string readToken(int instance) override;
    void writeToken(std::string_view token, int instance) override;
    void clear() override;

    bool usesKeyring() { return keyring() != nullptr; }

private:
    // The keyring, probed on first use when create() built the store; null when none answers.
    SecretServiceTokenStore* keyring();
    std::string stored(int instance);
    void migrate(int instance);
    void log(std::string_view line) const;

    std::unique_ptr<SecretServiceTokenStore> keyring_;
    std::unique_ptr<SealedFileTokenStore> file_;
    SettingsStore& settings_;
    LogFn log_;
    bool migrationDone_ = false;
    bool probeKeyring_ = false;
};

} // namespace rr::app
