/*
 * Checks every session request builder byte for byte and by length against hand-built
 * expectations. Login-type requests pad fixed fields by bytes after converting UTF-8 to the
 * one-byte-per-letter server character set, so Nordic letters leave every later field at its
 * offset. The browsing requests pad by characters instead and keep UTF-8, as the last test shows.
 * The shared identity fills three trailing fields of 32, 32 and 12 bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "session/SessionRequests.h"

using namespace rr::session;

namespace {

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Its three fields go into the login and autologin requests in this order, padded to 32, 32 and 12
// bytes.
const ClientIdentity kId{"PC-07", "kari", "123456789"};

struct RequestCase {
    const char* name;
    std::string built;
    std::string expected;
    std::size_t length;
};

class SessionRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(SessionRequests, ExactBytes) {
    const RequestCase& c = GetParam();
    EXPECT_EQ(c.built, c.expected);
    EXPECT_EQ(c.built.size(), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionRequests,
    ::testing::Values(
        RequestCase{"login", loginRequest("OLA", "secret", kId),
                    "LOGIN     -V2"
                    "OLA" +
                        blanks(29) + "secret" + blanks(58) + "PC-07" + blanks(27) + "kari" + blanks(28) +
                        "123456789" + blanks(3),
                    185},
        // A user id of 32 and a password of 64 characters fill their fields without padding.
        RequestCase{"loginFull", loginRequest(std::string(32, 'U'), std::string(64, 'p'), kId),
                    "LOGIN     -V2" + std::string(32, 'U') + std::string(64, 'p') + "PC-07" + blanks(27) +
                        "kari" + blanks(28) + "123456789" + blanks(3),
                    185},
        // The user name goes in trimmed.
        RequestCase{"loginTrimsUserName", loginRequest("A", "", ClientIdentity{"PC", "  kari ", "1"}),
                    "LOGIN     -V2A" + blanks(31) + blanks(64) + "PC" + blanks(30) + "kari" + blanks(28) +
                        "1" + blanks(11),
                    185},
        RequestCase{"autologin", autologinRequest("ABCDEFGHIJKL", kId),
                    "AUTOLOGIN ABCDEFGHIJKL"
                    "PC-07" +
                        blanks(27) + "kari" + blanks(28) + "123456789" + blanks(3),
                    98},
        RequestCase{"autologinNoToken", autologinRequest("", kId),
                    "AUTOLOGIN " + blanks(12) + "PC-07" + blanks(27) + "kari" + blanks(28) + "123456789" +
                        blanks(3),
                    98},
        // A Nordic user name is one byte per letter (Windows-1252): the fields behind it stay put.
        RequestCase{"loginNordicName",
                    loginRequest("BJ\xC3\x98RN", "p\xC3\xA5ss",
                                 ClientIdentity{"PC", "Bj\xC3\xB8rn \xC3\x85sen", "1"}),
                    "LOGIN     -V2BJ\xD8RN" + blanks(27) + "p\xE5ss" + blanks(60) + "PC" + blanks(30) +
                        "Bj\xF8rn \xC5sen" + blanks(22) + "1" + blanks(11),
                    185},
        RequestCase{
            "autologinNordicName",
            autologinRequest("ABCDEFGHIJKL", ClientIdentity{"PC", "Bj\xC3\xB8rn \xC3\x85sen", "1"}),
            "AUTOLOGIN ABCDEFGHIJKLPC" + blanks(30) + "Bj\xF8rn \xC5sen" + blanks(22) + "1" + blanks(11), 98},
        RequestCase{"logoff", logoffRequest(), "LOGOFF  ", 8},
        RequestCase{"masterCheck", masterCheckRequest("OLA"), "CHECK     ISMASTER  OLA" + blanks(13), 36},
        RequestCase{"textDate", textDateCheckRequest(), "CHECK     TEXTDATE  ", 20},
        RequestCase{"profile", profileRequest("OLA"), "PROFILE   GET       RIRORIDI  OLA" + blanks(13), 46},
        // The colour window's save: four records of 26 characters in their fixed order.
        RequestCase{"colorValuesSave",
                    valuesSaveRequest("OLA", std::array{PreferenceValue{"COLORFIND", "FFFF00"},
                                                        PreferenceValue{"COLORFINDFRAME", "FF0000"},
                                                        PreferenceValue{"COLORSELECT", "2448E1"},
                                                        PreferenceValue{"COLORLINE", "D8D8D8"}}),
                    "PROFILE   SETSYS    RIRORIDI  OLA" + blanks(13) + "0004" + "COLORFIND" + blanks(7) +
                        "S006FFFF00" + "COLORFINDFRAME" + blanks(2) + "S006FF0000" + "COLORSELECT" +
                        blanks(5) + "S0062448E1" + "COLORLINE" + blanks(7) + "S006D8D8D8",
                    154},
        // A value's length counts bytes of the server character set: "Ø" is one.
        RequestCase{"nordicValueSave",
                    valuesSaveRequest("OLA", std::array{PreferenceValue{"LASTLOCPRINTER", "Sk\xC3\xB8rt"}}),
                    "PROFILE   SETSYS    RIRORIDI  OLA" + blanks(13) + "0001" + "LASTLOCPRINTER" + blanks(2) +
                        "S005Sk\xF8rt",
                    75},
        // What does not fit its field is not sent at all.
        RequestCase{"overlongKeyRefused",
                    valuesSaveRequest("OLA", std::array{PreferenceValue{"SEVENTEENCHARSKEY", "Y"}}), "", 0},
        RequestCase{"values", valuesRequest(), "GETVALUES ", 10},
        RequestCase{"companyList", companyListRequest("OLA"), "RIRORIDI  GETCOMPLSTOLA" + blanks(13), 36},
        RequestCase{"messageList", messageListRequest("#REP01"),
                    "MESSAGES  GETLIST   RIRORIDI        #REP01" + blanks(10), 52},
        RequestCase{"passiveSwitch", passiveSwitchRequest(), "RIRORIDI  SWITCHPAS ", 20},
        RequestCase{"failedAutologin", failedAutologinReport(kId),
                    "WRITELOGX WYB       Autologin doesnt work (kari,PC-07)", 54}),
    [](const auto& p) { return std::string(p.param.name); });

// Browsing requests count characters, not bytes: "Ø" is one character of the 16.
TEST(SessionRequestsText, PadsByCharacters) {
    // Six UTF-8 bytes but five characters, so 11 blanks make up sixteen characters, and the bytes
    // stay UTF-8 instead of being converted as in the login request.
    const std::string user = "B\xC3\x98RGE"; // BØRGE
    const std::string r = masterCheckRequest(user);
    EXPECT_EQ(r, "CHECK     ISMASTER  " + user + blanks(11));
}

} // namespace
