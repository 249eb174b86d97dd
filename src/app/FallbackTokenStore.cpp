/*
 * Puts a keyring store and a sealed-file store behind one token interface. Reads try the keyring
 * first and fall back to the file. Writes go to the keyring and clear the file on success, or go
 * to the file when the keyring fails. When create() built the store, the keyring is probed the
 * first time keyring() runs and dropped if it is not available. The first empty read moves a
 * clear-text token from the settings into the store once, then reads again.
 */
#include "app/FallbackTokenStore.h"

#include "common/Trace.h"

namespace rr::app {

namespace {
constexpr std::string_view kSettingKey = "token";
// Sections 1 to 5 are the ones migrate always clears of the old key.
constexpr int kInstances = 5;
} // namespace

FallbackTokenStore::FallbackTokenStore(std::unique_ptr<SecretServiceTokenStore> keyring,
                                       std::unique_ptr<SealedFileTokenStore> file, SettingsStore& settings,
                                       LogFn log)
    : keyring_(std::move(keyring)), file_(std::move(file)), settings_(settings), log_(std::move(log)) {}

std::unique_ptr<FallbackTokenStore> FallbackTokenStore::create(const std::filesystem::path& tokenFile,
                                                               SettingsStore& settings, LogFn log) {
    auto keyring = std::make_unique<SecretServiceTokenStore>(std::chrono::milliseconds(2000), log);
    auto file = std::make_unique<SealedFileTokenStore>(tokenFile, SealedFileTokenStore::KeySource{}, log);
    auto store =
        std::make_unique<FallbackTokenStore>(std::move(keyring), std::move(file), settings, std::move(log));
    // Only a store from create() probes; one built directly keeps the keyring it was given without
    // checking it.
    store->probeKeyring_ = true;
    return store;
}

SecretServiceTokenStore* FallbackTokenStore::keyring() {
    // The flag is cleared before the check, so the probe runs once and an unavailable keyring is
    // reset for good, making later calls return null at once.
    if (probeKeyring_) {
        probeKeyring_ = false;
        if (keyring_ && !keyring_->available()) keyring_.reset();
    }
    return keyring_.get();
}

// Without a log callback, lines go to the trace ring instead.
void FallbackTokenStore::log(std::string_view line) const {
    if (log_)
        log_(line);
    else
        traceRing().insertTrace(__LINE__, "token-store", "F", line);
}

std::string FallbackTokenStore::stored(int instance) {
    if (auto* keyring = this->keyring()) {
        std::string token = keyring->readToken(instance);
        if (!token.empty()) return token;
    }
    // The file also holds what was written while the keyring did not answer.
    return file_->readToken(instance);
}

std::string FallbackTokenStore::readToken(int instance) {
    std::string token = stored(instance);
    // The flag is set before migrating, so only the first empty read, of whichever instance, tries
    // it, even when no old value turns up.
    if (token.empty() && !migrationDone_) {
        migrationDone_ = true;
        migrate(instance);
        token = stored(instance);
    }
    return token;
}

void FallbackTokenStore::migrate(int instance) {
    // The instance's own old value first, else the one of "general".
    std::string old = settings_.readSetting(kSettingKey, instance);
    // Example: instance 3 with no value of its own but one under general takes the general value.
    if (old.empty()) old = settings_.readSetting(kSettingKey, SettingsStore::kGeneral);
    if (old.empty()) return;
    writeToken(old, instance);
    // No clear-text token stays behind, in any section.
    for (int i = 1; i <= kInstances; ++i)
        settings_.removeSetting(kSettingKey, i);
    // An instance outside 1 to 5 is not covered by the loop, so its own entry is removed
    // separately.
    if (instance < 1 || instance > kInstances) settings_.removeSetting(kSettingKey, instance);
    log("session token moved from the settings file into protected storage");
}

void FallbackTokenStore::writeToken(std::string_view token, int instance) {
    if (auto* keyring = this->keyring()) {
        keyring->writeToken(token, instance);
        if (!keyring->failed()) {
            // A token the file kept while the keyring did not answer is stale now.
            file_->clear();
            return;
        }
        log("keyring did not take the session token; it goes to the sealed file");
    }
    file_->writeToken(token, instance);
}

void FallbackTokenStore::clear() {
    // Both stores are cleared because a token may sit in either one.
    if (auto* keyring = this->keyring()) keyring->clear();
    file_->clear();
}

} // namespace rr::app
