/*
 * Checks three token stores. The sealed file store is keyed by a machine-id file and a user id.
 * The fallback store moves an old clear-text token out of the settings once. The keyring store
 * must notice when no session bus answers. Each test gets its own temporary folder holding two
 * machine-id files with different contents, and builds sealed stores over one token file in that
 * folder. The fixture deletes the folder afterwards. A second store object on the same file stands
 * for a fresh program start, and the file bytes are read back raw to check what actually lands on
 * disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/FallbackTokenStore.h"
#include "app/SealedFileTokenStore.h"
#include "app/SecretServiceTokenStore.h"
#include "common/Files.h"
#include "support/FakeSettings.h"

namespace fs = std::filesystem;
using rr::app::FallbackTokenStore;
using rr::app::SealedFileTokenStore;
using rr::app::SecretServiceTokenStore;

namespace {

// The token is distinctive enough that searching the raw file for it, or for its first five
// letters, can only match if it was stored in clear.
const std::string kToken = "TOK3N7x9q2Lm";

class TokenFiles : public ::testing::Test {
protected:
    // The folder name joins the process id with the test name, so parallel test runs and separate
    // tests never share a token file.
    TokenFiles() {
        // A parameterised test's name holds a "/": it must not become a folder of its own.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / ("rr-token-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir);
        // Two machine ids that differ, so a file sealed on one can be read back with the other's
        // key.
        std::ofstream(dir / "machine-id") << "0123456789abcdef0123456789abcdef\n";
        std::ofstream(dir / "other-machine-id") << "fedcba9876543210fedcba9876543210\n";
    }
    // gtest destroys the fixture after every test, failed or not, so the folder and token file
    // never outlive a test.
    ~TokenFiles() override { fs::remove_all(dir); }

    // A file that is never created comes ahead of idFile, so every store here finds its key only
    // after passing over a missing machine-id file.
    SealedFileTokenStore::KeySource source(const char* idFile = "machine-id", unsigned uid = 1000) const {
        SealedFileTokenStore::KeySource s;
        s.machineIdFiles = {dir / "missing-id", dir / idFile};
        s.userId = uid;
        return s;
    }
    // Each call makes a new object on the same file with a logger that drops its lines, so a test
    // can write with one store and read with another.
    SealedFileTokenStore store(const char* idFile = "machine-id", unsigned uid = 1000) const {
        return SealedFileTokenStore(file(), source(idFile, uid), [](std::string_view) {});
    }
    // The fixture never creates the user folder, so the first write in each test runs while it is
    // absent.
    fs::path file() const { return dir / "user" / "session-token"; }

    fs::path dir;
};

// Slots are instance numbers. A write fills that instance's slot and also the token used by any
// instance without its own.
TEST_F(TokenFiles, RoundTripPerInstanceAndForAll) {
    auto s = store();
    EXPECT_EQ(s.readToken(2), "");
    s.writeToken(kToken, 2);
    EXPECT_EQ(s.readToken(2), kToken);
    EXPECT_EQ(s.readToken(3), kToken); // an instance without its own reads the one for all
    EXPECT_EQ(s.readToken(9999), kToken);
    // Writing for instance 3 replaces the shared token, so 4 now reads Z, while 2 keeps the token
    // it was given.
    s.writeToken("ZZZZZZZZZZZZ", 3);
    EXPECT_EQ(s.readToken(2), kToken);
    EXPECT_EQ(s.readToken(3), "ZZZZZZZZZZZZ");
    EXPECT_EQ(s.readToken(4), "ZZZZZZZZZZZZ");
    // A fresh object on the same file reads the same.
    EXPECT_EQ(store().readToken(2), kToken);
    // clear removes both the per-instance tokens and the shared one.
    s.clear();
    EXPECT_EQ(s.readToken(2), "");
}

TEST_F(TokenFiles, FileIsPrivateAndHoldsNoClearText) {
    auto s = store();
    s.writeToken(kToken, 1);
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // Masking with 0777 keeps the permission bits only and drops the file-type bits, so the check
    // is exactly owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string bytes = rr::readFileBytes(file());
    EXPECT_EQ(bytes.find(kToken), std::string::npos);
    EXPECT_EQ(bytes.find("TOK3N"), std::string::npos);
    // The section name used by the settings migration must not show in the file either.
    EXPECT_EQ(bytes.find("general"), std::string::npos);
}

TEST_F(TokenFiles, FileOfAnotherMachineOrUserOrTamperedReadsAsNone) {
    store().writeToken(kToken, 1);
    // Same user but another machine-id file: the sealed bytes do not open, and the read gives an
    // empty token rather than an error.
    EXPECT_EQ(store("other-machine-id").readToken(1), "");
    // Same machine but user 1001 instead of 1000 also reads as no token.
    EXPECT_EQ(store("machine-id", 1001).readToken(1), "");

    std::string bytes = rr::readFileBytes(file());
    // Flips the lowest bit of the third byte from the end, a one-bit change the store must detect.
    bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x01);
    ASSERT_TRUE(rr::writeFileAtomic(file(), bytes, 0600));
    std::string logged;
    // Only the last logged line is kept, which is the one written while reading the damaged file.
    SealedFileTokenStore s(file(), source(), [&](std::string_view line) { logged = line; });
    EXPECT_EQ(s.readToken(1), "");
    EXPECT_NE(logged.find("no stored token"), std::string::npos);
    // The log line for a rejected file must not contain the token itself.
    EXPECT_EQ(logged.find(kToken), std::string::npos);

    // A file far shorter than a sealed one also reads as empty instead of failing.
    ASSERT_TRUE(rr::writeFileAtomic(file(), "RRT1short", 0600));
    EXPECT_EQ(s.readToken(1), "");
    // A damaged file is replaced by the next write.
    s.writeToken(kToken, 1);
    EXPECT_EQ(s.readToken(1), kToken);
}

// An empty string counts as removal, not as a stored value.
TEST_F(TokenFiles, EmptyTokenForgetsIt) {
    auto s = store();
    s.writeToken(kToken, 2);
    s.writeToken("", 2);
    EXPECT_EQ(s.readToken(2), "");
}

// name only labels the test instance; section is where the old clear-text token sits in the
// settings.
struct MigrationCase {
    const char* name;
    const char* section;
};

class TokenMigration : public TokenFiles, public ::testing::WithParamInterface<MigrationCase> {};

// Besides the tested section, instance-04 holds a token of its own, and general holds an Autologin
// key that must survive the migration.
TEST_P(TokenMigration, OldClearTextTokenMovesIntoTheStoreOnce) {
    rr::test::FakeSettings settings;
    settings.put(GetParam().section, "token", kToken);
    settings.put("instance-04", "token", "OTHERINSTANC");
    settings.put("general", "Autologin", "Y");
    // No keyring object is given, so the sealed file is the only store. The settings are passed by
    // reference, and the test inspects them after the read.
    FallbackTokenStore tokens(nullptr, std::make_unique<SealedFileTokenStore>(store()), settings);

    // The first read finds the clear-text token, returns it and seals it into the file.
    EXPECT_EQ(tokens.readToken(2), kToken);
    // All three sections lose their token key, including instance-04, whose token was never asked
    // for.
    for (const char* section : {"general", "instance-02", "instance-04"})
        EXPECT_FALSE(settings.has(section, "token"));
    EXPECT_EQ(settings.get("general", "Autologin"), "Y");
    EXPECT_EQ(store().readToken(2), kToken); // now in the sealed file

    // Read once only: a clear-text token that turns up later is not taken.
    tokens.clear();
    settings.put("instance-02", "token", "LATECOMERXYZ");
    EXPECT_EQ(tokens.readToken(2), "");
}

// The name lambda makes the test names end in /instance and /general, which is why the fixture
// replaces '/' in its folder name.
INSTANTIATE_TEST_SUITE_P(Sections, TokenMigration,
                         ::testing::Values(MigrationCase{"instance", "instance-02"},
                                           MigrationCase{"general", "general"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The sealed file is checked first: with a token stored for instance 2, the clear-text one in the
// settings is not used.
TEST_F(TokenFiles, StoredTokenWinsOverAnOldSettingsToken) {
    rr::test::FakeSettings settings;
    settings.put("instance-02", "token", "OLDCLEARTEXT");
    store().writeToken(kToken, 2);
    FallbackTokenStore tokens(nullptr, std::make_unique<SealedFileTokenStore>(store()), settings);
    EXPECT_EQ(tokens.readToken(2), kToken);
}

// With no keyring to talk to, the probe says so (within its timeout) and the sealed file is used.
TEST_F(TokenFiles, WithoutKeyringTheSealedFileIsUsed) {
    // An optional, so that after the test an unset variable can be unset again instead of being
    // set to an empty value.
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    // The timeout bounds how long the probe may wait for an answer.
    SecretServiceTokenStore keyring(std::chrono::milliseconds(500), [](std::string_view) {});
    EXPECT_FALSE(keyring.available());
    rr::test::FakeSettings settings;
    // create chooses the store itself. usesKeyring tells whether it picked the keyring over the
    // sealed file at the given path.
    auto tokens = FallbackTokenStore::create(file(), settings, [](std::string_view) {});
    EXPECT_FALSE(tokens->usesKeyring());
    // The checks above use EXPECT rather than ASSERT, so the test always reaches this point and
    // restores the caller's environment.
    if (saved)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

// Only where a desktop keyring runs (never on a build machine without a session bus). A slot of its
// own, so that a developer's stored token is left alone.
TEST(KeyringTokenStore, RoundTripWhenAKeyringAnswers) {
    // A longer timeout than the test without a keyring, so a slow but running keyring is not
    // mistaken for none.
    SecretServiceTokenStore keyring(std::chrono::milliseconds(2000), [](std::string_view) {});
    if (!keyring.available()) GTEST_SKIP() << "no keyring answers here";
    // The slot name carries the process id, so parallel runs and a developer's real slot never
    // collide.
    const std::string slot = "test-" + std::to_string(::getpid());
    // ASSERT stops the test if the store fails, so lookup and erase are not run on a slot that was
    // never written.
    ASSERT_TRUE(keyring.store(slot, kToken));
    EXPECT_EQ(keyring.lookup(slot), kToken);
    EXPECT_TRUE(keyring.erase(slot));
    EXPECT_EQ(keyring.lookup(slot), "");
}
