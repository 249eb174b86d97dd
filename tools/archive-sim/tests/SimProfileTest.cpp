// The users' profiles: the session's user reads its profile and stores changes, which the next
// answer carries; another user's profile is neither read nor changed.
#include "SimFixture.h"
#include "WireText.h"

namespace rr::sim::test {
namespace {

// The fixture's simulator is used with default options; the derived class only gives these tests
// their own name.
class SimProfileTest : public SimTest {};

// The 46-character head of every profile request: command word, sub-command and "RIRORIDI" each
// padded to 10, then the user padded to 16, e.g. "PROFILE   GET       RIRORIDI  DEMO            ".
std::string profileText(std::string_view sub, std::string_view user) {
    return padBytes("PROFILE", 10) + padBytes(sub, 10) + padBytes("RIRORIDI", 10) + padBytes(user, 16);
}

TEST_F(SimProfileTest, SavedFieldsAndValuesComeBackInTheNextAnswer) {
    RawClient c(sim->port());
    ASSERT_EQ(login(c, "DEMO", "demo").code(), "000");

    c.send(profileText("GET", "DEMO"));
    const std::string empty = c.frame().text();
    EXPECT_EQ(empty.substr(0, 20), "PROFILE   GET       ");
    // A profile never saved still answers in full: the 20-character command head, 362 characters
    // of blank profile fields, and a 4-digit value count of "0000".
    EXPECT_EQ(empty.size(), 20u + 362u + 4u);
    EXPECT_EQ(empty.substr(382), "0000");

    // The 46-character head plus fields of 64, 64, 128, 16, 64, 5 and 5 gives 46 + 346 = 392,
    // which the next assertion pins.
    const std::string set = profileText("SET", "DEMO") + padBytes("Ola", 64) + padBytes("N\xF8rd", 64) +
                            padBytes("ola@example.no", 128) + padBytes("001", 16) + padBytes("Firma", 64) +
                            padBytes("EN", 5) + padBytes("NO", 5);
    ASSERT_EQ(set.size(), 392u);
    c.send(set);
    EXPECT_EQ(c.frame().code(), "000");
    // Each value is a 16-wide name, the type letter S, a 3-digit length and the value, after a
    // 4-digit count; the second SETSYS replaces COLORFIND in place, so two values remain with
    // COLORFIND first.
    c.send(profileText("SETSYS", "DEMO") + "0002" + "COLORFIND       S00600FF00" + "MAINCOMPANY     S003002");
    EXPECT_EQ(c.frame().code(), "000");
    c.send(profileText("SETSYS", "DEMO") + "0001" + "COLORFIND       S0060000FF");
    EXPECT_EQ(c.frame().code(), "000");

    // Looked up as "demo" although the session user is "DEMO".
    const auto stored = sim->profiles().profile("demo");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->surname, "N\xF8rd");
    EXPECT_EQ(stored->language2, "NO");
    ASSERT_EQ(stored->values.size(), 2u);
    EXPECT_EQ(stored->values[0], (std::pair<std::string, std::string>{"COLORFIND", "0000FF"}));

    c.send(profileText("GET", "DEMO"));
    const std::string text = c.frame().text();
    EXPECT_EQ(at(text, 37, 64), padBytes("Ola", 64));
    EXPECT_EQ(at(text, 101, 64), padBytes("N\xF8rd", 64));
    EXPECT_EQ(at(text, 293, 16), padBytes("001", 16));
    EXPECT_EQ(at(text, 373, 10), "EN   NO   ");
    // The values come back in stored order, COLORFIND carrying its latest value "0000FF".
    EXPECT_EQ(text.substr(382), "0002COLORFIND       S0060000FFMAINCOMPANY     S003002");
}

TEST_F(SimProfileTest, AnotherUsersProfileAndUnreadableValuesAreRefused) {
    RawClient c(sim->port());
    ASSERT_EQ(login(c, "DEMO", "demo").code(), "000");
    c.send(profileText("GET", "ANNE"));
    EXPECT_EQ(c.frame().code(), "100");
    // The second value's length "0xx" cannot be read, so the whole request is refused, including
    // the valid COLORFIND before it.
    c.send(profileText("SETSYS", "DEMO") + "0002" + "COLORFIND       S006FFFF00" + "COLORLINE       S0xx");
    EXPECT_EQ(c.frame().code(), "100");
    EXPECT_FALSE(sim->profiles().profile("DEMO")); // nothing of it stored
}

} // namespace
} // namespace rr::sim::test
