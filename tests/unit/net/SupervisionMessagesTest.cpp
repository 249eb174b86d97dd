/*
 * Checks two supervision texts built from fixed-width fields: the greeting sent at connect time,
 * and the announced new server address read from a setting.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/SupervisionMessages.h"

namespace rr::net {
namespace {

TEST(SupervisionMessagesTest, GreetingIs119BytesAlsoForANordicUserName) {
    GreetingFacts f;
    f.version = "01.08.02.0001";
    f.computerName = "PC-\xC3\x98ST"; // PC-ØST
    f.userName = "Bj\xC3\xB8rn \xC3\x85sen";
    f.listenPort = 4711;
    f.volumeSerial = "123456789";
    f.token = "ABCDEFGHIJKL";
    const std::string g = greetingText(f);
    // Widths: 26 for the word, REP and version, 32 each for the computer and user name, 5 for the
    // zero-padded port, 12 for the serial and 12 for the token give 119. Each two-byte UTF-8
    // character lands as a single byte, so the padding counts characters.
    EXPECT_EQ(g, "INITC     REP01.08.02.0001PC-\xD8ST" + std::string(26, ' ') + "Bj\xF8rn \xC5sen" +
                     std::string(22, ' ') + "04711123456789   ABCDEFGHIJKL");
    EXPECT_EQ(g.size(), 119u);
}

TEST(SupervisionMessagesTest, AnnouncedServerAddressIsReadOnlyInItsForm) {
    struct Case {
        std::string setting;
        NewServerIP::Kind kind;
        int due;
        std::string host;
    };
    // The first ten characters must be a date with a two-digit month and day. The host follows,
    // trimmed of blanks and cut to 64 characters. Fewer than sixteen characters in all mean no
    // announcement.
    const Case cases[] = {
        {"", NewServerIP::Kind::None, 0, ""},
        {"2024-05-02host1", NewServerIP::Kind::None, 0, ""}, // 15 characters: no announcement
        {"2024-05-02host12", NewServerIP::Kind::Address, 20240502, "host12"},
        {"2024-05-02  10.0.0.7" + std::string(60, ' '), NewServerIP::Kind::Address, 20240502, "10.0.0.7"},
        {"2024-5-02 10.0.0.7", NewServerIP::Kind::UnreadableDate, 0, ""},
        {"2024-05-0x10.0.0.7", NewServerIP::Kind::UnreadableDate, 0, ""},
        {"+024-05-0210.0.0.7", NewServerIP::Kind::UnreadableDate, 0, ""},
        {"2024-05-02" + std::string(80, 'h'), NewServerIP::Kind::Address, 20240502, std::string(64, 'h')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const NewServerIP n = parseNewServerIP(c.setting);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.dueDate, c.due);
        EXPECT_EQ(n.host, c.host);
    }
}

} // namespace
} // namespace rr::net
